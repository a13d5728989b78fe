// Runs a fuzz target over files and folders given on the command line, for compilers
// without libFuzzer; a missing path is skipped, so the shared corpus is optional.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void runFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  // Every prefix of a file is an input too: truncated files are the commonest bad input.
  for (std::size_t length = 0; length < bytes.size(); length += 1 + bytes.size() / 64)
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), length);
}

}  // namespace

int main(int argc, char** argv) {
  int files = 0;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    const std::filesystem::path root(argv[i]);
    if (std::filesystem::is_regular_file(root, error)) {
      runFile(root);
      ++files;
    } else if (std::filesystem::is_directory(root, error)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file()) runFile(entry.path()), ++files;
    }
  }
  std::printf("ran %d inputs\n", files);
  return 0;
}

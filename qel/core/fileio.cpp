#include "qel/core/fileio.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>

#include "qel/core/errors.h"
#include "qel/core/format.h"
#include "qel/resources/core.h"

namespace fs = std::filesystem;

namespace qel {

std::filesystem::path HostPath(std::string_view utf8Path) {
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8Path.data()), utf8Path.size()));
}

std::string HostPathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

namespace {

// The null device, which scripts give for an empty file: it reads as one at once.
bool isNullDevice(const fs::path& path) {
  std::error_code error;
  return fs::canonical(path, error) == "/dev/null";
}

// Refuses what is there but is no regular file, before anything opens it: opening a FIFO
// waits for a writer, and a folder "opens" as a stream of undefined length.
void refuseIfNotRegular(const fs::path& path, const std::string& fileName) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error || !fs::exists(status)) return;  // opening it reports why
  if (fs::is_directory(status)) throw EFileError(Format(SFIsFolder, {fileName}));
  if (fs::is_character_file(status) || fs::is_block_file(status)) throw EFileError(Format(SFIsDevice, {fileName}));
  if (!fs::is_regular_file(status)) throw EFileError(Format(SFNotRegularFile, {fileName}));
}

}  // namespace

std::string ReadFileBytes(const std::string& fileName) {
  const fs::path path = HostPath(fileName);
  if (!isNullDevice(path)) refuseIfNotRegular(path, fileName);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EFileError(Format(SFOpenError, {fileName, std::strerror(errno)}));
  std::string bytes;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size > 0) {
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0, std::ios::beg);
    in.read(bytes.data(), size);
  }
  if (in.bad()) throw EFileError(Format(SFOpenError, {fileName, "read error"}));
  return bytes;
}

std::filesystem::path FollowLinks(const std::filesystem::path& path) {
  constexpr int kMaxLinks = 40;  // as the kernels allow
  fs::path current = path;
  for (int links = 0; links < kMaxLinks; ++links) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(current, error))) return current;
    const fs::path destination = fs::read_symlink(current, error);
    if (error) return current;
    current = destination.is_absolute() ? destination : current.parent_path() / destination;
  }
  throw EFileError(Format(SFCreateError, {HostPathText(path), SFLinkLoop}));
}

void WriteFileAtomic(const std::string& fileName, std::string_view bytes) {
  const fs::path target = FollowLinks(HostPath(fileName));
  refuseIfNotRegular(target, fileName);
  ReplaceHostFile(target, fileName, bytes);
}

std::filesystem::path TemporaryNameBeside(const std::filesystem::path& target) {
  // Hidden, and short enough for the folder's name limit whatever the target's length.
  constexpr std::size_t kMaxStem = 128;
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  std::string stem = HostPathText(target.filename());
  if (stem.size() > kMaxStem) {
    std::size_t cut = kMaxStem;
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    stem.resize(cut);
  }
  const std::string name = "." + stem + Format(".%.8x%.4x.tmp", {random(), counter++ & 0xFFFF});
  return target.parent_path() / HostPath(name);
}

std::filesystem::path FileLock::LockFileOf(const std::filesystem::path& target) {
  return target.parent_path() / HostPath("." + HostPathText(target.filename()) + ".lock");
}

}  // namespace qel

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

namespace qel {

std::filesystem::path HostPath(std::string_view utf8Path) {
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8Path.data()), utf8Path.size()));
}

std::string HostPathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

std::string ReadFileBytes(const std::string& fileName) {
  std::ifstream in(HostPath(fileName), std::ios::binary);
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

namespace {

std::string temporarySuffix() {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  return Format(".%x%x.tmp", {random() & 0xFFFFFF, counter++});
}

}  // namespace

void WriteFileAtomic(const std::string& fileName, std::string_view bytes) {
  const std::filesystem::path target = HostPath(fileName);
  std::filesystem::path temporary = target;
  temporary += HostPath(temporarySuffix());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw EFileError(Format(SFCreateError, {fileName, std::strerror(errno)}));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      out.close();
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      throw EFileError(Format(SFCreateError, {fileName, "write error"}));
    }
  }
  std::string error;
  if (!RenameReplacing(temporary, target, error)) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw EFileError(Format(SFCreateError, {fileName, error}));
  }
}

}  // namespace qel

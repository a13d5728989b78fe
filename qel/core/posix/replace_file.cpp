#include <cstdio>
#include <cstring>
#include <cerrno>

#include "qel/core/fileio.h"

namespace qel {

// rename(2) replaces the target atomically.
bool RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  error = std::strerror(errno);
  return false;
}

}  // namespace qel

#include <windows.h>

#include "qel/core/fileio.h"

namespace qel {

// MoveFileEx with MOVEFILE_REPLACE_EXISTING renames over an existing file, which
// _wrename refuses; MOVEFILE_WRITE_THROUGH returns only once the move is on disk.
bool RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  error = "MoveFileEx failed with error " + std::to_string(GetLastError());
  return false;
}

}  // namespace qel

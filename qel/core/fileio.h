// Whole-file reading and safe rewriting on the host file system. File names are UTF-8 host
// paths; the Windows-path view of the IDEs' machines lives in the platform layer.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qel {

std::filesystem::path HostPath(std::string_view utf8Path);
std::string HostPathText(const std::filesystem::path& path);  // back to UTF-8

// Raises EFileError when the file cannot be read.
std::string ReadFileBytes(const std::string& fileName);
// Writes the bytes to a temporary file beside `fileName`, then renames it over the
// original, so that a failed write leaves the original as it was. Raises EFileError.
void WriteFileAtomic(const std::string& fileName, std::string_view bytes);

// Renames `from` over `to`, replacing an existing file (host-specific).
bool RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);

}  // namespace qel

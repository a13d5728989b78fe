/*
 * Builds text loading, text saving and backups on the virtual operations of FileSystem, so they
 * work over any backend, and adds two free helpers: wildcard matching and reading a Wine prefix's
 * drive links.
 */
#include "qel/platform/file_system.h"

#include <filesystem>

#include "qel/core/fileio.h"
#include "qel/core/paths.h"
#include "qel/core/text.h"

namespace qel {

TTextLines FileSystem::LoadTextFile(std::string_view path) {
  TTextEncoding encoding;
  TTextLines lines = SplitLines(DecodeText(ReadFile(path), &encoding));
  // Kept with the lines so that SaveTextFile writes the file back in the encoding it was read in.
  lines.encoding = encoding;
  return lines;
}

void FileSystem::SaveTextFile(std::string_view path, const TTextLines& lines) {
  WriteFile(path, EncodeText(JoinLines(lines), lines.encoding));
}

std::string FileSystem::GetBackupFileName(std::string_view fileName) {
  const std::string extension = ExtractFileExt(fileName);
  // "Pkg.cfg" gives "Pkg" + ".~" + "cfg"; a name without an extension just gets ".~" appended.
  return PathRemoveExtension(fileName) + ".~" + (extension.empty() ? std::string() : extension.substr(1));
}

bool FileSystem::FileBackup(std::string_view fileName, bool move) {
  const std::string backup = GetBackupFileName(fileName);
  return move ? FileMove(fileName, backup, true) : FileCopy(fileName, backup, true);
}

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  // Iterative matching with one backtrack point: linear for the patterns used here.
  std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || AsciiLower(pattern[p]) == AsciiLower(name[n]))) {
      ++n, ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      // Lets the last "*" take one more character and retries: "aab" against "*ab" fails at the
      // second "a", then matches with "*" holding the first.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // "*.*" matches names without a dot too, as on Windows.
  return p == pattern.size() || pattern.substr(p) == ".*";
}

TDriveTable ReadWineDrives(const std::string& prefixDir) {
  TDriveTable drives;
  const std::filesystem::path devices = HostPath(prefixDir) / "dosdevices";
  std::error_code error;
  // A missing folder sets the error and yields no entries, so the table stays empty.
  for (const auto& entry : std::filesystem::directory_iterator(devices, error)) {
    const std::string name = HostPathText(entry.path().filename());
    // Also passes over Wine's device links such as "c::".
    if (name.size() != 2 || name[1] != ':' || !CharIsDriveLetter(static_cast<unsigned char>(name[0]))) continue;
    std::error_code linkError;
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), linkError);
    if (linkError) continue;
    // A link "../drive_c" in /p/dosdevices becomes /p/drive_c.
    const std::filesystem::path resolved = target.is_absolute() ? target : (devices / target).lexically_normal();
    drives[AsciiUpper(name[0])] = HostPathText(resolved);
  }
  return drives;
}

}  // namespace qel

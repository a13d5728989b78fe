#include "qel/help/openhelp.h"

#include <array>
#include <optional>

#include "qel/core/format.h"
#include "qel/core/paths.h"
#include "qel/core/scope_exit.h"
#include "qel/core/text.h"
#include "qel/platform/registry.h"
#include "qel/resources/help.h"

namespace qel {

namespace {

// Where WinHelp looks up the folder of a help file by its name.
constexpr const char* kWinHelpKey = "\\SOFTWARE\\Microsoft\\Windows\\Help";

std::string contentsFileOf(const std::string& helpFileName) { return ChangeFileExt(helpFileName, ".cnt"); }

std::vector<std::string>::iterator findLine(std::vector<std::string>& lines, const std::string& line) {
  for (auto it = lines.begin(); it != lines.end(); ++it)
    if (AnsiSameText(Trim(*it), line)) return it;
  return lines.end();
}

bool addLine(std::vector<std::string>& lines, const std::string& line) {
  if (findLine(lines, line) != lines.end()) return false;
  lines.push_back(line);
  return true;
}

bool removeLine(std::vector<std::string>& lines, const std::string& line) {
  const auto found = findLine(lines, line);
  if (found == lines.end()) return false;
  lines.erase(found);
  return true;
}

// Saves a file that may be read-only: its attributes are set to the archive attribute
// alone for the save and put back on every way out, also when the save fails (which
// leaves the file as it was: the save replaces it only once complete).
void saveWritable(FileSystem& files, const std::string& fileName, const TTextLines& text) {
  const std::optional<std::uint32_t> attributes = files.FileGetAttr(fileName);
  const bool reset = attributes && *attributes != faArchive;
  ScopeExit restore([&] {
    if (reset) files.FileSetAttr(fileName, *attributes);
  });
  if (reset) files.FileSetAttr(fileName, faArchive);
  files.SaveTextFile(fileName, text);
}

}  // namespace

std::string TQelBorlandOpenHelp::readFileName(const char* format) const {
  if (FHelpPrefix.empty()) throw EQelHelpUtilsException(RsENoOpenHelp);
  return Format(format, {FRootDirectory, FHelpPrefix});
}

bool TQelBorlandOpenHelp::helpFilesExist(const std::string& helpFileName) const {
  FileSystem& files = FPlatform.GetFileSystem();
  return files.FileExists(helpFileName) && files.FileExists(contentsFileOf(helpFileName));
}

void TQelBorlandOpenHelp::editOpenHelpFiles(const std::string& helpFileName, const std::string& indexName,
                                            bool (*edit)(std::vector<std::string>& lines, const std::string& line)) {
  struct Entry {
    std::string fileName;
    std::string line;
    TTextLines text;
  };
  const std::string helpName = ExtractFileName(helpFileName);
  std::array<Entry, 3> entries = {Entry{GetContentFileName(), ":Include " + ExtractFileName(contentsFileOf(helpFileName)), {}},
                                  Entry{GetLinkFileName(), ":Link " + helpName, {}},
                                  Entry{GetIndexFileName(), ":Index " + indexName + "=" + helpName, {}}};
  FileSystem& files = FPlatform.GetFileSystem();
  // All three are read before any is written, so that one that cannot be read changes none.
  for (Entry& entry : entries) entry.text = files.LoadTextFile(entry.fileName);
  for (Entry& entry : entries)
    if (edit(entry.text.lines, entry.line)) saveWritable(files, entry.fileName, entry.text);
  files.SetFileLastWrite(GetProjectFileName(), std::chrono::system_clock::now());
  files.FileDelete(GetGidFileName());
}

bool TQelBorlandOpenHelp::AddHelpFile(const std::string& helpFileName, const std::string& indexName) {
  if (!helpFilesExist(helpFileName)) return false;
  const std::string contentsFileName = contentsFileOf(helpFileName);
  Registry& registry = FPlatform.GetRegistry();
  RegWriteString(registry, TRootKey::rkLocalMachine, kWinHelpKey, ExtractFileName(helpFileName), ExtractFilePath(helpFileName));
  RegWriteString(registry, TRootKey::rkLocalMachine, kWinHelpKey, ExtractFileName(contentsFileName),
                 ExtractFilePath(contentsFileName));
  editOpenHelpFiles(helpFileName, indexName, addLine);
  return true;
}

bool TQelBorlandOpenHelp::RemoveHelpFile(const std::string& helpFileName, const std::string& indexName) {
  if (!helpFilesExist(helpFileName)) return false;
  editOpenHelpFiles(helpFileName, indexName, removeLine);
  return true;
}

}  // namespace qel

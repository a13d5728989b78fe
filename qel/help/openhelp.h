// OpenHelp, the WinHelp-based help system of the older IDEs: a help file is announced by
// lines in a few text files of the IDE's Help folder, named by the IDE's help prefix: the
// contents file (".ohc", lines ":Include CNTFILE"), the link file (".ohl", ":Link HLPFILE")
// and the index file (".ohi", ":Index TITLE=HLPFILE"); the project file (".ohp") is touched
// and WinHelp's cache (".gid") deleted so that WinHelp rebuilds it.
#pragma once

#include <string>

#include "qel/core/errors.h"
#include "qel/platform/platform.h"

namespace qel {

QEL_DECLARE_ERROR(EQelHelpUtilsException, EQelError);

class TQelBorlandOpenHelp {
 public:
  TQelBorlandOpenHelp(std::string rootDirectory, std::string helpPrefix, Platform& platform)
      : FPlatform(platform), FHelpPrefix(std::move(helpPrefix)), FRootDirectory(std::move(rootDirectory)) {}

  const std::string& GetHelpPrefix() const { return FHelpPrefix; }
  const std::string& GetRootDirectory() const { return FRootDirectory; }
  // Each raises EQelHelpUtilsException when the IDE has no OpenHelp (an empty prefix).
  std::string GetContentFileName() const { return readFileName("%s\\Help\\%s.ohc"); }
  std::string GetGidFileName() const { return readFileName("%s\\Help\\%s.gid"); }
  std::string GetIndexFileName() const { return readFileName("%s\\Help\\%s.ohi"); }
  std::string GetLinkFileName() const { return readFileName("%s\\Help\\%s.ohl"); }
  std::string GetProjectFileName() const { return readFileName("%s\\Help\\%s.ohp"); }

  // Announces a WinHelp file and its contents file (the help file's name with ".cnt"):
  // writes their folders to the registry's list of help files and adds the lines not yet
  // there (compared with blanks trimmed and case ignored). False, with nothing changed,
  // when either file is missing. Errors reading or writing the files or the registry pass
  // to the caller; EQelHelpUtilsException, after the registry values, without OpenHelp.
  bool AddHelpFile(const std::string& helpFileName, const std::string& indexName);
  // Withdraws them: the first matching line of each file goes; the registry values stay.
  bool RemoveHelpFile(const std::string& helpFileName, const std::string& indexName);

 private:
  std::string readFileName(const char* format) const;
  bool helpFilesExist(const std::string& helpFileName) const;
  // Applies `edit` to the lines of the contents, link and index files, saves those it
  // changed, then touches the project file and deletes the cache.
  void editOpenHelpFiles(const std::string& helpFileName, const std::string& indexName,
                         bool (*edit)(std::vector<std::string>& lines, const std::string& line));

  Platform& FPlatform;
  std::string FHelpPrefix;
  std::string FRootDirectory;
};

}  // namespace qel

// OpenHelp, the WinHelp-based help system of the older IDEs: a help file is announced by
// lines in a few text files of the IDE's Help folder, named by the IDE's help prefix.
#pragma once

#include <string>

#include "qel/core/errors.h"

namespace qel {

QEL_DECLARE_ERROR(EQelHelpUtilsException, EQelError);

class TQelBorlandOpenHelp {
 public:
  TQelBorlandOpenHelp(std::string rootDirectory, std::string helpPrefix)
      : FHelpPrefix(std::move(helpPrefix)), FRootDirectory(std::move(rootDirectory)) {}

  const std::string& GetHelpPrefix() const { return FHelpPrefix; }
  const std::string& GetRootDirectory() const { return FRootDirectory; }
  // Each raises EQelHelpUtilsException when the IDE has no OpenHelp (an empty prefix).
  std::string GetContentFileName() const { return readFileName("%s\\Help\\%s.ohc"); }
  std::string GetGidFileName() const { return readFileName("%s\\Help\\%s.gid"); }
  std::string GetIndexFileName() const { return readFileName("%s\\Help\\%s.ohi"); }
  std::string GetLinkFileName() const { return readFileName("%s\\Help\\%s.ohl"); }
  std::string GetProjectFileName() const { return readFileName("%s\\Help\\%s.ohp"); }

 private:
  std::string readFileName(const char* format) const;

  std::string FHelpPrefix;
  std::string FRootDirectory;
};

}  // namespace qel

/*
 * Lists the framework folders found on the machine in version order, followed by the versions
 * supplied to the platform.
 */
#include "qel/platform/clr_host.h"

#include <algorithm>

#include "qel/core/paths.h"
#include "qel/core/text.h"

namespace qel {

void TQelClrHost::GetClrVersions(Platform& platform, TStrings& versions) {
  versions.Clear();
  // The destructor adds the supplied versions, so they come last on both ways out, including the
  // early return for a machine without a Windows folder.
  struct Supplied {
    Platform& platform;
    TStrings& versions;
    ~Supplied() {
      for (const auto& [version, folder] : platform.GetSuppliedClrVersions()) versions.Add(version + "=" + folder);
    }
  } supplied{platform, versions};
  const std::string windows = platform.GetShellFolders().GetSpecialFolderLocation(TSpecialFolder::sfWindows);
  if (windows.empty()) return;
  const std::string framework = PathAddSeparator(windows) + "Microsoft.NET\\Framework";
  std::vector<TFolderEntry> entries = platform.GetFileSystem().ListFolder(framework, "v*");
  // Version order, not name order: v10 comes after v4.
  std::sort(entries.begin(), entries.end(), [](const TFolderEntry& a, const TFolderEntry& b) {
    return StrToFloatSafe(a.name.substr(1)) < StrToFloatSafe(b.name.substr(1));
  });
  // The pattern "v*" also matches plain files and names without a version; a directory with a
  // digit after the "v" is required.
  for (const TFolderEntry& entry : entries)
    if (entry.isDirectory && entry.name.size() > 1 && CharIsDigit(static_cast<unsigned char>(entry.name[1])))
      versions.Add(entry.name + "=" + framework + "\\" + entry.name);
}

}  // namespace qel

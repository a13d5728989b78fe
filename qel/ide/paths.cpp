// Library and output paths of an installation: the per-platform search, browsing and
// debug paths (raw as stored, extendable and reducible by folder lists), the package
// output folders and the VCL include folder. The base class keeps one value per setting
// for all platforms; the BDS class overrides the getters and setters.
#include "qel/core/format.h"
#include "qel/core/paths.h"
#include "qel/ide/installations.h"

namespace qel {

namespace {

// These are the names under which the settings are stored, so a changed spelling makes the getters
// miss values that were already written.
constexpr const char* kLibrary = "Library";
constexpr const char* kDebugging = "Debugging";
constexpr const char* kSearchPath = "Search Path";
constexpr const char* kBrowsingPath = "Browsing Path";
constexpr const char* kDebugDCUPath = "Debug DCUs Path";
// The stored name says DPL where the constant says BPL. The tests write the value under exactly
// this name, so the two must stay different.
constexpr const char* kBPLOutput = "Package DPL Output";
constexpr const char* kDCPOutput = "Package DCP Output";

}  // namespace

std::string TQelBorRADToolInstallation::GetLibrarySearchPath(TQelBDSPlatform platform) {
  CheckPlatform(platform);
  // A missing value reads as an empty path. Macros such as $(DELPHI) come back as stored; a caller
  // that needs real folders has to substitute them.
  return FConfigData->ReadString(kLibrary, kSearchPath, "");
}

std::string TQelBorRADToolInstallation::GetRawLibrarySearchPath(TQelBDSPlatform platform) {
  CheckPlatform(platform);
  // Raw and plain getter give the same text in this class, because the plain one substitutes
  // nothing either.
  return GetLibrarySearchPath(platform);
}

void TQelBorRADToolInstallation::SetRawLibrarySearchPath(TQelBDSPlatform platform, const std::string& value) {
  CheckPlatform(platform);
  // Replaces the whole list without merging or looking for duplicates; to extend or reduce it, use
  // the add and remove methods below.
  FConfigData->WriteString(kLibrary, kSearchPath, value);
}

std::string TQelBorRADToolInstallation::GetLibraryBrowsingPath(TQelBDSPlatform platform) {
  CheckPlatform(platform);
  return FConfigData->ReadString(kLibrary, kBrowsingPath, "");
}

std::string TQelBorRADToolInstallation::GetRawLibraryBrowsingPath(TQelBDSPlatform platform) {
  CheckPlatform(platform);
  return GetLibraryBrowsingPath(platform);
}

void TQelBorRADToolInstallation::SetRawLibraryBrowsingPath(TQelBDSPlatform platform, const std::string& value) {
  CheckPlatform(platform);
  FConfigData->WriteString(kLibrary, kBrowsingPath, value);
}

std::string TQelBorRADToolInstallation::GetDebugDCUPath(TQelBDSPlatform platform) {
  CheckPlatform(platform);
  // This setting lives in the Debugging section, unlike the other paths, which are in Library.
  return FConfigData->ReadString(kDebugging, kDebugDCUPath, "");
}

std::string TQelBorRADToolInstallation::GetRawDebugDCUPath(TQelBDSPlatform platform) {
  CheckPlatform(platform);
  return GetDebugDCUPath(platform);
}

void TQelBorRADToolInstallation::SetRawDebugDCUPath(TQelBDSPlatform platform, const std::string& value) {
  CheckPlatform(platform);
  FConfigData->WriteString(kDebugging, kDebugDCUPath, value);
}

std::string TQelBorRADToolInstallation::GetBPLOutputPath(TQelBDSPlatform platform) {
  CheckPlatform(platform);
  // Unlike the list getters, this one expands macros: "$(DELPHI)\Projects\Bpl" becomes a full
  // folder below the root of the installation. Writing the result back would therefore lose the
  // macro.
  return SubstitutePath(FConfigData->ReadString(kLibrary, kBPLOutput, ""));
}

std::string TQelBorRADToolInstallation::GetDCPOutputPath(TQelBDSPlatform platform) {
  CheckPlatform(platform);
  return SubstitutePath(FConfigData->ReadString(kLibrary, kDCPOutput, ""));
}

std::string TQelBorRADToolInstallation::GetVclIncludeDir(TQelBDSPlatform platform) {
  // This getter has a platform check of its own, not the CheckPlatform that the other methods use.
  CheckCBuilderPlatform(platform);
  const std::string folder = Format("%s\\Include\\Vcl\\", {FRootDir});
  // An absent folder gives an empty string, so the caller has to test for that before joining a
  // file name to the result. A folder that exists is returned with its trailing backslash.
  return FPlatform.GetFileSystem().DirectoryExists(folder) ? folder : std::string();
}

// The add and remove operations go through the virtual raw getter and setter, so they
// work unchanged for every class.
bool TQelBorRADToolInstallation::addToPlatformPath(const std::string& path, TQelBDSPlatform platform,
                                                   std::string (TQelBorRADToolInstallation::*get)(TQelBDSPlatform),
                                                   void (TQelBorRADToolInstallation::*set)(TQelBDSPlatform,
                                                                                           const std::string&)) {
  CheckPlatform(platform);
  if (path.empty()) return false;
  std::string value = (this->*get)(platform);
  IncludeInPath(value, path);
  (this->*set)(platform, value);
  return true;
}

bool TQelBorRADToolInstallation::removeFromPlatformPath(const std::string& path, TQelBDSPlatform platform,
                                                        std::string (TQelBorRADToolInstallation::*get)(TQelBDSPlatform),
                                                        void (TQelBorRADToolInstallation::*set)(TQelBDSPlatform,
                                                                                                const std::string&)) {
  CheckPlatform(platform);
  std::string value = (this->*get)(platform);
  const bool removed = RemoveFromPath(value, path);
  (this->*set)(platform, value);
  return removed;
}

bool TQelBorRADToolInstallation::AddToLibrarySearchPath(const std::string& path, TQelBDSPlatform platform) {
  return addToPlatformPath(path, platform, &TQelBorRADToolInstallation::GetRawLibrarySearchPath,
                           &TQelBorRADToolInstallation::SetRawLibrarySearchPath);
}

bool TQelBorRADToolInstallation::AddToLibraryBrowsingPath(const std::string& path, TQelBDSPlatform platform) {
  return addToPlatformPath(path, platform, &TQelBorRADToolInstallation::GetRawLibraryBrowsingPath,
                           &TQelBorRADToolInstallation::SetRawLibraryBrowsingPath);
}

bool TQelBorRADToolInstallation::AddToDebugDCUPath(const std::string& path, TQelBDSPlatform platform) {
  return addToPlatformPath(path, platform, &TQelBorRADToolInstallation::GetRawDebugDCUPath,
                           &TQelBorRADToolInstallation::SetRawDebugDCUPath);
}

bool TQelBorRADToolInstallation::RemoveFromLibrarySearchPath(const std::string& path, TQelBDSPlatform platform) {
  return removeFromPlatformPath(path, platform, &TQelBorRADToolInstallation::GetRawLibrarySearchPath,
                                &TQelBorRADToolInstallation::SetRawLibrarySearchPath);
}

bool TQelBorRADToolInstallation::RemoveFromLibraryBrowsingPath(const std::string& path, TQelBDSPlatform platform) {
  return removeFromPlatformPath(path, platform, &TQelBorRADToolInstallation::GetRawLibraryBrowsingPath,
                                &TQelBorRADToolInstallation::SetRawLibraryBrowsingPath);
}

bool TQelBorRADToolInstallation::RemoveFromDebugDCUPath(const std::string& path, TQelBDSPlatform platform) {
  return removeFromPlatformPath(path, platform, &TQelBorRADToolInstallation::GetRawDebugDCUPath,
                                &TQelBorRADToolInstallation::SetRawDebugDCUPath);
}

// The last argument keeps empty items, so "a;;b;" gives four entries: "a", "", "b" and "".
void TQelBorRADToolInstallation::ExtractPaths(const std::string& path, TStrings& list) { StrToStrings(path, ";", list, true); }

// Only the list entries have their macros substituted, not the folder looked for. A search for
// "$(DELPHI)\lib" thus misses an entry spelled the same way, while the expanded folder finds it.
int TQelBorRADToolInstallation::FindFolderInPath(const std::string& folder, const TStrings& list) {
  const std::string wanted = PathRemoveSeparator(folder);
  // The first match wins, and its index refers to the list as passed in, so it can be used to
  // delete the entry.
  for (int i = 0; i < list.GetCount(); ++i)
    if (SamePath(PathRemoveSeparator(SubstitutePath(list.Get(i))), wanted)) return i;
  return -1;
}

// A folder goes in only when the list holds it under no spelling: `$(DELPHI)\Projects\Bpl`
// already holds `C:\Program Files\Borland\Delphi7\Projects\Bpl\`.
void TQelBorRADToolInstallation::IncludeInPath(std::string& path, const std::string& items) {
  TStringList entries, additions;
  ExtractPaths(path, entries);
  ExtractPaths(items, additions);
  for (int i = 0; i < additions.GetCount(); ++i) {
    if (FindFolderInPath(SubstitutePath(additions[i]), entries) >= 0) continue;
    PathListIncludeItems(path, additions[i]);
    entries.Add(additions[i]);
  }
}

bool TQelBorRADToolInstallation::RemoveFromPath(std::string& path, const std::string& items) {
  TStringList entries, removals;
  ExtractPaths(path, entries);
  ExtractPaths(items, removals);
  bool removed = false;
  for (int i = 0; i < removals.GetCount(); ++i) {
    // The search starts afresh for each removal, so the shift of indexes caused by an earlier
    // deletion does no harm.
    const int index = FindFolderInPath(removals[i], entries);
    if (index < 0) continue;
    // One item removes one entry: "P;Q;P" without "P" leaves "Q;P", and it takes "P;P" to leave
    // "Q".
    entries.Delete(index);
    removed = true;
  }
  // The last argument drops empty entries when the list is joined again.
  path = StringsToStr(entries, ";", false);
  return removed;
}

}  // namespace qel

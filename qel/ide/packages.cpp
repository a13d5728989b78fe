#include "qel/ide/packages.h"

#include <utility>

#include "qel/compilers/project_sources.h"
#include "qel/core/format.h"
#include "qel/core/paths.h"
#include "qel/resources/ide.h"

namespace qel {

namespace {

// Section names of the 32-bit lists. Pass them through section() before using them with the
// configuration, as it adds " x64" for the 64-bit IDE: "Experts" becomes "Experts x64".
constexpr const char* kKnownPackages = "Known Packages";
constexpr const char* kKnownIDEPackages = "Known IDE Packages";
constexpr const char* kDisabledPackages = "Disabled Packages";
constexpr const char* kExperts = "Experts";

// Ignoring case makes IndexOfName treat C:\Bpl\A.bpl and c:\bpl\a.BPL as one name, on which the
// disabled flags depend.
void setUpList(TStringList& list) {
  list.SetCaseSensitive(false);
  list.SetDuplicates(TDuplicates::dupIgnore);
  list.SetSorted(true);
}

}  // namespace

TQelBorRADToolIdePackages::TQelBorRADToolIdePackages(TQelBorRADToolInstallation& installation, bool ide64)
    : TQelBorRADToolInstallationObject(installation), FIde64(ide64) {
  // The lists are set up before the first read, so sorting and name lookups in ReadPackages()
  // already ignore case.
  for (TStringList* list : {&FDisabledPackages, &FKnownPackages, &FKnownIDEPackages, &FExperts}) setUpList(*list);
  ReadPackages();
}

std::string TQelBorRADToolIdePackages::PackageEntryToFileName(const std::string& Path) const {
  return GetInstallation().SubstitutePath(Path);
}

std::string TQelBorRADToolIdePackages::GetPackageFileNames(int index) const {
  return PackageEntryToFileName(FKnownPackages.GetName(index));
}

namespace {

// A list left with no entry (and no subkey) goes with it: one that an install made is
// taken out as it came, and the IDE makes its lists anew when it needs them.
void deleteEntry(TRegistryIniFile& config, const std::string& section, const std::string& ident) {
  config.DeleteKey(section, ident);
  TStringList left;
  config.ReadSection(section, left);
  if (left.GetCount() > 0) return;
  TStringList subkeys;
  TRegistryIniFile(config.GetRegistry(), config.GetRootKey(), config.GetFileName() + "\\" + section).ReadSections(subkeys);
  if (subkeys.GetCount() == 0) config.EraseSection(section);
}

}  // namespace

// The flags are a plain vector whose operator[] checks no bounds. The list's Get() comes first so
// that a bad index, such as 3 with three packages, raises EListError.
bool TQelBorRADToolIdePackages::GetPackageDisabled(int index) const {
  (void)FKnownPackages.Get(index);  // the list's own index check
  return FKnownPackagesDisabled[static_cast<std::size_t>(index)];
}

std::string TQelBorRADToolIdePackages::GetIDEPackageFileNames(int index) const {
  return PackageEntryToFileName(FKnownIDEPackages.GetName(index));
}

// Takes the value and not the name, because an expert's line has its description as the name and
// its file as the value.
std::string TQelBorRADToolIdePackages::GetExpertFileNames(int index) const {
  return PackageEntryToFileName(FExperts.GetValueFromIndex(index));
}

// Sorting is off while the section is read and goes back on once all its lines are in. Takes the
// bare section name and adds the 64-bit suffix itself, unlike removeEntry(), which expects the
// finished name.
void TQelBorRADToolIdePackages::reload(TStringList& list, const char* name) {
  list.SetSorted(false);
  list.Clear();
  GetInstallation().GetConfigData().ReadSectionValues(section(name), list);
  list.SetSorted(true);
}

void TQelBorRADToolIdePackages::ReadPackages() {
  // For the stand-alone IDEs this list is not read and stays empty, even if the section exists.
  if (GetInstallation().RadToolKind() == TQelBorRADToolKind::brBorlandDevStudio) reload(FKnownIDEPackages, kKnownIDEPackages);
  reload(FKnownPackages, kKnownPackages);
  reload(FDisabledPackages, kDisabledPackages);
  reload(FExperts, kExperts);
  // Must follow the reloads of both lists, as the flags are matched by position to the sorted
  // known packages. Names are compared as stored, without substitution: a disabled entry with the
  // full path does not flag a package stored as $(DELPHI)\Bin\B.bpl.
  FKnownPackagesDisabled.assign(static_cast<std::size_t>(FKnownPackages.GetCount()), false);
  for (int i = 0; i < FKnownPackages.GetCount(); ++i)
    FKnownPackagesDisabled[static_cast<std::size_t>(i)] = FDisabledPackages.IndexOfName(FKnownPackages.GetName(i)) >= 0;
}

// Entries are substituted but `fileName` is compared as given, so callers pass a real path and not
// one with variables. A linear search is needed because the list is sorted by the stored text, not
// by the substituted path.
int TQelBorRADToolIdePackages::indexOfName(const TStringList& list, const std::string& fileName) const {
  for (int i = 0; i < list.GetCount(); ++i)
    if (SamePath(PackageEntryToFileName(list.GetName(i)), fileName)) return i;
  return -1;
}

bool TQelBorRADToolIdePackages::RemoveDisabled(const std::string& FileName) {
  const int index = indexOfName(FDisabledPackages, FileName);
  if (index < 0) return false;
  deleteEntry(GetInstallation().GetConfigData(), section(kDisabledPackages), FDisabledPackages.GetName(index));
  ReadPackages();
  return true;
}

bool TQelBorRADToolIdePackages::DisablePackage(const std::string& FileName) {
  const int index = indexOfName(FKnownPackages, FileName);
  if (index < 0) return false;
  // Writes the known package's stored name, not the caller's spelling, because ReadPackages() sets
  // the flag by comparing stored names.
  GetInstallation().GetConfigData().WriteString(section(kDisabledPackages), FKnownPackages.GetName(index),
                                                FKnownPackages.GetValueFromIndex(index));
  ReadPackages();
  return true;
}

std::string TQelBorRADToolIdePackages::idePackageSection() const {
  return section(GetInstallation().RadToolKind() == TQelBorRADToolKind::brBorlandDevStudio ? kKnownIDEPackages : kKnownPackages);
}

bool TQelBorRADToolIdePackages::AddPackage(const std::string& FileName, const std::string& Description) {
  // A file registered again should load, so an old disabled entry for it goes first. Having none
  // is no failure, and the result is ignored.
  RemoveDisabled(FileName);
  GetInstallation().GetConfigData().WriteString(section(kKnownPackages), FileName, Description);
  ReadPackages();
  return true;
}

bool TQelBorRADToolIdePackages::AddIDEPackage(const std::string& FileName, const std::string& Description) {
  RemoveDisabled(FileName);
  GetInstallation().GetConfigData().WriteString(idePackageSection(), FileName, Description);
  ReadPackages();
  return true;
}

bool TQelBorRADToolIdePackages::AddExpert(const std::string& FileName, const std::string& Description) {
  RemoveDisabled(FileName);
  // The description is the value's name here, so a second expert with the same description
  // overwrites the first one's file.
  GetInstallation().GetConfigData().WriteString(section(kExperts), Description, FileName);
  ReadPackages();
  return true;
}

bool TQelBorRADToolIdePackages::removeEntry(TStringList& list, const std::string& sectionName, const std::string& fileName) {
  const int index = indexOfName(list, fileName);
  if (index < 0) return false;
  const std::string storedName = list.GetName(index);
  RemoveDisabled(PackageEntryToFileName(storedName));
  deleteEntry(GetInstallation().GetConfigData(), sectionName, storedName);
  ReadPackages();
  return true;
}

bool TQelBorRADToolIdePackages::RemovePackage(const std::string& FileName) {
  return removeEntry(FKnownPackages, section(kKnownPackages), FileName);
}

bool TQelBorRADToolIdePackages::RemoveIDEPackage(const std::string& FileName) {
  const bool bds = GetInstallation().RadToolKind() == TQelBorRADToolKind::brBorlandDevStudio;
  // The list searched and the section deleted from must be chosen by the same test of the IDE's
  // kind, or an entry found in one would be deleted from the other.
  return removeEntry(bds ? FKnownIDEPackages : FKnownPackages, idePackageSection(), FileName);
}

bool TQelBorRADToolIdePackages::RemoveExpert(const std::string& FileName) {
  for (int i = 0; i < FExperts.GetCount(); ++i) {
    if (!SamePath(GetExpertFileNames(i), FileName)) continue;
    deleteEntry(GetInstallation().GetConfigData(), section(kExperts), FExperts.GetName(i));
    ReadPackages();
    return true;
  }
  return false;
}

// ---- the installation's registrations ----

TQelBorRADToolIdePackages& TQelBorRADToolInstallation::GetIdePackages() {
  // The two sets of lists are created on first use and kept side by side, so switching between the
  // IDEs neither discards nor re-reads a set that already exists.
  if (FPackagesFor64BitIde) {
    if (!FIdePackages64) FIdePackages64 = std::make_unique<TQelBorRADToolIdePackages>(*this, true);
    return *FIdePackages64;
  }
  if (!FIdePackages) FIdePackages = std::make_unique<TQelBorRADToolIdePackages>(*this);
  return *FIdePackages;
}

void TQelBorRADToolInstallation::OutputString(const std::string& Text) {
  if (FOutputCallback) FOutputCallback(Text);
}

bool TQelBorRADToolInstallation::registration(const char* startLine, const std::string& fileName,
                                              const std::function<bool()>& change, RegistrationChange direction) {
  // After a compile that was only shown (a dry run), what is registered is what would be.
  const bool ifBuilt = std::exchange(FCompileShownOnly, false) && direction == RegistrationChange::rcRegister;
  if (ifBuilt) {
    OutputString(Format(RsIfTheCompileSucceeds, {Format(startLine, {fileName})}));
    return change();
  }
  OutputString(Format(startLine, {fileName}));
  const bool result = change();
  if (direction == RegistrationChange::rcRegister) OutputString(result ? RsRegistrationOk : RsRegistrationFailed);
  else OutputString(result ? RsUnregistrationOk : RsUnregistrationFailed);
  return result;
}

namespace {
// For C:\Bpl\Tools70.bpl and no description this gives "Tools70". Experts need it most, as their
// description serves as the name of the stored value.
std::string descriptionOr(const std::string& description, const std::string& binaryFileName) {
  return description.empty() ? PathExtractFileNameNoExt(binaryFileName) : description;
}
}  // namespace

bool TQelBorRADToolInstallation::RegisterPackage(const std::string& BinaryFileName, const std::string& Description) {
  return registration(RsRegisteringPackage, BinaryFileName, [&] {
    return GetIdePackages().AddPackage(BinaryFileName, descriptionOr(Description, BinaryFileName));
  }, RegistrationChange::rcRegister);
}

bool TQelBorRADToolInstallation::RegisterPackage(const std::string& PackageName, const std::string& BPLPath,
                                                 const std::string& Description) {
  // Finds the binary's file name from folder and package, then takes the two-argument route, so
  // messages and changes are the same for both forms.
  return RegisterPackage(BinaryFileName(BPLPath, PackageName, FPlatform), Description);
}

bool TQelBorRADToolInstallation::UnregisterPackage(const std::string& BinaryFileName) {
  return registration(RsUnregisteringPackage, BinaryFileName, [&] { return GetIdePackages().RemovePackage(BinaryFileName); },
                      RegistrationChange::rcUnregister);
}

// Mind the overloads: two strings here are a package name and its folder, while RegisterPackage()
// with two strings takes a file name and a description.
bool TQelBorRADToolInstallation::UnregisterPackage(const std::string& PackageName, const std::string& BPLPath) {
  return UnregisterPackage(BinaryFileName(BPLPath, PackageName, FPlatform));
}

bool TQelBorRADToolInstallation::RegisterIDEPackage(const std::string& BinaryFileName, const std::string& Description) {
  return registration(RsRegisteringIdePackage, BinaryFileName, [&] {
    return GetIdePackages().AddIDEPackage(BinaryFileName, descriptionOr(Description, BinaryFileName));
  }, RegistrationChange::rcRegister);
}

bool TQelBorRADToolInstallation::RegisterIDEPackage(const std::string& PackageName, const std::string& BPLPath,
                                                    const std::string& Description) {
  return RegisterIDEPackage(BinaryFileName(BPLPath, PackageName, FPlatform), Description);
}

bool TQelBorRADToolInstallation::UnregisterIDEPackage(const std::string& BinaryFileName) {
  return registration(RsUnregisteringIdePackage, BinaryFileName,
                      [&] { return GetIdePackages().RemoveIDEPackage(BinaryFileName); },
                      RegistrationChange::rcUnregister);
}

bool TQelBorRADToolInstallation::UnregisterIDEPackage(const std::string& PackageName, const std::string& BPLPath) {
  return UnregisterIDEPackage(BinaryFileName(BPLPath, PackageName, FPlatform));
}

bool TQelBorRADToolInstallation::RegisterExpert(const std::string& BinaryFileName, const std::string& Description) {
  return registration(RsRegisteringExpert, BinaryFileName, [&] {
    return GetIdePackages().AddExpert(BinaryFileName, descriptionOr(Description, BinaryFileName));
  }, RegistrationChange::rcRegister);
}

bool TQelBorRADToolInstallation::RegisterExpert(const std::string& ProjectName, const std::string& OutputDir,
                                                const std::string& Description) {
  return RegisterExpert(BinaryFileName(OutputDir, ProjectName, FPlatform), Description);
}

bool TQelBorRADToolInstallation::UnregisterExpert(const std::string& BinaryFileName) {
  return registration(RsUnregisteringExpert, BinaryFileName, [&] { return GetIdePackages().RemoveExpert(BinaryFileName); },
                      RegistrationChange::rcUnregister);
}

bool TQelBorRADToolInstallation::UnregisterExpert(const std::string& ProjectName, const std::string& OutputDir) {
  // The folder goes first in BinaryFileName() although it is the second parameter here. Both are
  // strings, so the compiler would not notice a swap.
  return UnregisterExpert(BinaryFileName(OutputDir, ProjectName, FPlatform));
}

}  // namespace qel

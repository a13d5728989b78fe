// The design-time packages and experts an IDE loads at start, as its per-user
// configuration lists them: known packages, known IDE packages (BDS), disabled packages
// and experts. Every change is written to the registry at once and the lists are read
// again, so indexes taken before a change are stale after it.
#pragma once

#include <string>
#include <vector>

#include "qel/core/strings.h"
#include "qel/ide/installations.h"

namespace qel {

class TQelBorRADToolIdePackages : public TQelBorRADToolInstallationObject {
 public:
  // With `ide64`, the lists of the 64-bit IDE (12.3 on): its sections end in " x64".
  explicit TQelBorRADToolIdePackages(TQelBorRADToolInstallation& installation, bool ide64 = false);
  bool GetIde64() const { return FIde64; }

  int GetCount() const { return FKnownPackages.GetCount(); }
  int GetIDECount() const { return FKnownIDEPackages.GetCount(); }
  int GetExpertCount() const { return FExperts.GetCount(); }
  // Indexes are positions in the sorted lists; outside them EListError.
  std::string GetPackageFileNames(int index) const;
  std::string GetPackageDescriptions(int index) const { return FKnownPackages.GetValueFromIndex(index); }
  bool GetPackageDisabled(int index) const;
  std::string GetIDEPackageFileNames(int index) const;
  std::string GetIDEPackageDescriptions(int index) const { return FKnownIDEPackages.GetValueFromIndex(index); }
  std::string GetExpertDescriptions(int index) const { return FExperts.GetName(index); }
  std::string GetExpertFileNames(int index) const;
  // The stored names, before substitution, for listings.
  const TStringList& GetKnownPackages() const { return FKnownPackages; }
  const TStringList& GetDisabledPackages() const { return FDisabledPackages; }

  bool AddPackage(const std::string& FileName, const std::string& Description);
  bool AddIDEPackage(const std::string& FileName, const std::string& Description);
  bool AddExpert(const std::string& FileName, const std::string& Description);
  // False when no entry names the file (the same path once its variables are substituted).
  bool RemovePackage(const std::string& FileName);
  bool RemoveIDEPackage(const std::string& FileName);
  bool RemoveExpert(const std::string& FileName);
  // Whether a known package names the file.
  bool HasPackage(const std::string& FileName) const { return indexOfName(FKnownPackages, FileName) >= 0; }

  // Flags a known package disabled, as the IDE's package dialog does; false when no known
  // package names the file.
  bool DisablePackage(const std::string& FileName);
  // Takes the disabled flag off the file again; false when it had none.
  bool RemoveDisabled(const std::string& FileName);

  void ReadPackages();

 protected:
  std::string PackageEntryToFileName(const std::string& Path) const;

 private:
  // The first line whose name, substituted, is the same path as `fileName`; -1 when none.
  int indexOfName(const TStringList& list, const std::string& fileName) const;
  bool removeEntry(TStringList& list, const std::string& section, const std::string& fileName);
  // Where an IDE package is registered: BDS reads its own section; the stand-alone IDEs
  // load design-time packages from "Known Packages" only.
  std::string idePackageSection() const;
  std::string section(const char* name) const { return FIde64 ? std::string(name) + " x64" : std::string(name); }
  void reload(TStringList& list, const char* section);

  TStringList FDisabledPackages;
  TStringList FKnownPackages;
  TStringList FKnownIDEPackages;
  TStringList FExperts;
  std::vector<bool> FKnownPackagesDisabled;  // beside FKnownPackages, line for line
  bool FIde64;
};

}  // namespace qel

// IDE installations: one object per installed version of an IDE, read from the registry
// in its constructor, and the collection that discovers them.
//
// An installation reads its identity from the version key under HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER (root folder, versions, edition, update pack, executable), offers a
// read-write view of its per-user configuration, and derives the names, capabilities,
// environment variables and paths that installers use. It owns everything it creates.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qel/compilers/cpp_tools.h"
#include "qel/compilers/delphi_compilers.h"
#include "qel/core/strings.h"
#include "qel/help/openhelp.h"
#include "qel/platform/change_set.h"
#include "qel/ide/ide_vocabulary.h"
#include "qel/platform/platform.h"
#include "qel/platform/registry_ini.h"

namespace qel {

class TQelBorRADToolInstallation;
class TQelBorRADToolIdePackages;
class TQelBorRADToolIdeTool;
class TQelBorRADToolPalette;
class TQelBorRADToolRepository;

// The base of the objects an installation owns (tools menu, palette, repository, package
// lists); the installation outlives them.
// The line that ends a compile: "Compilation success"; "Compilation failure: REASON" with
// the reason the tool that ran last gives (its exit status, the signal that ended it, an
// output it did not make), when it gives one; in a dry run "would compile: COMMAND LINE".
std::string CompilationResultLine(bool built, const TQelBorlandCommandLineTool* lastTool);

class TQelBorRADToolInstallationObject {
 public:
  explicit TQelBorRADToolInstallationObject(TQelBorRADToolInstallation& installation) : FInstallation(installation) {}
  virtual ~TQelBorRADToolInstallationObject() = default;
  TQelBorRADToolInstallation& GetInstallation() const { return FInstallation; }

 private:
  TQelBorRADToolInstallation& FInstallation;
};

class TQelBorRADToolInstallation {
 public:
  virtual ~TQelBorRADToolInstallation();
  TQelBorRADToolInstallation(const TQelBorRADToolInstallation&) = delete;
  TQelBorRADToolInstallation& operator=(const TQelBorRADToolInstallation&) = delete;

  // ---- class-level operations (the base raises EAbstractError) ----
  virtual TQelBorRADToolKind RadToolKind() const;
  virtual int GetLatestUpdatePackForVersion(int version) const;
  virtual std::string PackageSourceFileExtension() const;
  virtual std::string ProjectSourceFileExtension() const;
  virtual std::string RadToolName() const;

  // ---- identity ----
  TRegistryIniFile& GetConfigData() { return *FConfigData; }
  const std::string& GetConfigDataLocation() const { return FConfigDataLocation; }
  TRootKey GetRootKey() const { return FRootKey; }
  const TStrings& GetGlobals() const { return FGlobals; }
  const std::string& GetRootDir() const { return FRootDir; }
  const std::string& GetBinFolderName() const { return FBinFolderName; }
  std::string GetIdeExeFileName() const { return FGlobals.GetValue("App"); }
  std::string GetIdeExeBuildNumber() const;
  int GetIDEVersionNumber() const { return FIDEVersionNumber; }
  int GetVersionNumber() const { return FIDEVersionNumber; }
  const std::string& GetIDEVersionNumberStr() const { return FIDEVersionNumberStr; }
  const std::string& GetVersionNumberStr() const { return FIDEVersionNumberStr; }
  int GetIDEPackageVersionNumber() const { return FIDEPackageVersionNumber; }
  int GetPackageVersionNumber() const { return FPackageVersionNumber; }
  std::string GetIDEPackageVersionNumberStr() const { return versionSuffix(FIDEPackageVersionNumber); }
  std::string GetPackageVersionNumberStr() const { return versionSuffix(FPackageVersionNumber); }
  float GetDCCVersion() const { return FDCCVersion; }
  TQelBorRADToolEdition GetEdition() const { return FEdition; }
  std::string GetEditionAsText() const;
  virtual std::string GetName() const;
  std::string GetDescription() const;
  int GetInstalledUpdatePack() const { return FInstalledUpdatePack; }
  int GetLatestUpdatePack() const { return GetLatestUpdatePackForVersion(FIDEVersionNumber); }
  bool GetUpdateNeeded() const { return GetInstalledUpdatePack() < GetLatestUpdatePack(); }
  virtual bool GetValid() const;
  bool GetIsTurboExplorer() const;
  TCommandLineTools GetCommandLineTools() const { return FCommandLineTools; }
  TQelBorPersonalities GetPersonalities() const { return FPersonalities; }

  // ---- capabilities ----
  bool GetSupportsLibSuffix() const;
  bool GetSupportsNoConfig() const;
  bool GetSupportsPlatform() const;
  // Whether the installation builds for the platform (CheckPlatform passes): Win32, Win64
  // and OSX32 by its personalities, the later platforms by their compilers in bin.
  bool SupportsPlatform(TQelBDSPlatform platform) const;
  bool GetLongPathBug() const;
  TQelCompilerSettingsFormat GetCompilerSettingsFormat() const;
  bool SupportsVCL();
  bool SupportsVisualCLX();

  // ---- environment ----
  // The IDE's environment variables as name=value lines, built on the first call.
  virtual TStrings& GetEnvironmentVariables();
  // Replaces the $(NAME) references by the values of the environment variables (letter
  // case ignored), then collapses doubled backslashes.
  std::string SubstitutePath(std::string_view path);
  virtual std::string GetDefaultProjectsDir();
  virtual std::string GetCommonProjectsDir();

  // ---- folders under the root (each checks the platform first) ----
  virtual std::string GetLibFolderName(TQelBDSPlatform platform);
  virtual std::string GetObjFolderName(TQelBDSPlatform platform);
  virtual std::string GetLibDebugFolderName(TQelBDSPlatform platform);

  // ---- library and output paths (paths.cpp) ----
  virtual std::string GetLibrarySearchPath(TQelBDSPlatform platform);
  virtual std::string GetRawLibrarySearchPath(TQelBDSPlatform platform);
  virtual void SetRawLibrarySearchPath(TQelBDSPlatform platform, const std::string& value);
  virtual std::string GetLibraryBrowsingPath(TQelBDSPlatform platform);
  virtual std::string GetRawLibraryBrowsingPath(TQelBDSPlatform platform);
  virtual void SetRawLibraryBrowsingPath(TQelBDSPlatform platform, const std::string& value);
  virtual std::string GetDebugDCUPath(TQelBDSPlatform platform);
  virtual std::string GetRawDebugDCUPath(TQelBDSPlatform platform);
  virtual void SetRawDebugDCUPath(TQelBDSPlatform platform, const std::string& value);
  bool AddToLibrarySearchPath(const std::string& path, TQelBDSPlatform platform);
  bool AddToLibraryBrowsingPath(const std::string& path, TQelBDSPlatform platform);
  bool AddToDebugDCUPath(const std::string& path, TQelBDSPlatform platform);
  bool RemoveFromLibrarySearchPath(const std::string& path, TQelBDSPlatform platform);
  bool RemoveFromLibraryBrowsingPath(const std::string& path, TQelBDSPlatform platform);
  bool RemoveFromDebugDCUPath(const std::string& path, TQelBDSPlatform platform);
  virtual std::string GetBPLOutputPath(TQelBDSPlatform platform);
  virtual std::string GetDCPOutputPath(TQelBDSPlatform platform);
  virtual std::string GetVclIncludeDir(TQelBDSPlatform platform);
  static void ExtractPaths(const std::string& path, TStrings& list);
  int FindFolderInPath(const std::string& folder, const TStrings& list);

  // ---- owned objects ----
  TQelBorRADToolIdeTool& GetIdeTools() { return *FIdeTools; }
  TQelBorRADToolPalette& GetPalette();
  TQelBorRADToolRepository& GetRepository();
  TQelBorlandOpenHelp& GetOpenHelp() { return *FOpenHelp; }

  // ---- packages and experts (packages.cpp) ----
  // The lists of the IDE the registrations work on: the 32-bit IDE's, or with
  // SetPackagesFor64BitIde the 64-bit IDE's (RAD Studio 12.3 on).
  TQelBorRADToolIdePackages& GetIdePackages();
  bool GetPackagesFor64BitIde() const { return FPackagesFor64BitIde; }
  void SetPackagesFor64BitIde(bool value) { FPackagesFor64BitIde = value; }
  // Each outputs its first line, changes the lists, and outputs whether that worked. The
  // forms with a source name register the binary its build makes in the folder given.
  virtual bool RegisterPackage(const std::string& BinaryFileName, const std::string& Description);
  virtual bool RegisterPackage(const std::string& PackageName, const std::string& BPLPath, const std::string& Description);
  virtual bool UnregisterPackage(const std::string& BinaryFileName);
  virtual bool UnregisterPackage(const std::string& PackageName, const std::string& BPLPath);
  virtual bool RegisterIDEPackage(const std::string& BinaryFileName, const std::string& Description);
  virtual bool RegisterIDEPackage(const std::string& PackageName, const std::string& BPLPath, const std::string& Description);
  virtual bool UnregisterIDEPackage(const std::string& BinaryFileName);
  virtual bool UnregisterIDEPackage(const std::string& PackageName, const std::string& BPLPath);
  virtual bool RegisterExpert(const std::string& BinaryFileName, const std::string& Description);
  virtual bool RegisterExpert(const std::string& ProjectName, const std::string& OutputDir, const std::string& Description);
  virtual bool UnregisterExpert(const std::string& BinaryFileName);
  virtual bool UnregisterExpert(const std::string& ProjectName, const std::string& OutputDir);

  // ---- command-line tools (workflows.cpp) ----
  // Created on first use; EQelBorRADException "dcc32.exe not found" when the installation
  // has no such tool.
  TQelDCC32& GetDCC32();
  TQelBCC32& GetBCC32();
  TQelBpr2Mak& GetBpr2Mak();
  std::shared_ptr<IQelCommandLineTool> GetMake();
  // A wrapper of the caller's in place of DCC32 / BCC32 (not owned); nullptr for ours.
  TQelDCC32& GetDCC() { return FDCC ? *FDCC : GetDCC32(); }
  void SetDCC(TQelDCC32* dcc) { FDCC = dcc; }
  TQelBCC32& GetBCC() { return FBCC ? *FBCC : GetBCC32(); }
  void SetBCC(TQelBCC32* bcc) { FBCC = bcc; }
  const TTextHandler& GetOutputCallback() const { return FOutputCallback; }
  // Also hands the callback to the installation's own tools.
  virtual void SetOutputCallback(TTextHandler CallbackMethod);
  // Outputs "Deleting file", deletes the file, outputs the result.
  bool OutputFileDelete(const std::string& FileName);

  // ---- build, install and uninstall (workflows.cpp): by the source's extension ----
  bool CompilePackage(const std::string& PackageName, const std::string& BPLPath, const std::string& DCPPath);
  bool CompileProject(const std::string& ProjectName, const std::string& OutputDir, const std::string& DcpSearchPath);
  // The compiles by kind (public here, so that a caller can pass extra options).
  virtual bool CompileDelphiPackage(const std::string& PackageName, const std::string& BPLPath, const std::string& DCPPath);
  virtual bool CompileDelphiPackage(const std::string& PackageName, const std::string& BPLPath, const std::string& DCPPath,
                                    const std::string& ExtraOptions);
  virtual bool CompileDelphiProject(const std::string& ProjectName, const std::string& OutputDir,
                                    const std::string& DcpSearchPath);
  // The same with options of the caller's after the map-file switch.
  virtual bool CompileDelphiProject(const std::string& ProjectName, const std::string& OutputDir,
                                    const std::string& DcpSearchPath, const std::string& ExtraOptions);
  virtual bool CompileBCBPackage(const std::string& PackageName, const std::string& BPLPath, const std::string& DCPPath);
  virtual bool CompileBCBProject(const std::string& ProjectName, const std::string& OutputDir,
                                 const std::string& DcpSearchPath);
  bool InstallPackage(const std::string& PackageName, const std::string& BPLPath, const std::string& DCPPath);
  bool UninstallPackage(const std::string& PackageName, const std::string& BPLPath, const std::string& DCPPath);
  bool InstallIDEPackage(const std::string& PackageName, const std::string& BPLPath, const std::string& DCPPath);
  bool UninstallIDEPackage(const std::string& PackageName, const std::string& BPLPath, const std::string& DCPPath);
  bool InstallExpert(const std::string& ProjectName, const std::string& OutputDir, const std::string& DcpSearchPath);
  bool UninstallExpert(const std::string& ProjectName, const std::string& OutputDir);

  // ---- build switches ----
  bool GetMapCreate() const { return FMapCreate; }
  void SetMapCreate(bool value) { FMapCreate = value; }
  bool GetTdbgCreate() const { return FTdbgCreate; }
  void SetTdbgCreate(bool value) { FTdbgCreate = value; }
  bool GetTdbgInsert() const { return FTdbgInsert; }
  void SetTdbgInsert(bool value) { FTdbgInsert = value; }
  bool GetMapDelete() const { return FMapDelete; }
  void SetMapDelete(bool value) { FMapDelete = value; }

  // Whether an IDE executable of the installation is running (paths compared without
  // regard to case): the IDE's, and a 64-bit IDE's where there is one.
  bool AnyInstanceRunning() const;
  // The first running process of such an executable, for a caller that guards a change of
  // the settings (the IDE writes them back when it closes); std::nullopt when none runs or
  // the list of processes cannot be had.
  std::optional<TRunningProcess> FindRunningInstance() const;
  // The 64-bit IDE (ROOT\bin64\bds.exe of RAD Studio 12.3 on); empty when there is none.
  std::string GetIde64ExeFileName() const;

  Platform& GetPlatform() const { return FPlatform; }

 protected:
  // `rootKey` 0 means HKEY_CURRENT_USER. `kind` is the class's RadToolKind, which the
  // reading needs before the derived part of the object exists.
  TQelBorRADToolInstallation(TQelBorRADToolKind kind, std::string configDataLocation, std::uint32_t rootKey,
                             Platform& platform);

  // ---- the steps of the workflows ----
  virtual bool InstallDelphiPackage(const std::string& PackageName, const std::string& BPLPath, const std::string& DCPPath);
  virtual bool UninstallDelphiPackage(const std::string& PackageName, const std::string& BPLPath, const std::string& DCPPath);
  virtual bool InstallBCBPackage(const std::string& PackageName, const std::string& BPLPath, const std::string& DCPPath);
  virtual bool UninstallBCBPackage(const std::string& PackageName, const std::string& BPLPath, const std::string& DCPPath);
  virtual bool InstallDelphiIdePackage(const std::string& PackageName, const std::string& BPLPath, const std::string& DCPPath);
  virtual bool UninstallDelphiIdePackage(const std::string& PackageName, const std::string& BPLPath,
                                         const std::string& DCPPath);
  virtual bool InstallBCBIdePackage(const std::string& PackageName, const std::string& BPLPath, const std::string& DCPPath);
  virtual bool UninstallBCBIdePackage(const std::string& PackageName, const std::string& BPLPath, const std::string& DCPPath);
  virtual bool InstallDelphiExpert(const std::string& ProjectName, const std::string& OutputDir,
                                   const std::string& DcpSearchPath);
  virtual bool UninstallDelphiExpert(const std::string& ProjectName, const std::string& OutputDir);
  virtual bool InstallBCBExpert(const std::string& ProjectName, const std::string& OutputDir, const std::string& DcpSearchPath);
  virtual bool UninstallBCBExpert(const std::string& ProjectName, const std::string& OutputDir);
  // Turns the binary's map file into debug data when asked to; true when not asked.
  bool ProcessMapFile(const std::string& BinaryFileName);
  void OutputString(const std::string& Text);
  // Shows a compile's last line; notes whether it was only shown, for the registration after it.
  void reportCompilation(bool built, const TQelBorlandCommandLineTool* lastTool);

  // Appends to the ";" list the folders of `items` it does not hold under any spelling ($(…)
  // references substituted, case and trailing separators ignored).
  void IncludeInPath(std::string& path, const std::string& items);
  // Removes the folders of `items` from the ";" list (after substitution); whether any was there.
  bool RemoveFromPath(std::string& path, const std::string& items);
  void CheckPlatform(TQelBDSPlatform platform) const;
  void CheckCBuilderPlatform(TQelBDSPlatform platform) const;
  std::string GetDefaultBDSCommonDir() const;
  // The release's own folder in a documents folder (Embarcadero\Studio\NN.0, RAD Studio\NN.0
  // before release 14); empty before release 6 and for the stand-alone IDEs.
  std::string StudioFolderIn(const std::string& documents) const;
  bool isBDS() const { return FKind == TQelBorRADToolKind::brBorlandDevStudio; }

  TQelBorPersonalities FPersonalities;
  // The platforms after OSX32 whose compilers the bin folder has (releases after 19 only).
  TQelBDSPlatforms FLaterPlatforms;
  std::unique_ptr<TStringList> FEnvironmentVariables;

 private:
  void ReadInformation();

  bool addToPlatformPath(const std::string& path, TQelBDSPlatform platform,
                         std::string (TQelBorRADToolInstallation::*get)(TQelBDSPlatform),
                         void (TQelBorRADToolInstallation::*set)(TQelBDSPlatform, const std::string&));
  bool removeFromPlatformPath(const std::string& path, TQelBDSPlatform platform,
                              std::string (TQelBorRADToolInstallation::*get)(TQelBDSPlatform),
                              void (TQelBorRADToolInstallation::*set)(TQelBDSPlatform, const std::string&));
  // Whether a registration adds a file to the IDE's lists or takes it out: the last line says which.
  enum class RegistrationChange { rcRegister, rcUnregister };
  // One registration or its undoing, with its first and last lines.
  bool registration(const char* startLine, const std::string& fileName, const std::function<bool()>& change,
                    RegistrationChange direction);
  // The language of a package or expert: its compiler, its source's reader and the files
  // the build leaves.
  enum class SourceLanguage { slDelphi, slCppBuilder };
  // The IDE's list an installed package joins.
  enum class PackageList { plPackages, plIdePackages };
  // Whether the package source is run-only; its description when asked for.
  bool readPackageInfo(const std::string& packageName, SourceLanguage language, std::string* description);
  // The shared steps of the C++Builder compiles and of the installs and uninstalls.
  bool compileBCB(const std::string& sourceName, const std::string& outputFolder,
                  const TQelBorlandCommandLineTool*& lastTool);
  void deleteIfThere(const std::string& fileName);
  bool buildAndRegisterPackage(const std::string& PackageName, const std::string& BPLPath, const std::string& DCPPath,
                               PackageList list, SourceLanguage language);
  bool unregisterAndDeletePackage(const std::string& PackageName, const std::string& BPLPath, const std::string& DCPPath,
                                  PackageList list, SourceLanguage language);
  bool buildAndRegisterExpert(const std::string& ProjectName, const std::string& OutputDir,
                              const std::string& DcpSearchPath, SourceLanguage language);
  bool unregisterAndDeleteExpert(const std::string& ProjectName, const std::string& OutputDir, SourceLanguage language);
  void deleteDebugData(const std::string& binaryFileName);
  static std::string versionSuffix(int number) { return number > 0 ? std::to_string(number) + "0" : std::string(); }
  std::string helpPrefix() const;

  Platform& FPlatform;
  TQelBorRADToolKind FKind;
  std::unique_ptr<TRegistryIniFile> FConfigData;
  std::string FConfigDataLocation;
  TRootKey FRootKey;
  TStringList FGlobals;
  std::string FRootDir;
  std::string FBinFolderName;
  TQelBCC32* FBCC = nullptr;
  std::unique_ptr<TQelBCC32> FBCC32;
  TQelDCC32* FDCC = nullptr;
  std::unique_ptr<TQelDCC32> FDCC32;
  std::unique_ptr<TQelBpr2Mak> FBpr2Mak;
  std::shared_ptr<IQelCommandLineTool> FMake;
  std::unique_ptr<TQelBorRADToolIdePackages> FIdePackages;
  std::unique_ptr<TQelBorRADToolIdePackages> FIdePackages64;
  bool FPackagesFor64BitIde = false;
  TTextHandler FOutputCallback;
  bool FCompileShownOnly = false;  // the last compile was shown, not run (a dry run)
  std::string FEditionStr;
  TQelBorRADToolEdition FEdition = TQelBorRADToolEdition::deSTD;
  std::unique_ptr<TQelBorRADToolIdeTool> FIdeTools;
  int FInstalledUpdatePack = 0;
  std::unique_ptr<TQelBorlandOpenHelp> FOpenHelp;
  std::unique_ptr<TQelBorRADToolPalette> FPalette;
  std::unique_ptr<TQelBorRADToolRepository> FRepository;
  int FIDEVersionNumber = 0;
  std::string FIDEVersionNumberStr;
  int FIDEPackageVersionNumber = 0;
  int FPackageVersionNumber = 0;
  float FDCCVersion = 0;
  bool FMapCreate = false;
  bool FTdbgCreate = false;
  bool FTdbgInsert = false;
  bool FMapDelete = false;
  TCommandLineTools FCommandLineTools;
};

class TQelDelphiInstallation : public TQelBorRADToolInstallation {
 public:
  TQelDelphiInstallation(std::string configDataLocation, std::uint32_t rootKey, Platform& platform);
  static int LatestUpdatePackFor(int version);

  TQelBorRADToolKind RadToolKind() const override { return TQelBorRADToolKind::brDelphi; }
  int GetLatestUpdatePackForVersion(int version) const override { return LatestUpdatePackFor(version); }
  std::string PackageSourceFileExtension() const override { return ".dpk"; }
  std::string ProjectSourceFileExtension() const override { return ".dpr"; }
  std::string RadToolName() const override;
  TStrings& GetEnvironmentVariables() override;
  // Installs a Delphi package whatever the file's extension; through a reference to the
  // base class the dispatching form is called instead.
  bool InstallPackage(const std::string& PackageName, const std::string& BPLPath, const std::string& DCPPath);
};

class TQelBCBInstallation : public TQelBorRADToolInstallation {
 public:
  TQelBCBInstallation(std::string configDataLocation, std::uint32_t rootKey, Platform& platform);
  static int LatestUpdatePackFor(int version);

  TQelBorRADToolKind RadToolKind() const override { return TQelBorRADToolKind::brCppBuilder; }
  int GetLatestUpdatePackForVersion(int version) const override { return LatestUpdatePackFor(version); }
  std::string PackageSourceFileExtension() const override { return ".bpk"; }
  std::string ProjectSourceFileExtension() const override { return ".bpr"; }
  std::string RadToolName() const override;
  TStrings& GetEnvironmentVariables() override;
};

// The class reference of discovery: makes an installation of one class.
using TQelBorRADToolInstallationClass =
    std::function<std::unique_ptr<TQelBorRADToolInstallation>(const std::string& configDataLocation, std::uint32_t rootKey,
                                                              Platform& platform)>;

// The collection of the installations of a machine, in discovery order.
class TQelBorRADToolInstallations {
 public:
  explicit TQelBorRADToolInstallations(Platform& platform);

  int GetCount() const { return static_cast<int>(FList.size()); }
  TQelBorRADToolInstallation& GetInstallations(int index) const;  // EListError outside 0..Count-1
  TQelBorRADToolInstallation& operator[](int index) const { return GetInstallations(index); }

  TQelBorRADToolInstallation* GetDelphiInstallationFromVersion(int version) const;
  TQelBorRADToolInstallation* GetBCBInstallationFromVersion(int version) const;
  TQelBorRADToolInstallation* GetBDSInstallationFromVersion(int version) const;
  bool GetDelphiVersionInstalled(int version) const { return GetDelphiInstallationFromVersion(version) != nullptr; }
  bool GetBCBVersionInstalled(int version) const { return GetBCBInstallationFromVersion(version) != nullptr; }
  bool GetBDSVersionInstalled(int version) const { return GetBDSInstallationFromVersion(version) != nullptr; }

  bool AnyInstanceRunning() const;
  // The first installation that lacks its latest update pack, as a message in `text`.
  bool AnyUpdatePackNeeded(std::string& text) const;
  // Calls `method` for each installation until it returns false; the last result.
  bool Iterate(const std::function<bool(TQelBorRADToolInstallation&)>& method) const;

  // The class the BDS roots create (TQelBDSInstallation; a test may put another in its
  // place, and when it is empty every BDS version is skipped).
  static TQelBorRADToolInstallationClass& BDSInstallationClass();

 private:
  void ReadInstallations();

  Platform& FPlatform;
  std::vector<std::unique_ptr<TQelBorRADToolInstallation>> FList;
};

// Whether the changes touch the installation's own settings (keys below its configuration
// key) or its folders (files below its root): an undo of them is guarded like the change.
bool ChangesTouchInstallation(const TChangeSet& changes, const TQelBorRADToolInstallation& ide);

}  // namespace qel

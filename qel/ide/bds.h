// BDS and RAD Studio installations: one IDE with several personalities (Delphi for Win32,
// Win64 and OS X, C++Builder, Delphi for .NET, C#Builder). Compared with the stand-alone
// IDEs it decides its personalities from the registry and its compilers, names itself
// from the release table, takes its environment from the IDE's rsvars.bat, finds its
// projects folders under their translated names, clears the IDE's package cache when
// packages are registered, builds dual packages and .NET projects, and from release 5 on
// keeps its library paths per platform in the MSBuild file EnvOptions.proj (bds_paths.cpp).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "qel/help/help2.h"
#include "qel/ide/installations.h"

namespace qel {

class TQelMsBuildParser;

class TQelBDSInstallation : public TQelBorRADToolInstallation {
 public:
  TQelBDSInstallation(std::string configDataLocation, std::uint32_t rootKey, Platform& platform);
  ~TQelBDSInstallation() override;

  // ---- class-level operations ----
  TQelBorRADToolKind RadToolKind() const override { return TQelBorRADToolKind::brBorlandDevStudio; }
  int GetLatestUpdatePackForVersion(int version) const override { return LatestUpdatePackFor(version); }
  static int LatestUpdatePackFor(int version);
  std::string PackageSourceFileExtension() const override { return ".dpk"; }
  std::string ProjectSourceFileExtension() const override { return ".dpr"; }
  // The product name of the release (RAD Studio, Delphi, C#Builder); "Borland Developer
  // Studio" outside the release table.
  static std::string RadToolName(int IDEVersionNumber);
  // The documents folder and the IDE's projects folder in it, under its translated name.
  static std::string GetDefaultProjectsDirectory(const std::string& RootDir, int IDEVersionNumber, Platform& platform);
  static std::string GetCommonProjectsDirectory(const std::string& RootDir, int IDEVersionNumber, Platform& platform);
  // The variables that rsvars.bat sets, on top of the process environment (nothing before
  // release 5).
  static void GetRADStudioVars(const std::string& RootDir, int IDEVersionNumber, TStrings& Variables, Platform& platform);
  // ROOT\bin\rsvars.bat; EQelBorRADException before release 5.
  static std::string GetRADStudioVarsFileName(const std::string& RootDir, int IDEVersionNumber);
  // One "set NAME=VALUE" line of a batch file, %REFERENCES% expanded.
  static void InterpretSetVariable(const std::string& Line, TStrings& Variables);

  // ---- names ----
  std::string RadToolName() const override;
  std::string GetName() const override;
  bool GetValid() const override;

  // ---- environment and projects folders ----
  TStrings& GetEnvironmentVariables() override;
  std::string GetDefaultProjectsDir() override;
  std::string GetCommonProjectsDir() override;

  // The registration of Help 2 help with this IDE's own help collection.
  TQelHelp2Manager& GetHelp2Manager() { return *FHelp2Manager; }

  // ---- packages ----
  // Deletes the IDE's cached data of the package (release 3 on), with its lines; never raises.
  bool CleanPackageCache(const std::string& BinaryFileName);
  bool RegisterPackage(const std::string& BinaryFileName, const std::string& Description) override;
  using TQelBorRADToolInstallation::RegisterPackage;
  bool UnregisterPackage(const std::string& BinaryFileName) override;
  using TQelBorRADToolInstallation::UnregisterPackage;
  bool GetDualPackageInstallation() const { return FDualPackageInstallation; }
  // Builds Delphi packages for C++Builder too; EQelBorRADException without that personality.
  void SetDualPackageInstallation(bool Value);
  bool CompileDelphiPackage(const std::string& PackageName, const std::string& BPLPath, const std::string& DCPPath,
                            const std::string& ExtraOptions) override;
  using TQelBorRADToolInstallation::CompileDelphiPackage;
  bool CompileDelphiDotNetProject(const std::string& ProjectName, const std::string& OutputDir, TQelBDSPlatform PEFormat,
                                  const std::string& ExtraOptions);
  bool GetPdbCreate() const { return FPdbCreate; }
  void SetPdbCreate(bool value) { FPdbCreate = value; }

  // ---- the other compilers (created on first use; "X not found" without the tool) ----
  TQelDCC32& GetDCC64();
  TQelDCC32& GetDCCOSX32();
  TQelDCCIL& GetDCCIL();
  TQelBCC32& GetBCC64();
  // The Delphi compiler of any platform: DCC32, DCC64, DCCOSX32, or the compiler of a later
  // platform (dcclinux64.exe and the like), made with that platform's folders.
  TQelDCC32& GetDCCFor(TQelBDSPlatform platform);
  std::string GetMaxDelphiCLRVersion() { return GetDCCIL().GetMaxCLRVersion(); }
  void SetOutputCallback(TTextHandler CallbackMethod) override;

  // ---- paths (bds_paths.cpp) ----
  std::string GetLibFolderName(TQelBDSPlatform platform) override;
  std::string GetLibDebugFolderName(TQelBDSPlatform platform) override;
  std::string GetLibrarySearchPath(TQelBDSPlatform platform) override;
  std::string GetRawLibrarySearchPath(TQelBDSPlatform platform) override;
  void SetRawLibrarySearchPath(TQelBDSPlatform platform, const std::string& value) override;
  std::string GetLibraryBrowsingPath(TQelBDSPlatform platform) override;
  std::string GetRawLibraryBrowsingPath(TQelBDSPlatform platform) override;
  void SetRawLibraryBrowsingPath(TQelBDSPlatform platform, const std::string& value) override;
  std::string GetDebugDCUPath(TQelBDSPlatform platform) override;
  std::string GetRawDebugDCUPath(TQelBDSPlatform platform) override;
  void SetRawDebugDCUPath(TQelBDSPlatform platform, const std::string& value) override;
  std::string GetBPLOutputPath(TQelBDSPlatform platform) override;
  std::string GetDCPOutputPath(TQelBDSPlatform platform) override;
  std::string GetVclIncludeDir(TQelBDSPlatform platform) override;

  // The C++ paths: the registry, and from release 5 on EnvOptions.proj for all but the search path.
  std::string GetCppSearchPath(TQelBDSPlatform platform) { return cppPath(kCppSearch, platform, false); }
  std::string GetRawCppSearchPath(TQelBDSPlatform platform) { return cppPath(kCppSearch, platform, true); }
  void SetRawCppSearchPath(TQelBDSPlatform platform, const std::string& value) { setCppPath(kCppSearch, platform, value); }
  std::string GetCppBrowsingPath(TQelBDSPlatform platform) { return cppPath(kCppBrowsing, platform, false); }
  std::string GetRawCppBrowsingPath(TQelBDSPlatform platform) { return cppPath(kCppBrowsing, platform, true); }
  void SetRawCppBrowsingPath(TQelBDSPlatform platform, const std::string& value) { setCppPath(kCppBrowsing, platform, value); }
  std::string GetCppLibraryPath(TQelBDSPlatform platform) { return cppPath(kCppLibrary, platform, false); }
  std::string GetRawCppLibraryPath(TQelBDSPlatform platform) { return cppPath(kCppLibrary, platform, true); }
  void SetRawCppLibraryPath(TQelBDSPlatform platform, const std::string& value) { setCppPath(kCppLibrary, platform, value); }
  std::string GetCppIncludePath(TQelBDSPlatform platform) { return cppPath(kCppInclude, platform, false); }
  std::string GetRawCppIncludePath(TQelBDSPlatform platform) { return cppPath(kCppInclude, platform, true); }
  void SetRawCppIncludePath(TQelBDSPlatform platform, const std::string& value) { setCppPath(kCppInclude, platform, value); }
  bool AddToCppSearchPath(const std::string& Path, TQelBDSPlatform platform) { return addToCppPath(kCppSearch, Path, platform); }
  bool AddToCppBrowsingPath(const std::string& Path, TQelBDSPlatform platform) { return addToCppPath(kCppBrowsing, Path, platform); }
  bool AddToCppLibraryPath(const std::string& Path, TQelBDSPlatform platform) { return addToCppPath(kCppLibrary, Path, platform); }
  bool AddToCppIncludePath(const std::string& Path, TQelBDSPlatform platform) { return addToCppPath(kCppInclude, Path, platform); }
  bool RemoveFromCppSearchPath(const std::string& Path, TQelBDSPlatform platform) {
    return removeFromCppPath(kCppSearch, Path, platform);
  }
  bool RemoveFromCppBrowsingPath(const std::string& Path, TQelBDSPlatform platform) {
    return removeFromCppPath(kCppBrowsing, Path, platform);
  }
  bool RemoveFromCppLibraryPath(const std::string& Path, TQelBDSPlatform platform) {
    return removeFromCppPath(kCppLibrary, Path, platform);
  }
  bool RemoveFromCppIncludePath(const std::string& Path, TQelBDSPlatform platform) {
    return removeFromCppPath(kCppInclude, Path, platform);
  }

  // ---- the environment options file ----
  std::string GetMsBuildEnvOptionsFileName() const;
  std::string GetMsBuildEnvironmentFileName() const;
  // One option of EnvOptions.proj evaluated for the platform (or as written, with `raw`).
  std::string GetMsBuildEnvOption(const std::string& OptionName, TQelBDSPlatform platform, bool raw);
  // Writes one option: through a backup of the file, which is put back when the save fails.
  void SetMsBuildEnvOption(const std::string& OptionName, const std::string& Value, TQelBDSPlatform platform);
  static std::string GetBDSPlatformStr(TQelBDSPlatform platform);
  std::string GetCppPathsKeyName() const;

 private:
  // The C++ paths, by their registry value; the option name comes with it.
  enum CppPathKind { kCppSearch, kCppBrowsing, kCppLibrary, kCppInclude };
  std::string cppPathsSection(TQelBDSPlatform platform) const;
  std::string cppPath(CppPathKind kind, TQelBDSPlatform platform, bool raw);
  void setCppPath(CppPathKind kind, TQelBDSPlatform platform, const std::string& value);
  bool addToCppPath(CppPathKind kind, const std::string& path, TQelBDSPlatform platform);
  bool removeFromCppPath(CppPathKind kind, const std::string& path, TQelBDSPlatform platform);
  // A Delphi library path: its option in EnvOptions.proj of releases 5 to 7 and from 8 on,
  // and its registry value.
  struct DelphiPathKind {
    const char* option57;
    const char* option8;
    const char* registryValue;
  };
  static constexpr DelphiPathKind kSearchPathKind{"Win32LibraryPath", "DelphiLibraryPath", "Search Path"};
  static constexpr DelphiPathKind kBrowsingPathKind{"Win32BrowsingPath", "DelphiBrowsingPath", "Browsing Path"};
  static constexpr DelphiPathKind kDebugDCUPathKind{"Win32DebugDCUPath", "DelphiDebugDCUPath", "Debug DCU Path"};
  std::string delphiPath(const DelphiPathKind& kind, TQelBDSPlatform platform, bool raw);
  void setDelphiPath(const DelphiPathKind& kind, TQelBDSPlatform platform, const std::string& value);
  // The parser of EnvOptions.proj, initialised for the platform and parsed.
  std::unique_ptr<TQelMsBuildParser> parseEnvOptions(TQelBDSPlatform platform, bool forWriting);
  void checkMsBuild() const;
  void requireTool(TCommandLineTool tool, const char* exeName) const;
  // A compiler with the installation's settings and the given folders (or those of the
  // platform); `leading` goes before them to the constructor (a later platform's compiler
  // takes its executable and platform name there).
  template <class Compiler, class... Leading>
  std::unique_ptr<Compiler> makeCompiler(const std::string& dcpPath, const std::string& libFolder,
                                         const std::string& libDebugFolder, const std::string& objFolder,
                                         const Leading&... leading);
  template <class Compiler, class... Leading>
  std::unique_ptr<Compiler> makeCompiler(TQelBDSPlatform platform, const Leading&... leading);

  bool FDualPackageInstallation = false;
  std::unique_ptr<TQelHelp2Manager> FHelp2Manager;
  std::unique_ptr<TQelDCCIL> FDCCIL;
  std::unique_ptr<TQelDCC32> FDCC64;
  std::unique_ptr<TQelDCC32> FDCCOSX32;
  std::unique_ptr<TQelBCC32> FBCC64;
  std::array<std::unique_ptr<TQelDCC32>, kBDSPlatformCount> FLaterCompilers;  // by platform
  bool FPdbCreate = false;
  bool FEnvironmentFromScript = false;  // the rsvars.bat step of GetEnvironmentVariables is done
};

}  // namespace qel

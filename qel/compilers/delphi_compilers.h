// The Delphi command-line compilers (32- and 64-bit Windows, OS X, .NET). A wrapper
// compiles a package or project by assembling its option list in a fixed order (the
// installation's defaults, the options of the project's own option file, the output
// folders, the caller's options) and running the compiler in the project's folder with the
// project's ".cfg" file moved out of the way, so that only the assembled options count.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "qel/compilers/tool.h"

namespace qel {

// Options read from a project option file (".dproj", ".bdsproj" or ".dof").
struct TProjectOptions {
  bool UsePackages = false;     // built with run-time packages
  std::string UnitOutputDir;    // output folder of the compiled units
  std::string SearchPath;       // unit, include and resource search path
  std::string DynamicPackages;  // run-time packages to link against
  std::string SearchDcpPath;    // search path of compiled package files
  std::string Conditionals;     // conditional defines
  std::string Namespace;        // unit scope names
};

using TQelStringsGetterFunction = std::function<const TStrings&()>;

class TQelDCC32 : public TQelBorlandCommandLineTool {
 public:
  TQelDCC32(std::string ABinDirectory, bool ALongPathBug, float ADCCVersion, TQelCompilerSettingsFormat ACompilerSettingsFormat,
            bool ASupportsNoConfig, bool ASupportsPlatform, std::string ADCPSearchPath, std::string ALibrarySearchPath,
            std::string ALibraryDebugSearchPath, std::string ACppSearchPath, Platform& platform);

  std::string GetExeName() const override { return "dcc32.exe"; }
  // Appends the option list to the command line (path options in their final form).
  bool Execute(const std::string& commandLine) override;
  // The target platform, as MSBuild names it; PlatformName() is the same without an object.
  virtual std::string GetPlatform() const { return PlatformName(); }
  static std::string PlatformName() { return "Win32"; }
  // Rebuilds the option list with the installation's defaults.
  virtual void SetDefaultOptions(bool ADebug);

  // Each fills `options` from its kind of option file beside the project and returns true
  // when that file was found and read; a file that cannot be read raises.
  bool AddDProjOptions(const std::string& ProjectFileName, TProjectOptions& options);
  bool AddBDSProjOptions(const std::string& ProjectFileName, TProjectOptions& options);
  bool AddDOFOptions(const std::string& ProjectFileName, TProjectOptions& options);

  bool MakePackage(const std::string& PackageName, const std::string& BPLPath, const std::string& DCPPath,
                   const std::string& ExtraOptions, bool ADebug = false);
  bool MakeProject(const std::string& ProjectName, const std::string& OutputDir, const std::string& DcpSearchPath,
                   const std::string& ExtraOptions, bool ADebug = false);
  // The same with several extra options, each its own entry of the option list (so that a
  // map-file switch after a path option stays a switch of its own).
  bool MakePackage(const std::string& PackageName, const std::string& BPLPath, const std::string& DCPPath,
                   const std::vector<std::string>& ExtraOptions, bool ADebug = false);
  bool MakeProject(const std::string& ProjectName, const std::string& OutputDir, const std::string& DcpSearchPath,
                   const std::vector<std::string>& ExtraOptions, bool ADebug = false);

  // The configuration a ".dproj" is evaluated for (its global property Config); the
  // project's own default when empty.
  const std::string& GetBuildConfiguration() const { return FBuildConfiguration; }
  void SetBuildConfiguration(std::string configuration) { FBuildConfiguration = std::move(configuration); }

  const std::string& GetDCPSearchPath() const { return FDCPSearchPath; }
  const std::string& GetLibrarySearchPath() const { return FLibrarySearchPath; }
  const std::string& GetLibraryDebugSearchPath() const { return FLibraryDebugSearchPath; }
  const std::string& GetCppSearchPath() const { return FCppSearchPath; }
  bool GetSupportsNoConfig() const { return FSupportsNoConfig; }
  bool GetSupportsPlatform() const { return FSupportsPlatform; }
  float GetDCCVersion() const { return FDCCVersion; }
  // The option that names the unit output folder: "NU" from compiler version 24 on, "N" before.
  std::string UnitOutputOptionName() const { return FDCCVersion >= 24.0f ? "NU" : "N"; }
  const TQelStringsGetterFunction& GetOnEnvironmentVariables() const { return FOnEnvironmentVariables; }
  void SetOnEnvironmentVariables(TQelStringsGetterFunction getter) { FOnEnvironmentVariables = std::move(getter); }

  // The options as the command line will hold them, each without its leading blank.
  std::vector<std::string> CommandLineOptions() const;

 protected:
  // Appends the options of the project's option file (the first of ".dproj", ".bdsproj"
  // and ".dof" that is there and fits the IDE).
  void AddProjectOptions(const std::string& ProjectFileName, const std::string& DCPPath);
  bool Compile(const std::string& ProjectFileName);
  // Runs `build` in the project's folder with the ".cfg" file beside the project moved
  // aside when `moveConfigAside`; both are put back on every path out.
  bool inProjectFolder(const std::string& projectFileName, bool moveConfigAside, const std::function<bool()>& build);
  // One compile: the defaults, the project's options, the output options and the extra
  // ones, run in the project's folder.
  struct BuildRequest {
    const std::string& fileName;
    const std::string& dcpPath;
    std::vector<std::pair<std::string, std::string>> outputOptions;
    const std::string& outputFolder;
    std::vector<std::string> extraOptions;
    bool debug;
    bool moveConfigAside;
    bool checkOutputs = true;  // a run that exits 0 must have written the files the output options name
  };
  bool build(const BuildRequest& request);

 private:
  // How many characters of the option are its prefix when it is a path option; 0 otherwise.
  std::size_t pathOptionPrefixLength(const std::string& option) const;
  std::string pathOptionText(const std::string& option, std::size_t prefixLength, const std::string& currentFolder) const;
  std::vector<std::string> namedOutputs(const BuildRequest& request);
  std::vector<std::string> expectedOutputs(const BuildRequest& request);
  bool outputsMade(const BuildRequest& request, TFileTime start);

  std::string FDCPSearchPath;
  std::string FLibrarySearchPath;
  std::string FLibraryDebugSearchPath;
  std::string FCppSearchPath;
  TQelStringsGetterFunction FOnEnvironmentVariables;
  std::string FBuildConfiguration;
  bool FSupportsNoConfig;
  bool FSupportsPlatform;
  float FDCCVersion;
};

class TQelDCC64 : public TQelDCC32 {
 public:
  using TQelDCC32::TQelDCC32;
  std::string GetExeName() const override { return "dcc64.exe"; }
  std::string GetPlatform() const override { return PlatformName(); }
  static std::string PlatformName() { return "Win64"; }
};

class TQelDCCOSX32 : public TQelDCC32 {
 public:
  using TQelDCC32::TQelDCC32;
  std::string GetExeName() const override { return "dccosx.exe"; }
  std::string GetPlatform() const override { return PlatformName(); }
  static std::string PlatformName() { return "OSX32"; }
};

// The Delphi compilers of the platforms after OSX32 (dcclinux64.exe, dccaarm64.exe and the
// others): one class, named by its executable and its platform.
class TQelDCCPlatform : public TQelDCC32 {
 public:
  template <class... Args>
  TQelDCCPlatform(std::string exeName, std::string platformName, Args&&... args)
      : TQelDCC32(std::forward<Args>(args)...), FExeName(std::move(exeName)), FPlatformName(std::move(platformName)) {}
  std::string GetExeName() const override { return FExeName; }
  std::string GetPlatform() const override { return FPlatformName; }

 private:
  std::string FExeName;
  std::string FPlatformName;
};

class TQelDCCIL : public TQelDCC32 {
 public:
  TQelDCCIL(std::string ABinDirectory, bool ALongPathBug, float ADCCVersion, TQelCompilerSettingsFormat ACompilerSettingsFormat,
            bool ASupportsNoConfig, bool ASupportsPlatform, std::string ADCPSearchPath, std::string ALibrarySearchPath,
            std::string ALibraryDebugSearchPath, std::string ACppSearchPath, Platform& platform);

  std::string GetExeName() const override { return "dccil.exe"; }
  // Only the library folders: the .NET compiler takes no configuration switch.
  void SetDefaultOptions(bool ADebug) override;
  // Hides the other compilers' form: the .NET compiler has no compiled-package path.
  bool MakeProject(const std::string& ProjectName, const std::string& OutputDir, const std::string& ExtraOptions,
                   bool ADebug = false);
  // The newest CLR version the compiler supports, from its own help text ("v1.1.4322"
  // when it names none); read once.
  std::string GetMaxCLRVersion();

 private:
  std::string FMaxCLRVersion;
};

}  // namespace qel

// The paths of BDS and RAD Studio installations. From release 5 on the IDE keeps its
// library paths and output folders per target platform in EnvOptions.proj, an MSBuild file
// in the user's application-data folder; the registry is written as well, per platform
// from release 9 on. Nothing is cached: every getter reads the file again.
#include "qel/core/format.h"
#include "qel/core/paths.h"
#include "qel/core/scope_exit.h"
#include "qel/core/text.h"
#include "qel/core/xml.h"
#include "qel/ide/bds.h"
#include "qel/msbuild/parser.h"
#include "qel/platform/environment.h"
#include "qel/resources/ide.h"

namespace qel {

namespace {

constexpr const char* kLibrary = "Library";

// The C++ settings by kind: registry value, option (none for the search path).
struct CppSetting {
  const char* registryValue;
  const char* option;
};
constexpr CppSetting kCppSettings[] = {
    {"SearchPath", nullptr},
    {"BrowsingPath", "CBuilderBrowsingPath"},
    {"LibraryPath", "CBuilderLibraryPath"},
    {"IncludePath", "CBuilderIncludePath"},
};

// The condition of a property group that holds one platform's values, as the IDE writes it.
std::string platformCondition(const std::string& platform) { return "'$(Platform)'=='" + platform + "'"; }

bool selectsPlatform(TQelSimpleXMLElem& group, const std::string& platform) {
  std::string condition = group.GetProperties().Value("Condition");
  std::erase(condition, ' ');
  return SameText(condition, platformCondition(platform));
}

// The property group of the platform, made after the last property group when the file has
// none, so that a value written for one platform applies to that platform only.
TQelSimpleXMLElem& platformGroup(TQelSimpleXMLElem& project, const std::string& platform) {
  TQelSimpleXMLElems& children = project.GetItems();
  int lastGroup = -1;
  for (int i = 0; i < children.GetCount(); ++i) {
    TQelSimpleXMLElem& child = children[i];
    if (!child.IsClassic() || child.GetName() != "PropertyGroup") continue;
    if (selectsPlatform(child, platform)) return child;
    lastGroup = i;
  }
  TQelSimpleXMLElem& group = children.Insert(lastGroup + 1, "PropertyGroup");
  group.GetProperties().Add("Condition", platformCondition(platform));
  return group;
}

}  // namespace

// ---- names of things ----

std::string TQelBDSInstallation::GetBDSPlatformStr(TQelBDSPlatform platform) { return PlatformName(platform); }

std::string TQelBDSInstallation::GetCppPathsKeyName() const { return GetIDEVersionNumber() < 5 ? "CppPaths" : "C++\\Paths"; }

std::string TQelBDSInstallation::GetMsBuildEnvOptionsFileName() const {
  const int n = GetIDEVersionNumber();
  if (n < 5) throw EQelBorRADException(RsMsBuildNotSupported);
  std::string appData;
  if (GetRootKey() == TRootKey::rkCurrentUser) {
    appData = GetAppdataFolder(GetPlatform().GetShellFolders());
  } else {
    appData = RegReadString(GetPlatform().GetRegistry(), GetRootKey(),
                            "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "AppData");
  }
  const char* pattern = n >= 8   ? "%sEmbarcadero\\BDS\\%d.0\\EnvOptions.proj"
                        : n >= 6 ? "%sCodeGear\\BDS\\%d.0\\EnvOptions.proj"
                                 : "%sBorland\\BDS\\%d.0\\EnvOptions.proj";
  return Format(pattern, {PathAddSeparator(appData), n});
}

std::string TQelBDSInstallation::GetMsBuildEnvironmentFileName() const {
  return ExtractFilePath(GetMsBuildEnvOptionsFileName()) + "environment.proj";
}

// ---- the environment options file ----

void TQelBDSInstallation::checkMsBuild() const {
  const int n = GetIDEVersionNumber();
  if (n < 5) throw EQelBorRADException(Format(RsERsVars, {RadToolName(n), n, RsMsBuildNotSupported}));
}

std::unique_ptr<TQelMsBuildParser> TQelBDSInstallation::parseEnvOptions(TQelBDSPlatform platform, bool forWriting) {
  checkMsBuild();
  const std::string fileName = GetMsBuildEnvOptionsFileName();
  std::vector<std::string> imports;
  const std::string environment = GetMsBuildEnvironmentFileName();
  if (!forWriting && GetPlatform().GetFileSystem().FileExists(environment)) imports.push_back(environment);
  auto parser = std::make_unique<TQelMsBuildParser>(fileName, imports, GetPlatform());
  parser->Init();
  // The installation's variables (the process's, rsvars.bat's and its own) stand in the
  // environment for reading and writing alike: merged into the process's only, $(BDS) would
  // be empty wherever the IDE's environment file is missing, and every path with it wrong.
  TQelMsBuildProperties& properties = parser->GetProperties();
  properties.GetEnvironmentProperties().Assign(GetEnvironmentVariables());
  // Release 8 has one platform but its file uses $(Platform) in its paths: it is read for Win32.
  if (GetSupportsPlatform()) properties.GetGlobalProperties().SetValue("Platform", GetBDSPlatformStr(platform));
  else if (GetIDEVersionNumber() == 8) properties.GetGlobalProperties().SetValue("Platform", "Win32");
  parser->Parse();
  return parser;
}

std::string TQelBDSInstallation::GetMsBuildEnvOption(const std::string& OptionName, TQelBDSPlatform platform, bool raw) {
  const std::unique_ptr<TQelMsBuildParser> parser = parseEnvOptions(platform, false);
  return raw ? parser->GetProperties().GetRawValue(OptionName) : parser->GetPropertyValue(OptionName);
}

void TQelBDSInstallation::SetMsBuildEnvOption(const std::string& OptionName, const std::string& Value,
                                              TQelBDSPlatform platform) {
  const std::unique_ptr<TQelMsBuildParser> parser = parseEnvOptions(platform, true);
  TQelMsBuildProperties& properties = parser->GetProperties();
  const int index = properties.IndexOfName(OptionName);
  const bool hasElement = index >= 0 && dynamic_cast<TQelSimpleXMLElem*>(properties.GetObject(index)) != nullptr;
  if (!hasElement && GetSupportsPlatform())
    platformGroup(parser->GetXml().GetRoot(), GetBDSPlatformStr(platform)).GetItems().Add(OptionName, Value);
  else
    properties.SetRawValue(OptionName, Value);

  // The backup is a copy: the file itself is replaced only once its new content is
  // complete, keeping its permissions and links, and is never missing for the IDE.
  FileSystem& files = GetPlatform().GetFileSystem();
  const std::string fileName = GetMsBuildEnvOptionsFileName();
  const std::string backup = fileName + ".bak";
  files.FileDelete(backup);
  if (!files.FileCopy(fileName, backup, true))
    throw EQelBorRADException(Format(RsEEnvOptionsNotRenamed, {fileName, backup}));
  ScopeExit removeBackup([&] { files.FileDelete(backup); });
  parser->Save();
}

// ---- Delphi paths ----

std::string TQelBDSInstallation::delphiPath(const DelphiPathKind& kind, TQelBDSPlatform platform, bool raw) {
  CheckPlatform(platform);
  const int n = GetIDEVersionNumber();
  if (n >= 8) return GetMsBuildEnvOption(kind.option8, platform, raw);
  if (n >= 5) return GetMsBuildEnvOption(kind.option57, platform, raw);
  return GetConfigData().ReadString(kLibrary, kind.registryValue, "");
}

void TQelBDSInstallation::setDelphiPath(const DelphiPathKind& kind, TQelBDSPlatform platform, const std::string& value) {
  CheckPlatform(platform);
  const int n = GetIDEVersionNumber();
  if (n >= 9) {
    GetConfigData().WriteString(std::string(kLibrary) + "\\" + GetBDSPlatformStr(platform), kind.registryValue, value);
    SetMsBuildEnvOption(kind.option8, value, platform);
    return;
  }
  GetConfigData().WriteString(kLibrary, kind.registryValue, value);
  if (n >= 8) SetMsBuildEnvOption(kind.option8, value, platform);
  else if (n >= 5) SetMsBuildEnvOption(kind.option57, value, platform);
}

std::string TQelBDSInstallation::GetLibrarySearchPath(TQelBDSPlatform platform) {
  if (GetIDEVersionNumber() < 5) return TQelBorRADToolInstallation::GetLibrarySearchPath(platform);
  return delphiPath(kSearchPathKind, platform, false);
}
std::string TQelBDSInstallation::GetRawLibrarySearchPath(TQelBDSPlatform platform) {
  if (GetIDEVersionNumber() < 5) return TQelBorRADToolInstallation::GetRawLibrarySearchPath(platform);
  return delphiPath(kSearchPathKind, platform, true);
}
void TQelBDSInstallation::SetRawLibrarySearchPath(TQelBDSPlatform platform, const std::string& value) {
  setDelphiPath(kSearchPathKind, platform, value);
}
std::string TQelBDSInstallation::GetLibraryBrowsingPath(TQelBDSPlatform platform) {
  if (GetIDEVersionNumber() < 5) return TQelBorRADToolInstallation::GetLibraryBrowsingPath(platform);
  return delphiPath(kBrowsingPathKind, platform, false);
}
std::string TQelBDSInstallation::GetRawLibraryBrowsingPath(TQelBDSPlatform platform) {
  if (GetIDEVersionNumber() < 5) return TQelBorRADToolInstallation::GetRawLibraryBrowsingPath(platform);
  return delphiPath(kBrowsingPathKind, platform, true);
}
void TQelBDSInstallation::SetRawLibraryBrowsingPath(TQelBDSPlatform platform, const std::string& value) {
  setDelphiPath(kBrowsingPathKind, platform, value);
}
// Before release 5 the debug DCU path is in the Library section too, not in Debugging.
std::string TQelBDSInstallation::GetDebugDCUPath(TQelBDSPlatform platform) {
  return delphiPath(kDebugDCUPathKind, platform, false);
}
std::string TQelBDSInstallation::GetRawDebugDCUPath(TQelBDSPlatform platform) {
  return delphiPath(kDebugDCUPathKind, platform, true);
}
void TQelBDSInstallation::SetRawDebugDCUPath(TQelBDSPlatform platform, const std::string& value) {
  setDelphiPath(kDebugDCUPathKind, platform, value);
}

std::string TQelBDSInstallation::GetDCPOutputPath(TQelBDSPlatform platform) {
  CheckPlatform(platform);
  const int n = GetIDEVersionNumber();
  if (n <= 2) return PathAddSeparator(GetRootDir()) + "lib";
  if (n <= 4) return TQelBorRADToolInstallation::GetDCPOutputPath(platform);
  return GetMsBuildEnvOption(n >= 8 ? "DelphiDCPOutput" : "Win32DCPOutput", platform, false);
}

std::string TQelBDSInstallation::GetBPLOutputPath(TQelBDSPlatform platform) {
  CheckPlatform(platform);
  const int n = GetIDEVersionNumber();
  if (n <= 2) return PathAddSeparator(GetDefaultProjectsDir()) + "bpl";
  if (n <= 4) return TQelBorRADToolInstallation::GetBPLOutputPath(platform);
  const std::string cppOutput = GetMsBuildEnvOption("CBuilderBPLOutputPath", platform, false);
  if (!cppOutput.empty()) return cppOutput;
  return GetMsBuildEnvOption(n >= 8 ? "DelphiDLLOutputPath" : "Win32DLLOutputPath", platform, false);
}

std::string TQelBDSInstallation::GetLibFolderName(TQelBDSPlatform platform) {
  if (GetIDEVersionNumber() < 8) return TQelBorRADToolInstallation::GetLibFolderName(platform);
  CheckPlatform(platform);
  return PathAddSeparator(GetRootDir()) + "lib\\" + GetBDSPlatformStr(platform) + "\\release\\";
}

std::string TQelBDSInstallation::GetLibDebugFolderName(TQelBDSPlatform platform) {
  if (GetIDEVersionNumber() < 8) return TQelBorRADToolInstallation::GetLibDebugFolderName(platform);
  CheckPlatform(platform);
  return PathAddSeparator(GetRootDir()) + "lib\\" + GetBDSPlatformStr(platform) + "\\debug\\";
}

std::string TQelBDSInstallation::GetVclIncludeDir(TQelBDSPlatform platform) {
  CheckCBuilderPlatform(platform);
  if (GetIDEVersionNumber() <= 7) return TQelBorRADToolInstallation::GetVclIncludeDir(platform);
  CheckPlatform(platform);
  const std::string folder = GetMsBuildEnvOption("DelphiHPPOutputPath", platform, false);
  return folder.empty() ? SubstitutePath("$(BDSCOMMONDIR)\\hpp") : folder;
}

// ---- C++ paths ----

// The registry section of the C++ paths for a platform: the shared one for Win32, Win64 and
// OSX32, and one of its own below it for each later one (Win64x), whose values would
// otherwise replace Win32's.
std::string TQelBDSInstallation::cppPathsSection(TQelBDSPlatform platform) const {
  if (platform <= TQelBDSPlatform::bpOSX32) return GetCppPathsKeyName();
  return GetCppPathsKeyName() + "\\" + GetBDSPlatformStr(platform);
}

std::string TQelBDSInstallation::cppPath(CppPathKind kind, TQelBDSPlatform platform, bool raw) {
  CheckCBuilderPlatform(platform);
  const CppSetting& setting = kCppSettings[kind];
  if (GetIDEVersionNumber() >= 5 && setting.option) return GetMsBuildEnvOption(setting.option, platform, raw);
  return GetConfigData().ReadString(cppPathsSection(platform), setting.registryValue, "");
}

void TQelBDSInstallation::setCppPath(CppPathKind kind, TQelBDSPlatform platform, const std::string& value) {
  CheckCBuilderPlatform(platform);
  const CppSetting& setting = kCppSettings[kind];
  const bool msBuild = GetIDEVersionNumber() >= 5;
  if (kind == kCppInclude && !msBuild) return;
  GetConfigData().WriteString(cppPathsSection(platform), setting.registryValue, value);
  if (msBuild && setting.option) SetMsBuildEnvOption(setting.option, value, platform);
}

bool TQelBDSInstallation::addToCppPath(CppPathKind kind, const std::string& path, TQelBDSPlatform platform) {
  CheckCBuilderPlatform(platform);
  if (path.empty()) return false;
  if ((kind == kCppLibrary || kind == kCppInclude) && GetIDEVersionNumber() < 5) return false;
  std::string value = cppPath(kind, platform, true);
  IncludeInPath(value, path);
  setCppPath(kind, platform, value);
  return true;
}

bool TQelBDSInstallation::removeFromCppPath(CppPathKind kind, const std::string& path, TQelBDSPlatform platform) {
  CheckCBuilderPlatform(platform);
  if (path.empty()) return false;
  if ((kind == kCppLibrary || kind == kCppInclude) && GetIDEVersionNumber() < 5) return false;
  std::string value = cppPath(kind, platform, true);
  const bool removed = RemoveFromPath(value, path);
  setCppPath(kind, platform, value);
  return removed;
}

}  // namespace qel

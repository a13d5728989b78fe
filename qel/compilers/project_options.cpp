// The three generations of project option files, read for the Delphi compilers: MSBuild
// ".dproj" files evaluated for the compiler's platform, XML ".bdsproj" files, INI ".dof"
// files.
#include "qel/compilers/delphi_compilers.h"
#include "qel/core/inifile.h"
#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/core/textfile.h"
#include "qel/core/xml.h"
#include "qel/msbuild/parser.h"

namespace qel {

namespace {

bool isDelphiPersonality(const std::string& personality) {
  return StrHasPrefix(personality, "Delphi.Personality") || SameText(personality, "DelphiDotNet.Personality");
}

// A directory entry of a ".bdsproj", by its name.
void storeDirectoryEntry(TProjectOptions& options, std::string_view name, const std::string& value) {
  // An entry with another name is ignored, and if a name occurs twice the later value replaces the
  // earlier one.
  if (SameText(name, "UnitOutputDir")) options.UnitOutputDir = value;
  else if (SameText(name, "SearchPath")) options.SearchPath = value;
  else if (SameText(name, "Conditionals")) options.Conditionals = value;
  else if (SameText(name, "Packages")) options.DynamicPackages = value;
  // The IDE writes an empty value for a switch never set; that is no.
  else if (SameText(name, "UsePackages")) options.UsePackages = !Trim(value).empty() && StrToBoolean(value);
}

// A null parent gives null, so lookups can be nested and the caller tests only the final result.
TQelSimpleXMLElem* findChild(TQelSimpleXMLElem* element, std::string_view name) {
  return element ? element->GetItems().Find(name) : nullptr;
}

}  // namespace

bool TQelDCC32::AddDProjOptions(const std::string& ProjectFileName, TProjectOptions& options) {
  const std::string fileName = ChangeFileExt(ProjectFileName, ".dproj");
  if (GetCompilerSettingsFormat() != TQelCompilerSettingsFormat::csfMsBuild ||
      !platformServices().GetFileSystem().FileExists(fileName))
    return false;
  TQelMsBuildParser parser(fileName, {}, platformServices());
  parser.Init();
  TQelMsBuildProperties& properties = parser.GetProperties();
  if (FSupportsPlatform) properties.GetGlobalProperties().SetValue("Platform", GetPlatform());
  if (!FBuildConfiguration.empty()) properties.GetGlobalProperties().SetValue("Config", FBuildConfiguration);
  if (FOnEnvironmentVariables) properties.GetEnvironmentProperties().Assign(FOnEnvironmentVariables());
  parser.Parse();
  const TQelSimpleXMLElem* personality = findChild(parser.GetProjectExtensions(), "Borland.Personality");
  if (!personality || !isDelphiPersonality(std::string(personality->GetValue()))) {
    // Another personality's options are not the compiler's: the project is built without them.
    platformServices().Note("skipped the options of " + fileName + ": its Borland.Personality is not Delphi's" +
                            (personality ? std::string(" (") + std::string(personality->GetValue()) + ")" : std::string(" (none)")));
    return true;
  }
  options.UnitOutputDir = parser.GetPropertyValue("DCC_DcuOutput");
  options.SearchPath = parser.GetPropertyValue("DCC_UnitSearchPath");
  options.Conditionals = parser.GetPropertyValue("DCC_Define");
  options.DynamicPackages = parser.GetPropertyValue("DCC_UsePackage");
  options.UsePackages = !options.DynamicPackages.empty();
  options.Namespace = parser.GetPropertyValue("DCC_Namespace");
  return true;
}

// Works in two steps: PersonalityInfo names the personality, and the element of that name under
// the root holds the directories. Unlike the .dproj reader it does not look at the settings
// format, so the file's existence alone decides the result.
bool TQelDCC32::AddBDSProjOptions(const std::string& ProjectFileName, TProjectOptions& options) {
  const std::string fileName = ChangeFileExt(ProjectFileName, ".bdsproj");
  FileSystem& files = platformServices().GetFileSystem();
  if (!files.FileExists(fileName)) return false;
  TQelSimpleXML xml;
  TQelSimpleXMLOptions xmlOptions = xml.GetOptions();
  // With automatic creation off, a lookup that misses gives null, which the null tests below
  // depend on.
  xmlOptions.Exclude(TQelSimpleXMLOption::sxoAutoCreate);
  xml.SetOptions(xmlOptions);
  xml.SetFileName(fileName);
  xml.LoadFromBytes(files.ReadFile(fileName));
  TQelSimpleXMLElem& root = xml.GetRoot();

  std::string personality;
  // The outer Option element holds inner ones of the same name. The first inner one whose Name
  // attribute is Personality supplies the value.
  if (TQelSimpleXMLElem* info = findChild(findChild(&root, "PersonalityInfo"), "Option"))
    for (const auto& option : info->GetItems())
      if (option->IsClassic() && SameText(option->GetName(), "Option") &&
          SameText(option->GetProperties().Value("Name"), "Personality")) {
        personality = option->GetValue();
        break;
      }
  // Without a personality there is no section to look in; the file still counts as found.
  if (personality.empty()) return true;
  // Directories is nested in the same way, an outer element around entries of the same name. An
  // entry without a Name attribute is skipped.
  if (TQelSimpleXMLElem* directories = findChild(findChild(&root, personality), "Directories"))
    for (const auto& entry : directories->GetItems())
      if (entry->IsClassic() && SameText(entry->GetName(), "Directories"))
        if (const TQelSimpleXMLProp* name = entry->GetProperties().ItemNamed("Name"))
          storeDirectoryEntry(options, name->GetValue(), std::string(entry->GetValue()));
  return true;
}

// Returns false only when there is no .dof file; keys missing from an existing one become empty
// strings.
bool TQelDCC32::AddDOFOptions(const std::string& ProjectFileName, TProjectOptions& options) {
  const std::string fileName = ChangeFileExt(ProjectFileName, ".dof");
  FileSystem& files = platformServices().GetFileSystem();
  if (!files.FileExists(fileName)) return false;
  TMemIniFile ini("");
  // The bytes come through the platform's file system, so a simulated machine serves this reader
  // too, and they are decoded before the ini parser sees them.
  ini.SetText(DecodeText(files.ReadFile(fileName)));
  options.UnitOutputDir = ini.ReadString("Directories", "UnitOutputDir", "");
  options.SearchPath = ini.ReadString("Directories", "SearchPath", "");
  options.Conditionals = ini.ReadString("Directories", "Conditionals", "");
  // The IDEs write the package list and the "build with run-time packages" switch the
  // user sets under [Directories]; [Linker] and [Compiler] PackageNoLink are read where a
  // file has nothing there (PackageNoLink=1 stands in every file, whatever the user chose).
  options.DynamicPackages = ini.ReadString("Linker", "Packages", "");
  if (options.DynamicPackages.empty()) options.DynamicPackages = ini.ReadString("Directories", "Packages", "");
  // The key's presence decides, not its value: UsePackages=0 gives false even beside
  // PackageNoLink=1. In either place only the exact text 1 means yes.
  options.UsePackages = ini.ValueExists("Directories", "UsePackages")
                            ? ini.ReadString("Directories", "UsePackages", "") == "1"
                            : ini.ReadString("Compiler", "PackageNoLink", "") == "1";
  return true;
}

}  // namespace qel

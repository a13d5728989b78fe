#include "tools/qeldev/ide_commands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <memory>

#include "qel/core/convert.h"
#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/ide/bds.h"
#include "qel/ide/ideconfig.h"
#include "qel/ide/installations.h"
#include "tools/qeldev/path_kinds.h"
#include "tools/qeldev/suite_commands.h"

namespace qeldev {

namespace {

using nlohmann::json;
using qel::TQelBDSPlatform;
using qel::TQelBorRADToolInstallation;

std::string kindName(qel::TQelBorRADToolKind kind) {
  switch (kind) {
    case qel::TQelBorRADToolKind::brDelphi: return "delphi";
    case qel::TQelBorRADToolKind::brCppBuilder: return "cppbuilder";
    case qel::TQelBorRADToolKind::brBorlandDevStudio: return "bds";
  }
  // Reached only by a value outside the three enumerators, which then shows as an empty kind.
  return "";
}

// Used by both list and show, so a member added here appears in the JSON of both. The index is the
// position in the session's list of installations.
json installationJson(int index, TQelBorRADToolInstallation& ide) {
  json personalities = json::array();
  for (qel::TQelBorPersonality personality : ide.GetPersonalities()) personalities.push_back(qel::PersonalityName(personality));
  // "ides" is an array in either case, with one name when there is no 64-bit IDE and two
  // otherwise, so show can loop over it without asking.
  return {{"index", index},
          {"kind", kindName(ide.RadToolKind())},
          {"versionCode", ide.GetIDEVersionNumberStr()},
          {"versionNumber", ide.GetIDEVersionNumber()},
          {"packageVersionNumber", ide.GetPackageVersionNumber()},
          {"name", ide.GetName()},
          {"edition", ide.GetEditionAsText()},
          {"description", ide.GetDescription()},
          {"rootDir", ide.GetRootDir()},
          {"binFolder", ide.GetBinFolderName()},
          {"installedUpdatePack", ide.GetInstalledUpdatePack()},
          {"latestUpdatePack", ide.GetLatestUpdatePack()},
          {"updateNeeded", ide.GetUpdateNeeded()},
          {"personalities", personalities},
          {"ides", ide.GetIde64ExeFileName().empty() ? json{ide.GetIdeExeFileName()}
                                                     : json{ide.GetIdeExeFileName(), ide.GetIde64ExeFileName()}},
          {"valid", ide.GetValid()}};
}

// "1" when no later update pack is known; "0 of 4 !" when a later one is there to install.
std::string updatePackText(TQelBorRADToolInstallation& ide) {
  const std::string installed = std::to_string(ide.GetInstalledUpdatePack());
  if (ide.GetLatestUpdatePack() == 0) return installed;
  // With pack 4 installed, 4 the latest and no update needed this gives "4 of 4"; the mark depends
  // on GetUpdateNeeded alone, not on comparing the two numbers here.
  return installed + " of " + std::to_string(ide.GetLatestUpdatePack()) + (ide.GetUpdateNeeded() ? " !" : "");
}

int list(const GlobalOptions& options) {
  MachineSession session(options);
  const qel::TQelBorRADToolInstallations& installations = session.GetInstallations();
  json out = json::array();
  for (int i = 0; i < installations.GetCount(); ++i) out.push_back(installationJson(i, installations[i]));
  // The message for no installations belongs to the text form only; the JSON value is then an
  // empty array.
  options.output.Print(out, [&](std::ostream& text) {
    if (installations.GetCount() == 0) {
      text << "no IDE installations on " << session.GetDescription() << "\n";
      return;
    }
    // The IDEs come last, after the widest root folder.
    std::size_t rootWidth = std::string("root folder").size();
    for (int i = 0; i < installations.GetCount(); ++i) rootWidth = std::max(rootWidth, installations[i].GetRootDir().size());
    // Two more than the widest folder, so a gap always remains before the last column: a longest
    // root of 40 characters gives a column of 42. The heading's own 11 characters set the minimum
    // at 13.
    const int rootColumn = static_cast<int>(rootWidth) + 2;
    text << std::left << std::setw(3) << "#" << std::setw(6) << "code" << std::setw(22) << "name" << std::setw(16)
         << "edition" << std::setw(14) << "update pack" << std::setw(rootColumn) << "root folder" << "IDEs\n";
    for (int i = 0; i < installations.GetCount(); ++i) {
      TQelBorRADToolInstallation& ide = installations[i];
      text << std::left << std::setw(3) << i << std::setw(6) << ide.GetIDEVersionNumberStr() << std::setw(22)
           << ide.GetName() << std::setw(16) << ide.GetEditionAsText() << std::setw(14) << updatePackText(ide)
           << std::setw(rootColumn) << ide.GetRootDir() << (ide.GetIde64ExeFileName().empty() ? "32-bit" : "32-bit, 64-bit")
           << "\n";
    }
  });
  return kSuccess;
}

int show(const GlobalOptions& options, const std::string& which) {
  MachineSession session(options);
  TQelBorRADToolInstallation& ide = session.FindInstallation(which);
  int index = 0;
  while (&session.GetInstallations()[index] != &ide) ++index;
  json out = installationJson(index, ide);
  out["configKey"] = ide.GetConfigDataLocation();
  out["ideExe"] = ide.GetIdeExeFileName();
  out["ideExeBuildNumber"] = ide.GetIdeExeBuildNumber();
  json tools = json::array();
  for (qel::TCommandLineTool tool : ide.GetCommandLineTools())
    tools.push_back(qel::CommandLineToolExeNames[static_cast<int>(tool)]);
  // The compilers of the later platforms are outside the fixed set of tools.
  const std::vector<TQelBDSPlatform> supported = SupportedPlatforms(ide);
  json platforms = json::array();
  for (TQelBDSPlatform platform : supported) {
    platforms.push_back(qel::PlatformName(platform));
    if (platform <= TQelBDSPlatform::bpOSX32) continue;
    for (const char* exe : {qel::DelphiCompilerExeName(platform), qel::CppCompilerExeName(platform)})
      if (*exe && session.GetFileSystem().FileExists(ide.GetBinFolderName() + exe)) tools.push_back(exe);
  }
  out["commandLineTools"] = tools;
  out["platforms"] = platforms;
  json variables = json::object();
  qel::TStrings& environment = ide.GetEnvironmentVariables();
  for (const char* name : {"DELPHI", "BCB", "BDS", "BDSCOMMONDIR"})
    if (environment.IndexOfName(name) >= 0) variables[name] = environment.GetValue(name);
  if (ide.GetConfigData().SectionExists("Environment Variables")) {
    qel::TStringList names;
    ide.GetConfigData().ReadSection("Environment Variables", names);
    for (int i = 0; i < names.GetCount(); ++i) variables[names[i]] = environment.GetValue(names[i]);
  }
  out["environmentVariables"] = variables;
  json paths = json::object();
  for (TQelBDSPlatform platform : supported) {
    json perPlatform = json::object();
    for (const PathKind& kind : PathKinds())
      if (KeepsPathKind(ide, kind, platform))
        perPlatform[kind.name] = {{"raw", kind.raw(ide, platform)}, {"expanded", kind.expanded(ide, platform)}};
    paths[qel::PlatformName(platform)] = perPlatform;
  }
  out["paths"] = paths;
  out["toolsMenuEntries"] = ide.GetIdeTools().GetCount();
  out["paletteTabs"] = ide.GetPalette().GetTabNameCount();
  options.output.Print(out, [&](std::ostream& text) {
    for (const char* key : {"description", "kind", "versionCode", "versionNumber", "packageVersionNumber", "edition", "rootDir",
                            "binFolder", "ideExe", "ideExeBuildNumber", "configKey", "installedUpdatePack", "latestUpdatePack"})
      text << std::left << std::setw(22) << key << (out[key].is_string() ? out[key].get<std::string>() : out[key].dump()) << "\n";
    text << std::setw(22) << "personalities";
    for (const auto& personality : out["personalities"]) text << personality.get<std::string>() << " ";
    text << "\n" << std::setw(22) << "IDEs";
    for (const auto& exe : out["ides"]) text << exe.get<std::string>() << " ";
    text << "\n" << std::setw(22) << "platforms";
    for (const auto& platform : platforms) text << platform.get<std::string>() << " ";
    text << "\n" << std::setw(22) << "command-line tools";
    for (const auto& tool : tools) text << tool.get<std::string>() << " ";
    text << "\n" << std::setw(22) << "tools menu entries" << out["toolsMenuEntries"].dump() << "\n";
    text << std::setw(22) << "palette tabs" << out["paletteTabs"].dump() << "\n";
    text << "environment variables\n";
    for (const auto& [name, value] : variables.items()) text << "  " << name << "=" << value.get<std::string>() << "\n";
    for (const auto& [platform, kinds] : paths.items()) {
      text << platform << " paths\n";
      for (const auto& [name, value] : kinds.items()) {
        text << "  " << std::setw(13) << name << value["raw"].get<std::string>() << "\n";
        text << "  " << std::setw(13) << "" << value["expanded"].get<std::string>() << "\n";
      }
    }
  });
  return kSuccess;
}

}  // namespace

void AddIdeCommands(CLI::App& app, const GlobalOptions& options, int& status) {
  auto suite = std::make_shared<SuiteArgs>();
  CLI::App* listCommand = app.add_subcommand("list", "the IDE installations, in discovery order");
  listCommand->add_option("IDE", suite->ides, "with --manifest: the installations (default: all)");
  AddSuiteOptions(*listCommand, *suite, false);
  listCommand->callback([&options, &status, suite] {
    if (!suite->manifest.empty()) status = ListSuite(options, *suite);
    else if (!suite->ides.empty() || !suite->platforms.empty()) throw CommandError(kBadUsage, "IDE and --platform go with --manifest");
    else status = list(options);
  });
  AddIdeCommand(app, "show", "everything an installation knows", show, options, status);
}

}  // namespace qeldev

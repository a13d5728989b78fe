#include "tools/qeldev/ide_commands.h"

#include <nlohmann/json.hpp>

#include <iomanip>
#include <iostream>
#include <memory>

#include "qel/core/convert.h"
#include "qel/core/text.h"
#include "qel/ide/ideconfig.h"
#include "qel/ide/installations.h"

namespace qeldev {

namespace {

using nlohmann::json;
using qel::TQelBDSPlatform;
using qel::TQelBorRADToolInstallation;

// The machine and its installations, for one command.
struct Session {
  explicit Session(const MachineOptions& options)
      : machine(options.Open()), installations(std::make_unique<qel::TQelBorRADToolInstallations>(*machine)) {}

  // An installation by position in the list or by version code ("d7", "c6").
  TQelBorRADToolInstallation& Find(const std::string& ide) const {
    if (qel::StrIsDigit(ide)) {
      const int index = qel::StrToIntDef(ide, -1);
      if (index >= 0 && index < installations->GetCount()) return (*installations)[index];
    }
    for (int i = 0; i < installations->GetCount(); ++i)
      if (qel::SameText((*installations)[i].GetIDEVersionNumberStr(), ide)) return (*installations)[i];
    throw CommandError(kFailure, "no installation \"" + ide + "\" (see qeldev list)");
  }

  void Save() const { machine->GetRegistry().Flush(); }

  std::unique_ptr<qel::Machine> machine;
  std::unique_ptr<qel::TQelBorRADToolInstallations> installations;
};

std::string kindName(qel::TQelBorRADToolKind kind) {
  switch (kind) {
    case qel::TQelBorRADToolKind::brDelphi: return "delphi";
    case qel::TQelBorRADToolKind::brCppBuilder: return "cppbuilder";
    case qel::TQelBorRADToolKind::brBorlandDevStudio: return "bds";
  }
  return "";
}

json installationJson(int index, TQelBorRADToolInstallation& ide) {
  json personalities = json::array();
  for (qel::TQelBorPersonality personality : ide.GetPersonalities()) personalities.push_back(qel::PersonalityName(personality));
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
          {"valid", ide.GetValid()}};
}

// The platforms an installation can build for, in enumeration order.
std::vector<TQelBDSPlatform> platformsOf(TQelBorRADToolInstallation& ide) {
  std::vector<TQelBDSPlatform> platforms;
  for (TQelBDSPlatform platform : {TQelBDSPlatform::bpWin32, TQelBDSPlatform::bpWin64, TQelBDSPlatform::bpOSX32}) {
    try {
      ide.GetLibFolderName(platform);
      platforms.push_back(platform);
    } catch (const qel::EQelBorRADException&) {
    }
  }
  return platforms;
}

// ---- list and show ----

int list(const MachineOptions& options) {
  Session session(options);
  const auto& installations = *session.installations;
  if (options.json) {
    json out = json::array();
    for (int i = 0; i < installations.GetCount(); ++i) out.push_back(installationJson(i, installations[i]));
    std::cout << out.dump(2) << "\n";
    return kSuccess;
  }
  if (installations.GetCount() == 0) {
    std::cout << "no IDE installations on " << session.machine->GetDescription() << "\n";
    return kSuccess;
  }
  std::cout << std::left << std::setw(3) << "#" << std::setw(6) << "code" << std::setw(22) << "name" << std::setw(16)
            << "edition" << std::setw(14) << "update pack" << "root folder\n";
  for (int i = 0; i < installations.GetCount(); ++i) {
    TQelBorRADToolInstallation& ide = installations[i];
    const std::string pack = std::to_string(ide.GetInstalledUpdatePack()) + " of " + std::to_string(ide.GetLatestUpdatePack()) +
                             (ide.GetUpdateNeeded() ? " !" : "");
    std::cout << std::left << std::setw(3) << i << std::setw(6) << ide.GetIDEVersionNumberStr() << std::setw(22)
              << ide.GetName() << std::setw(16) << ide.GetEditionAsText() << std::setw(14) << pack << ide.GetRootDir() << "\n";
  }
  return kSuccess;
}

struct PathKind {
  const char* name;
  std::string (TQelBorRADToolInstallation::*raw)(TQelBDSPlatform);
  void (TQelBorRADToolInstallation::*setRaw)(TQelBDSPlatform, const std::string&);
  bool (TQelBorRADToolInstallation::*add)(const std::string&, TQelBDSPlatform);
  bool (TQelBorRADToolInstallation::*remove)(const std::string&, TQelBDSPlatform);
  std::string (TQelBorRADToolInstallation::*expanded)(TQelBDSPlatform);  // null: substitute the raw value
  const char* configValue;  // for the output folders: the stored value's name in "Library"
};

const PathKind kPathKinds[] = {
    {"search", &TQelBorRADToolInstallation::GetRawLibrarySearchPath, &TQelBorRADToolInstallation::SetRawLibrarySearchPath,
     &TQelBorRADToolInstallation::AddToLibrarySearchPath, &TQelBorRADToolInstallation::RemoveFromLibrarySearchPath, nullptr, nullptr},
    {"browsing", &TQelBorRADToolInstallation::GetRawLibraryBrowsingPath, &TQelBorRADToolInstallation::SetRawLibraryBrowsingPath,
     &TQelBorRADToolInstallation::AddToLibraryBrowsingPath, &TQelBorRADToolInstallation::RemoveFromLibraryBrowsingPath, nullptr, nullptr},
    {"debugdcu", &TQelBorRADToolInstallation::GetRawDebugDCUPath, &TQelBorRADToolInstallation::SetRawDebugDCUPath,
     &TQelBorRADToolInstallation::AddToDebugDCUPath, &TQelBorRADToolInstallation::RemoveFromDebugDCUPath, nullptr, nullptr},
    {"bpl", nullptr, nullptr, nullptr, nullptr, &TQelBorRADToolInstallation::GetBPLOutputPath, "Package DPL Output"},
    {"dcp", nullptr, nullptr, nullptr, nullptr, &TQelBorRADToolInstallation::GetDCPOutputPath, "Package DCP Output"},
};

std::string rawValue(TQelBorRADToolInstallation& ide, const PathKind& kind, TQelBDSPlatform platform) {
  if (kind.raw) return (ide.*kind.raw)(platform);
  return ide.GetConfigData().ReadString("Library", kind.configValue, "");
}

std::string expandedValue(TQelBorRADToolInstallation& ide, const PathKind& kind, TQelBDSPlatform platform) {
  if (kind.expanded) return (ide.*kind.expanded)(platform);
  return ide.SubstitutePath(rawValue(ide, kind, platform));
}

int show(const MachineOptions& options, const std::string& which) {
  Session session(options);
  TQelBorRADToolInstallation& ide = session.Find(which);
  int index = 0;
  while (&(*session.installations)[index] != &ide) ++index;
  json out = installationJson(index, ide);
  out["configKey"] = ide.GetConfigDataLocation();
  out["ideExe"] = ide.GetIdeExeFileName();
  out["ideExeBuildNumber"] = ide.GetIdeExeBuildNumber();
  json tools = json::array();
  for (qel::TCommandLineTool tool : ide.GetCommandLineTools())
    tools.push_back(qel::CommandLineToolExeNames[static_cast<int>(tool)]);
  out["commandLineTools"] = tools;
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
  for (TQelBDSPlatform platform : platformsOf(ide)) {
    json perPlatform = json::object();
    for (const PathKind& kind : kPathKinds)
      perPlatform[kind.name] = {{"raw", rawValue(ide, kind, platform)}, {"expanded", expandedValue(ide, kind, platform)}};
    paths[qel::PlatformName(platform)] = perPlatform;
  }
  out["paths"] = paths;
  out["toolsMenuEntries"] = ide.GetIdeTools().GetCount();
  out["paletteTabs"] = ide.GetPalette().GetTabNameCount();
  if (options.json) {
    std::cout << out.dump(2) << "\n";
    return kSuccess;
  }
  for (const char* key : {"description", "kind", "versionCode", "versionNumber", "packageVersionNumber", "edition", "rootDir",
                          "binFolder", "ideExe", "ideExeBuildNumber", "configKey", "installedUpdatePack", "latestUpdatePack"})
    std::cout << std::left << std::setw(22) << key << (out[key].is_string() ? out[key].get<std::string>() : out[key].dump()) << "\n";
  std::cout << std::setw(22) << "personalities";
  for (const auto& personality : out["personalities"]) std::cout << personality.get<std::string>() << " ";
  std::cout << "\n" << std::setw(22) << "command-line tools";
  for (const auto& tool : tools) std::cout << tool.get<std::string>() << " ";
  std::cout << "\n" << std::setw(22) << "tools menu entries" << out["toolsMenuEntries"].dump() << "\n";
  std::cout << std::setw(22) << "palette tabs" << out["paletteTabs"].dump() << "\n";
  std::cout << "environment variables\n";
  for (const auto& [name, value] : variables.items()) std::cout << "  " << name << "=" << value.get<std::string>() << "\n";
  for (const auto& [platform, kinds] : paths.items()) {
    std::cout << platform << " paths\n";
    for (const PathKind& kind : kPathKinds) {
      std::cout << "  " << std::setw(10) << kind.name << kinds[kind.name]["raw"].get<std::string>() << "\n";
      std::cout << "  " << std::setw(10) << "" << kinds[kind.name]["expanded"].get<std::string>() << "\n";
    }
  }
  return kSuccess;
}

// ---- paths ----

TQelBDSPlatform platformNamed(const std::string& name) {
  for (TQelBDSPlatform platform : {TQelBDSPlatform::bpWin32, TQelBDSPlatform::bpWin64, TQelBDSPlatform::bpOSX32})
    if (qel::SameText(qel::PlatformName(platform), name)) return platform;
  throw CommandError(kBadUsage, "--platform takes Win32, Win64 or OSX32, not \"" + name + "\"");
}

int paths(const MachineOptions& options, std::vector<std::string> args, const std::string& platformName,
          const std::string& kindName) {
  Session session(options);
  TQelBorRADToolInstallation& ide = session.Find(args.at(0));
  args.erase(args.begin());
  std::string action = "show";
  if (!args.empty() && (args[0] == "show" || args[0] == "add" || args[0] == "remove")) {
    action = args[0];
    args.erase(args.begin());
  }
  const TQelBDSPlatform platform = platformNamed(platformName);
  std::vector<const PathKind*> kinds;
  for (const PathKind& kind : kPathKinds)
    if (kindName.empty() || kindName == kind.name) kinds.push_back(&kind);
  if (kinds.empty()) throw CommandError(kBadUsage, "--kind takes search, browsing, debugdcu, bpl or dcp");
  try {
    if (action == "show") {
      if (!args.empty()) throw CommandError(kBadUsage, "show takes no folders");
      json out = json::object();
      for (const PathKind* kind : kinds)
        out[kind->name] = {{"raw", rawValue(ide, *kind, platform)}, {"expanded", expandedValue(ide, *kind, platform)}};
      if (options.json) {
        std::cout << out.dump(2) << "\n";
      } else {
        for (const PathKind* kind : kinds) {
          std::cout << kind->name << " (raw)      " << out[kind->name]["raw"].get<std::string>() << "\n";
          std::cout << kind->name << " (expanded) " << out[kind->name]["expanded"].get<std::string>() << "\n";
        }
      }
      return kSuccess;
    }
    if (kindName.empty()) throw CommandError(kBadUsage, action + " needs --kind search, browsing or debugdcu");
    const PathKind& kind = *kinds.front();
    if (!kind.add) throw CommandError(kBadUsage, std::string("the ") + kind.name + " folder is one folder; it has no " + action);
    if (args.empty()) throw CommandError(kBadUsage, action + " needs folders");
    std::string folders;
    for (const std::string& arg : args) folders += (folders.empty() ? "" : ";") + arg;
    const bool changed = action == "add" ? (ide.*kind.add)(folders, platform) : (ide.*kind.remove)(folders, platform);
    session.Save();
    const std::string value = rawValue(ide, kind, platform);
    if (options.json)
      std::cout << json{{"kind", kind.name}, {"changed", changed}, {"raw", value}}.dump(2) << "\n";
    else
      std::cout << value << "\n";
    return action == "remove" && !changed ? kFailure : kSuccess;
  } catch (const qel::EQelBorRADException& e) {
    throw CommandError(kFailure, e.what());
  }
}

// ---- palette, tools menu, repository ----

int palette(const MachineOptions& options, const std::string& which) {
  Session session(options);
  qel::TQelBorRADToolPalette& palette = session.Find(which).GetPalette();
  json out = json::array();
  for (int i = 0; i < palette.GetTabNameCount(); ++i) {
    qel::TStringList components;
    palette.ComponentsOnTabToStrings(i, components, true, true);
    json items = json::array();
    for (int c = 0; c < components.GetCount(); ++c)
      items.push_back({{"component", components[c]}, {"hidden", components.GetObject(c) == qel::TQelBorRADToolPalette::HiddenMarker()}});
    out.push_back({{"tab", palette.GetTabNames(i)}, {"components", items}});
  }
  if (options.json) {
    std::cout << out.dump(2) << "\n";
    return kSuccess;
  }
  for (const auto& tab : out) {
    std::cout << tab["tab"].get<std::string>() << "\n";
    for (const auto& item : tab["components"])
      std::cout << "  " << item["component"].get<std::string>() << (item["hidden"].get<bool>() ? " (hidden)" : "") << "\n";
  }
  return kSuccess;
}

int tools(const MachineOptions& options, std::vector<std::string> args) {
  Session session(options);
  qel::TQelBorRADToolIdeTool& menu = session.Find(args.at(0)).GetIdeTools();
  const std::string action = args.size() > 1 ? args[1] : "list";
  if (action == "add") {
    if (args.size() < 4 || args.size() > 6) throw CommandError(kBadUsage, "tools IDE add TITLE PATH [PARAMS [DIR]]");
    const int index = menu.GetCount();
    menu.SetCount(index + 1);
    menu.SetTitle(index, args[2]);
    menu.SetPath(index, args[3]);
    menu.SetParameters(index, args.size() > 4 ? args[4] : "");
    menu.SetWorkingDir(index, args.size() > 5 ? args[5] : "");
    session.Save();
  } else if (action == "remove") {
    if (args.size() != 3 || !qel::StrIsDigit(args[2])) throw CommandError(kBadUsage, "tools IDE remove INDEX");
    const int index = qel::StrToInt(args[2]);
    if (index >= menu.GetCount()) throw CommandError(kFailure, "no tools menu entry " + args[2]);
    menu.RemoveIndex(index);
    session.Save();
  } else if (action != "list" || args.size() != 2) {
    if (!(action == "list" && args.size() == 1)) throw CommandError(kBadUsage, "tools IDE [list|add TITLE PATH [PARAMS [DIR]]|remove INDEX]");
  }
  json out = json::array();
  for (int i = 0; i < menu.GetCount(); ++i)
    out.push_back({{"index", i}, {"title", menu.GetTitle(i)}, {"path", menu.GetPath(i)}, {"parameters", menu.GetParameters(i)},
                   {"workingDir", menu.GetWorkingDir(i)}});
  if (options.json) {
    std::cout << out.dump(2) << "\n";
    return kSuccess;
  }
  for (const auto& entry : out)
    std::cout << entry["index"].dump() << "  " << entry["title"].get<std::string>() << "  " << entry["path"].get<std::string>()
              << (entry["parameters"].get<std::string>().empty() ? "" : "  " + entry["parameters"].get<std::string>()) << "\n";
  return kSuccess;
}

int repository(const MachineOptions& options, std::vector<std::string> args) {
  Session session(options);
  qel::TQelBorRADToolRepository& repository = session.Find(args.at(0)).GetRepository();
  const std::string action = args.size() > 1 ? args[1] : "list";
  if (action == "remove") {
    if (args.size() != 5) throw CommandError(kBadUsage, "repository IDE remove PARTIALPATH FILE TYPE");
    repository.RemoveObjects(args[2], args[3], args[4]);
    repository.CloseIniFile();
  } else if (action != "list" || args.size() > 2) {
    throw CommandError(kBadUsage, "repository IDE [list|remove PARTIALPATH FILE TYPE]");
  }
  qel::TMemIniFile& ini = repository.GetIniFile();
  qel::TStringList sections;
  ini.ReadSections(sections);
  json objects = json::array();
  for (int i = 0; i < sections.GetCount(); ++i) {
    if (qel::SameText(sections[i], "Repository Pages")) continue;
    objects.push_back({{"file", sections[i]}, {"type", ini.ReadString(sections[i], "Type", "")},
                       {"name", ini.ReadString(sections[i], "Name", "")}, {"page", ini.ReadString(sections[i], "Page", "")}});
  }
  repository.CloseIniFile();
  const json out = {{"file", repository.GetFileName()}, {"pages", repository.GetPages().ToVector()}, {"objects", objects}};
  if (options.json) {
    std::cout << out.dump(2) << "\n";
    return kSuccess;
  }
  std::cout << repository.GetFileName() << "\npages";
  for (const auto& page : out["pages"]) std::cout << "  " << page.get<std::string>();
  std::cout << "\n";
  for (const auto& object : objects)
    std::cout << object["type"].get<std::string>() << "  " << object["name"].get<std::string>() << "  ("
              << object["page"].get<std::string>() << ")  " << object["file"].get<std::string>() << "\n";
  return kSuccess;
}

}  // namespace

void AddIdeCommands(CLI::App& app, const MachineOptions& machine, int& status) {
  app.add_subcommand("list", "the IDE installations, in discovery order")->callback([&] { status = list(machine); });

  auto ide = std::make_shared<std::string>();
  CLI::App* showCommand = app.add_subcommand("show", "everything an installation knows");
  showCommand->add_option("IDE", *ide, "a position from list or a version code (d7, c6)")->required();
  showCommand->callback([&machine, &status, ide] { status = show(machine, *ide); });

  auto pathArgs = std::make_shared<std::vector<std::string>>();
  auto platform = std::make_shared<std::string>("Win32");
  auto kind = std::make_shared<std::string>();
  CLI::App* pathsCommand = app.add_subcommand("paths", "library, browsing and debug paths and output folders");
  pathsCommand->add_option("IDE [show|add|remove] [FOLDERS...]", *pathArgs, "the installation, the action and folders")
      ->required();
  pathsCommand->add_option("--platform", *platform, "Win32, Win64 or OSX32");
  pathsCommand->add_option("--kind", *kind, "search, browsing, debugdcu, bpl or dcp");
  pathsCommand->callback([&machine, &status, pathArgs, platform, kind] { status = paths(machine, *pathArgs, *platform, *kind); });

  auto paletteIde = std::make_shared<std::string>();
  CLI::App* paletteCommand = app.add_subcommand("palette", "the palette tabs and their components");
  paletteCommand->add_option("IDE", *paletteIde, "a position or a version code")->required();
  paletteCommand->callback([&machine, &status, paletteIde] { status = palette(machine, *paletteIde); });

  auto toolArgs = std::make_shared<std::vector<std::string>>();
  CLI::App* toolsCommand = app.add_subcommand("tools", "the IDE's tools menu");
  toolsCommand->add_option("IDE [list|add TITLE PATH [PARAMS [DIR]]|remove INDEX]", *toolArgs, "")->required();
  toolsCommand->callback([&machine, &status, toolArgs] { status = tools(machine, *toolArgs); });

  auto repositoryArgs = std::make_shared<std::vector<std::string>>();
  CLI::App* repositoryCommand = app.add_subcommand("repository", "the object repository (delphi32.dro)");
  repositoryCommand->add_option("IDE [list|remove PARTIALPATH FILE TYPE]", *repositoryArgs, "")->required();
  repositoryCommand->callback([&machine, &status, repositoryArgs] { status = repository(machine, *repositoryArgs); });
}

}  // namespace qeldev

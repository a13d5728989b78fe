#include "tools/qeldev/config_commands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <iomanip>
#include <iostream>
#include <memory>

#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/ide/ideconfig.h"
#include "qel/ide/installations.h"

namespace qeldev {

namespace {

using nlohmann::json;
using qel::TQelBorRADToolInstallation;

int palette(const GlobalOptions& options, const std::string& which) {
  MachineSession session(options);
  qel::TQelBorRADToolPalette& palette = session.FindInstallation(which).GetPalette();
  json out = json::array();
  for (int i = 0; i < palette.GetTabNameCount(); ++i) {
    qel::TStringList components;
    palette.ComponentsOnTabToStrings(i, components, true, true);
    json items = json::array();
    for (int c = 0; c < components.GetCount(); ++c)
      items.push_back({{"component", components[c]}, {"hidden", components.GetObject(c) == qel::TQelBorRADToolPalette::HiddenMarker()}});
    out.push_back({{"tab", palette.GetTabNames(i)}, {"components", items}});
  }
  options.output.Print(out, [&](std::ostream& text) {
    for (const auto& tab : out) {
      text << tab["tab"].get<std::string>() << "\n";
      for (const auto& item : tab["components"])
        text << "  " << item["component"].get<std::string>() << (item["hidden"].get<bool>() ? " (hidden)" : "") << "\n";
    }
  });
  return kSuccess;
}

struct ToolsArgs {
  std::string ide;
  std::string title, path, parameters, workingDir;  // of add
  std::string index;                                // of remove
};

// An entry with the same title and program is the same entry: adding it again would only
// show it twice in the menu.
bool hasTool(qel::TQelBorRADToolIdeTool& menu, const std::string& title, const std::string& path) {
  for (int i = 0; i < menu.GetCount(); ++i)
    if (qel::AnsiSameText(menu.GetTitle(i), title) && qel::SamePath(menu.GetPath(i), path)) return true;
  return false;
}

int tools(const GlobalOptions& options, const ToolsArgs& args, const std::string& action) {
  MachineSession session(options);
  TQelBorRADToolInstallation& ide = session.FindInstallation(args.ide);
  if (action != "list") session.RequireNotRunning(ide);
  qel::TQelBorRADToolIdeTool& menu = ide.GetIdeTools();
  if (action == "add" && !hasTool(menu, args.title, args.path)) {
    const int index = menu.GetCount();
    menu.SetCount(index + 1);
    menu.SetTitle(index, args.title);
    menu.SetPath(index, args.path);
    menu.SetParameters(index, args.parameters);
    menu.SetWorkingDir(index, args.workingDir);
    session.Commit();
  } else if (action == "remove") {
    const int index = NumberArgument(args.index, "tools IDE remove INDEX takes the number of an entry of tools IDE list");
    if (index >= menu.GetCount()) throw CommandError(kFailure, "no tools menu entry " + args.index);
    menu.RemoveIndex(index);
    session.Commit();
  }
  json out = json::array();
  for (int i = 0; i < menu.GetCount(); ++i)
    out.push_back({{"index", i}, {"title", menu.GetTitle(i)}, {"path", menu.GetPath(i)}, {"parameters", menu.GetParameters(i)},
                   {"workingDir", menu.GetWorkingDir(i)}});
  options.output.Print(out, [&](std::ostream& text) {
    for (const auto& entry : out)
      text << entry["index"].dump() << "  " << entry["title"].get<std::string>() << "  " << entry["path"].get<std::string>()
           << (entry["parameters"].get<std::string>().empty() ? "" : "  " + entry["parameters"].get<std::string>()) << "\n";
  });
  return kSuccess;
}

struct RepositoryArgs {
  std::string ide;
  std::string partialPath, file, type;  // of remove
};

int repository(const GlobalOptions& options, const RepositoryArgs& args, const std::string& action) {
  MachineSession session(options);
  TQelBorRADToolInstallation& ide = session.FindInstallation(args.ide);
  if (action != "list") session.RequireNotRunning(ide);
  qel::TQelBorRADToolRepository& repository = ide.GetRepository();
  if (action == "remove") {
    repository.RemoveObjects(args.partialPath, args.file, args.type);
    repository.CloseIniFile();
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
  options.output.Print(out, [&](std::ostream& text) {
    text << repository.GetFileName() << "\npages";
    for (const auto& page : out["pages"]) text << "  " << page.get<std::string>();
    text << "\n";
    for (const auto& object : objects)
      text << object["type"].get<std::string>() << "  " << object["name"].get<std::string>() << "  ("
           << object["page"].get<std::string>() << ")  " << object["file"].get<std::string>() << "\n";
  });
  return kSuccess;
}

void addToolsCommand(CLI::App& app, const GlobalOptions& options, int& status) {
  auto args = std::make_shared<ToolsArgs>();
  CLI::App* command = app.add_subcommand("tools", "the IDE's tools menu");
  AddIdeArgument(*command, args->ide);
  AddVerb(*command, "list", "the entries of the menu (the default)");
  CLI::App* add = AddVerb(*command, "add", "add an entry at the end");
  add->add_option("TITLE", args->title, "the menu text")->required();
  add->add_option("PATH", args->path, "the program")->required();
  add->add_option("PARAMS", args->parameters, "its parameters");
  add->add_option("DIR", args->workingDir, "the folder it starts in");
  AddVerb(*command, "remove", "remove an entry")->add_option("INDEX", args->index, "its position from list")->required();
  command->callback([&options, &status, args, command] { status = tools(options, *args, ChosenVerb(*command, "list")); });
}

void addRepositoryCommand(CLI::App& app, const GlobalOptions& options, int& status) {
  auto args = std::make_shared<RepositoryArgs>();
  CLI::App* command = app.add_subcommand("repository", "the object repository (delphi32.dro)");
  AddIdeArgument(*command, args->ide);
  AddVerb(*command, "list", "the pages and the objects (the default)");
  CLI::App* remove = AddVerb(*command, "remove", "remove the objects of a file");
  remove->add_option("PARTIALPATH", args->partialPath, "the end of the folder the file is in")->required();
  remove->add_option("FILE", args->file, "the file")->required();
  remove->add_option("TYPE", args->type, "the object type (FormTemplate, ProjectTemplate, ...)")->required();
  command->callback([&options, &status, args, command] { status = repository(options, *args, ChosenVerb(*command, "list")); });
}

}  // namespace

void AddConfigCommands(CLI::App& app, const GlobalOptions& options, int& status) {
  AddIdeCommand(app, "palette", "the palette tabs and their components", palette, options, status);
  addToolsCommand(app, options, status);
  addRepositoryCommand(app, options, status);
}

}  // namespace qeldev

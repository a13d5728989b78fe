#include "tools/qeldev/path_commands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>

#include "qel/core/strings.h"
#include "qel/ide/doctor.h"
#include "qel/ide/installations.h"
#include "tools/qeldev/path_kinds.h"

namespace qeldev {

namespace {

using nlohmann::json;
using qel::TQelBDSPlatform;
using qel::TQelBorRADToolInstallation;

struct PathsArgs {
  std::string ide;
  std::string platform = "Win32";
  std::string kind;
  std::vector<std::string> folders;  // of add and remove
};

// "search, browsing, ... or cpp-include"
std::string kindNames(const char* last) {
  std::vector<std::string> names;
  for (const PathKind& kind : PathKinds()) names.push_back(kind.name);
  return NameList(names, last);
}

int showPaths(const GlobalOptions& options, TQelBorRADToolInstallation& ide, TQelBDSPlatform platform,
              const std::vector<const PathKind*>& kinds) {
  json out = json::object();
  for (const PathKind* kind : kinds)
    out[kind->name] = {{"raw", kind->raw(ide, platform)}, {"expanded", kind->expanded(ide, platform)}};
  options.output.Print(out, [&](std::ostream& text) {
    for (const PathKind* kind : kinds) {
      text << kind->name << " (raw)      " << out[kind->name]["raw"].get<std::string>() << "\n";
      text << kind->name << " (expanded) " << out[kind->name]["expanded"].get<std::string>() << "\n";
    }
  });
  return kSuccess;
}

// The folders as the machine names them, as one ";" list: a host folder ("/home/u/comp")
// becomes the machine's path for it (Z:\home\u\comp on a Wine prefix), and says so; a
// folder added relative gets a warning, since the compiler reads it from each project's folder.
std::string machineFolders(const MachineSession& session, const std::vector<std::string>& given, bool adding) {
  std::string joined;
  for (const std::string& list : given) joined += (joined.empty() ? "" : ";") + list;
  qel::TStringList folders;
  qel::StrToStrings(joined, ";", folders, false);
  for (int i = 0; i < folders.GetCount(); ++i) {
    const std::string folder = folders[i];
    if (!folder.empty() && folder[0] == '/') {
      folders.Put(i, session.MachinePathOf(folder));
      std::cerr << "qeldev: " << folder << " is written as " << folders[i] << "\n";
    } else if (adding && qel::IsRelativeFolder(folder)) {
      std::cerr << "qeldev: warning: " << folder << " is relative: the compiler reads it from each project's folder\n";
    }
  }
  return qel::StringsToStr(folders, ";", false);
}

int paths(const GlobalOptions& options, const PathsArgs& args, const std::string& action) {
  MachineSession session(options);
  TQelBorRADToolInstallation& ide = session.FindInstallation(args.ide);
  const TQelBDSPlatform platform = PlatformNamed(args.platform);
  RequirePlatform(ide, platform);
  // show prints every kind unless one is asked for; the changes work on the search path.
  const std::string kindName = args.kind.empty() && action != "show" ? "search" : args.kind;
  std::vector<const PathKind*> kinds;
  for (const PathKind& kind : PathKinds())
    if ((kindName.empty() && KeepsPathKind(ide, kind, platform)) || kindName == kind.name) kinds.push_back(&kind);
  if (kinds.empty()) throw CommandError(kBadUsage, "--kind takes " + kindNames(" or "));
  try {
    if (action == "show") return showPaths(options, ide, platform, kinds);
    session.RequireNotRunning(ide);
    const PathKind& kind = *kinds.front();
    if (!kind.add) throw CommandError(kBadUsage, std::string("the ") + kind.name + " folder is one folder; it has no " + action);
    const std::string folders = machineFolders(session, args.folders, action == "add");
    const bool changed = action == "add" ? kind.add(ide, folders, platform) : kind.remove(ide, folders, platform);
    session.Commit();
    const std::string value = kind.raw(ide, platform);
    options.output.Print({{"kind", kind.name}, {"changed", changed}, {"raw", value}},
                         [&](std::ostream& text) { text << value << "\n"; });
    return action == "remove" && !changed ? kFailure : kSuccess;
  } catch (const qel::EQelBorRADException& e) {
    throw CommandError(kFailure, e.what());
  }
}

}  // namespace

void AddPathCommands(CLI::App& app, const GlobalOptions& options, int& status) {
  auto args = std::make_shared<PathsArgs>();
  CLI::App* command = app.add_subcommand("paths", "library, browsing and debug paths and output folders");
  AddIdeArgument(*command, args->ide);
  command->add_option("--platform", args->platform, PlatformOptionHelp());
  command->add_option("--kind", args->kind, kindNames(" or ") + " (default: all that the installation keeps; search for add and remove)");
  AddVerb(*command, "show", "the raw and the expanded value of each kind (the default)");
  AddVerb(*command, "add", "add folders not there yet (with --kind) and print the new value")
      ->add_option("FOLDERS", args->folders, "folders, each one or ;-separated")->required();
  AddVerb(*command, "remove", "remove folders (with --kind) and print the new value")
      ->add_option("FOLDERS", args->folders, "folders, each one or ;-separated")->required();
  command->callback([&options, &status, args, command] { status = paths(options, *args, ChosenVerb(*command, "show")); });
}

}  // namespace qeldev

/*
 * Lists and edits the packages and experts registered for an IDE installation. Each command
 * callback asks which verb was chosen and passes it to packages or experts, which open a session
 * and find the installation. Listing builds a JSON array that serves both output forms, and every
 * other verb runs through change, which checks that the IDE is not running, makes the edit,
 * commits and turns the result into the exit status.
 */
#include "tools/qeldev/package_commands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>

#include "qel/ide/installations.h"
#include "qel/ide/packages.h"

namespace qeldev {

using nlohmann::json;
using qel::TQelBorRADToolIdePackages;
using qel::TQelBorRADToolInstallation;

namespace {

// Storage for the options of one command and its verbs; packages and experts each have their own
// instance. The experts command binds only ide, file and description.
struct ListArgs {
  std::string ide, platform = "Win32", file, description;
  bool idePackages = false;
  bool ide64 = false;
};

// Builds one entry for each package from the parallel, index-based getters of the chosen list.
// Whether the file exists is asked of the installation's own file system, so it holds for the
// machine being worked on.
json packageList(TQelBorRADToolInstallation& ide, bool idePackages) {
  TQelBorRADToolIdePackages& packages = ide.GetIdePackages();
  qel::FileSystem& files = ide.GetPlatform().GetFileSystem();
  json list = json::array();
  const int count = idePackages ? packages.GetIDECount() : packages.GetCount();
  for (int i = 0; i < count; ++i) {
    const std::string file = idePackages ? packages.GetIDEPackageFileNames(i) : packages.GetPackageFileNames(i);
    json entry = {{"file", file},
                  {"description", idePackages ? packages.GetIDEPackageDescriptions(i) : packages.GetPackageDescriptions(i)},
                  {"exists", files.FileExists(file)}};
    // Only the ordinary list has a disabled state; entries of the IDE list go without the key.
    if (!idePackages) entry["disabled"] = packages.GetPackageDisabled(i);
    list.push_back(entry);
  }
  return list;
}

// Entries have the same file, description and exists keys as those of packageList, so that
// printList can show both.
json expertList(TQelBorRADToolInstallation& ide) {
  TQelBorRADToolIdePackages& packages = ide.GetIdePackages();
  json list = json::array();
  for (int i = 0; i < packages.GetExpertCount(); ++i) {
    const std::string file = packages.GetExpertFileNames(i);
    list.push_back({{"file", file},
                    {"description", packages.GetExpertDescriptions(i)},
                    {"exists", ide.GetPlatform().GetFileSystem().FileExists(file)}});
  }
  return list;
}

void printList(const GlobalOptions& options, const json& list) {
  options.output.Print(list, [&](std::ostream& text) {
    for (const json& entry : list) {
      text << entry["file"].get<std::string>() << "  " << entry["description"].get<std::string>();
      // Falls back to false because IDE packages and experts have no such key; the other three
      // keys must be present.
      if (entry.value("disabled", false)) text << "  [disabled]";
      if (!entry["exists"].get<bool>()) text << "  [missing]";
      text << "\n";
    }
  });
}

// A change of the lists: its log lines as they come, the registry written, and whether it
// did anything (false: exit status 1).
int change(const GlobalOptions& options, MachineSession& session, TQelBorRADToolInstallation& ide,
           const std::function<bool()> run) {
  // Comes before anything is altered, so a refusal leaves the lists as they were.
  session.RequireNotRunning(ide);
  // Has to be set before run, since the library's log lines arrive while it works.
  ide.SetOutputCallback([&options](const std::string& line) { options.output.PrintLine(line); });
  const bool changed = run();
  // Reached also when run returned false; only an exception skips it.
  session.Commit();
  // With --json the output is a series of objects, one to a line: the {"line": ...} progress
  // first, then {"ok": true} or {"ok": false} as the last.
  if (options.output.json) std::cout << json{{"ok", changed}}.dump() << std::endl;
  return changed ? kSuccess : kFailure;
}

// Enabling and disabling are silent in the library; the command says what it did.
bool flagged(const GlobalOptions& options, bool done, const std::string& what) {
  // The caller's text already ends in a colon, so a success reads "Disabling package FILE: ok".
  options.output.PrintLine(what + (done ? " ok" : " failed: no such package"));
  return done;
}

int packages(const GlobalOptions& options, const ListArgs& args, const std::string& verb) {
  MachineSession session(options);
  TQelBorRADToolInstallation& ide = session.FindInstallation(args.ide);
  // Selects the 64-bit IDE's lists, and so must precede every access to the packages.
  if (args.ide64) Use64BitIde(ide);
  // Applies to every verb, listing included: a platform other than Win32 ends here before any list
  // is read.
  if (PlatformNamed(args.platform) != qel::TQelBDSPlatform::bpWin32)
    throw CommandError(kBadUsage, ide.GetName() + " keeps one list of packages, for Win32");
  if (verb == "list") {
    printList(options, packageList(ide, args.idePackages));
    return kSuccess;
  }
  // Converted only after "list" has returned, because that verb takes no FILE and leaves args.file
  // empty.
  const std::string file = session.MachinePathOf(args.file);
  TQelBorRADToolIdePackages& lists = ide.GetIdePackages();
  return change(options, session, ide, [&] {
    if (verb == "add") return args.idePackages ? ide.RegisterIDEPackage(file, args.description) : ide.RegisterPackage(file, args.description);
    if (verb == "remove") return args.idePackages ? ide.UnregisterIDEPackage(file) : ide.UnregisterPackage(file);
    if (verb == "disable") return flagged(options, lists.DisablePackage(file), "Disabling package " + file + ":");
    // What remains is "enable", the last of the five verbs AddPackageCommands registers.
    return flagged(options, lists.RemoveDisabled(file), "Enabling package " + file + ":");
  });
}

// The counterpart of packages for experts, with neither a platform nor a disabled state; any verb
// besides "list" and "add" is taken as "remove".
int experts(const GlobalOptions& options, const ListArgs& args, const std::string& verb) {
  MachineSession session(options);
  TQelBorRADToolInstallation& ide = session.FindInstallation(args.ide);
  if (verb == "list") {
    printList(options, expertList(ide));
    return kSuccess;
  }
  const std::string file = session.MachinePathOf(args.file);
  return change(options, session, ide,
                [&] { return verb == "add" ? ide.RegisterExpert(file, args.description) : ide.UnregisterExpert(file); });
}

// All verbs of a command write to the same ListArgs, which works because the chosen verb is looked
// up separately through ChosenVerb. Only verbs that register something take a DESCRIPTION.
CLI::App* addFileVerb(CLI::App& command, const char* name, const char* description, ListArgs& args, bool withDescription) {
  CLI::App* verb = AddVerb(command, name, description);
  verb->add_option("FILE", args.file, "the binary (.bpl, .dll)")->required();
  if (withDescription) verb->add_option("DESCRIPTION", args.description, "what the IDE shows (default: the file's name)");
  return verb;
}

}  // namespace

// Registers both command trees; nothing touches a machine until CLI11 runs a callback.
void AddPackageCommands(CLI::App& app, const GlobalOptions& options, int& status) {
  auto packageArgs = std::make_shared<ListArgs>();
  CLI::App* packagesCommand = app.add_subcommand("packages", "the design-time packages the IDE loads");
  AddIdeArgument(*packagesCommand, packageArgs->ide);
  packagesCommand->add_option("--platform", packageArgs->platform, "the platform of the list (Win32)");
  packagesCommand->add_flag("--ide", packageArgs->idePackages, "the IDE packages (Known IDE Packages) instead");
  packagesCommand->add_flag("--ide64", packageArgs->ide64, "the lists of the 64-bit IDE (RAD Studio 12.3 on)");
  AddVerb(*packagesCommand, "list", "the packages, disabled and missing ones marked (the default)");
  addFileVerb(*packagesCommand, "add", "register a package", *packageArgs, true);
  addFileVerb(*packagesCommand, "remove", "unregister a package", *packageArgs, false);
  addFileVerb(*packagesCommand, "disable", "keep a package listed but not loaded", *packageArgs, false);
  addFileVerb(*packagesCommand, "enable", "load a disabled package again", *packageArgs, false);
  // The callback sits on the parent command, not on the verbs, so that "packages" without a verb
  // still runs and falls back to "list". The arguments are captured as a shared pointer because
  // the bound options refer to them after this function has returned.
  packagesCommand->callback([&options, &status, packageArgs, packagesCommand] {
    status = packages(options, *packageArgs, ChosenVerb(*packagesCommand, "list"));
  });

  // Its own instance, so that nothing given to packages can reach experts.
  auto expertArgs = std::make_shared<ListArgs>();
  CLI::App* expertsCommand = app.add_subcommand("experts", "the experts the IDE loads");
  AddIdeArgument(*expertsCommand, expertArgs->ide);
  AddVerb(*expertsCommand, "list", "the experts, missing files marked (the default)");
  addFileVerb(*expertsCommand, "add", "register an expert", *expertArgs, true);
  addFileVerb(*expertsCommand, "remove", "unregister an expert", *expertArgs, false);
  expertsCommand->callback([&options, &status, expertArgs, expertsCommand] {
    status = experts(options, *expertArgs, ChosenVerb(*expertsCommand, "list"));
  });
}

}  // namespace qeldev

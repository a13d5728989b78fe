#include "tools/qeldev/help_commands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <iomanip>
#include <iostream>
#include <memory>
#include <unordered_map>

#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/help/help2.h"
#include "qel/help/openhelp.h"
#include "qel/ide/bds.h"
#include "qel/ide/installations.h"

namespace qeldev {

namespace {

using nlohmann::json;
using qel::TQelBorlandOpenHelp;
using qel::TQelBorRADToolInstallation;

// Both changing verbs bind the same file and indexName, so the fields do not tell which verb was
// given; that comes separately as the action. With list they stay empty.
struct HelpArgs {
  std::string ide;
  std::string file, indexName;  // of add and remove
};

// ---- OpenHelp ----

// The OpenHelp files of an IDE, with the keyword that starts an entry line in each (none
// for the files that hold no entries).
struct OpenHelpFile {
  const char* kind;
  std::string fileName;
  // Null marks a file that is only checked for existence. Whoever wants entries or a line
  // comparison has to test this first.
  const char* keyword;
};

// The order here is the order of the listing and of the reported changes. Each keyword ends in a
// space, so ":Link " does not match a line that starts with a longer word.
std::vector<OpenHelpFile> openHelpFiles(const TQelBorlandOpenHelp& help) {
  return {{"contents", help.GetContentFileName(), ":Include "},
          {"link", help.GetLinkFileName(), ":Link "},
          {"index", help.GetIndexFileName(), ":Index "},
          {"project", help.GetProjectFileName(), nullptr},
          {"cache", help.GetGidFileName(), nullptr}};
}

// What follows the keyword in each entry line of the file ("delphi7.cnt", "Delphi=delphi7.hlp").
json entriesOf(qel::FileSystem& files, const OpenHelpFile& file) {
  json entries = json::array();
  for (const std::string& line : files.LoadTextFile(file.fileName).lines) {
    const std::string entry = qel::Trim(line);
    // Needs a file with a keyword, since a std::string must not be built from a null pointer;
    // listOpenHelp tests for it before calling.
    const std::string keyword = file.keyword;
    // The strict comparison drops a line that holds the keyword and nothing else: trimmed,
    // ":Include" has 8 characters against the keyword's 9. From ":Include delphi7.cnt" the first 9
    // characters are compared and "delphi7.cnt" is kept.
    if (entry.size() > keyword.size() && qel::SameText(entry.substr(0, keyword.size()), keyword))
      entries.push_back(qel::Trim(entry.substr(keyword.size())));
  }
  return entries;
}

int listOpenHelp(MachineSession& session, const GlobalOptions& options, TQelBorRADToolInstallation& ide) {
  TQelBorlandOpenHelp& help = ide.GetOpenHelp();
  qel::FileSystem& files = session.GetFileSystem();
  json list = json::array();
  for (const OpenHelpFile& file : openHelpFiles(help)) {
    json item = {{"kind", file.kind}, {"file", file.fileName}, {"exists", files.FileExists(file.fileName)}};
    // A missing file that could hold entries gets an empty array, while a file without a keyword
    // gets no "entries" member at all. The text output below relies on that difference when it
    // asks contains().
    if (file.keyword) item["entries"] = item["exists"].get<bool>() ? entriesOf(files, file) : json::array();
    list.push_back(item);
  }
  const json out = {{"ide", ide.GetIDEVersionNumberStr()}, {"helpSystem", "OpenHelp"}, {"prefix", help.GetHelpPrefix()}, {"files", list}};
  options.output.Print(out, [&](std::ostream& text) {
    text << "OpenHelp, prefix " << help.GetHelpPrefix() << "\n";
    for (const json& file : list) {
      text << std::left << std::setw(10) << file["kind"].get<std::string>() << file["file"].get<std::string>()
           << (file["exists"].get<bool>() ? "" : "  [missing]") << "\n";
      if (file.contains("entries"))
        for (const json& entry : file["entries"]) text << "  " << entry.get<std::string>() << "\n";
    }
  });
  return kSuccess;
}

// The lines one text differs from another by, each counted as often as it occurs.
json linesNotIn(const std::vector<std::string>& lines, const std::vector<std::string>& other) {
  std::unordered_map<std::string, int> count;
  for (const std::string& line : other) ++count[line];
  json missing = json::array();
  // Each occurrence in the other text cancels one here. For lines a, a, b against a single a, the
  // first a uses up the count of 1, the second finds 0 and is reported, and b, never counted,
  // starts at 0 and is reported too.
  for (const std::string& line : lines)
    if (count[line]-- <= 0) missing.push_back(line);
  return missing;
}

// A missing file reads as no lines, so a file the change creates shows up with all its lines
// added, and one it deletes with all its lines removed.
std::vector<std::string> linesOf(qel::FileSystem& files, const std::string& fileName) {
  return files.FileExists(fileName) ? files.LoadTextFile(fileName).lines : std::vector<std::string>();
}

// What a change did to the OpenHelp files: each file with the lines it gained and lost.
class OpenHelpChanges {
 public:
  // The lines are captured here, so the object must be constructed before the change it reports.
  // The file system is kept by reference and has to outlive it.
  OpenHelpChanges(qel::FileSystem& files, const TQelBorlandOpenHelp& help) : files_(files) {
    for (const OpenHelpFile& file : openHelpFiles(help))
      if (file.keyword) before_.emplace_back(file.fileName, linesOf(files, file.fileName));
  }
  json Changed() const {
    json changed = json::array();
    for (const auto& [fileName, lines] : before_) {
      const std::vector<std::string> after = linesOf(files_, fileName);
      json added = linesNotIn(after, lines), removed = linesNotIn(lines, after);
      // Only counts are compared, not positions: a file whose lines were merely reordered is left
      // out.
      if (!added.empty() || !removed.empty()) changed.push_back({{"file", fileName}, {"added", added}, {"removed", removed}});
    }
    return changed;
  }

 private:
  qel::FileSystem& files_;
  std::vector<std::pair<std::string, std::vector<std::string>>> before_;
};

// The registry values by which WinHelp finds the folders of a help file and its contents.
constexpr const char* kWinHelpKey = "\\SOFTWARE\\Microsoft\\Windows\\Help";

// Works like OpenHelpChanges, for the registry: construct it before the change and call Changed
// afterwards. It watches two value names, those of the help file and of the contents file beside
// it; for C:\Help\tool.hlp these are tool.hlp and tool.cnt.
class WinHelpValues {
 public:
  WinHelpValues(qel::Registry& registry, const std::string& helpFile) : registry_(registry) {
    for (const std::string& file : {helpFile, qel::ChangeFileExt(helpFile, ".cnt")}) {
      const std::string name = qel::ExtractFileName(file);
      before_.emplace_back(name, read(name));
    }
  }
  json Changed() const {
    json changed = json::array();
    for (const auto& [name, old] : before_) {
      const json now = read(name);
      // A value that appears or disappears counts as changed too, because null differs from any
      // string.
      if (now != old) changed.push_back({{"key", "HKEY_LOCAL_MACHINE" + std::string(kWinHelpKey)}, {"name", name}, {"old", old}, {"new", now}});
    }
    return changed;
  }

 private:
  // A value that cannot be read becomes null, which keeps it apart from one stored as an empty
  // string.
  json read(const std::string& name) const {
    std::string value;
    return qel::RegReadStringEx(registry_, qel::TRootKey::rkLocalMachine, kWinHelpKey, name, value) ? json(value) : json();
  }

  qel::Registry& registry_;
  std::vector<std::pair<std::string, json>> before_;
};

std::string valueText(const json& value) { return value.is_null() ? "(none)" : value.get<std::string>(); }

void printOpenHelpChanges(const GlobalOptions& options, const json& out) {
  options.output.Print(out, [&](std::ostream& text) {
    for (const json& file : out["files"]) {
      for (const json& line : file["removed"]) text << file["file"].get<std::string>() << ": - " << line.get<std::string>() << "\n";
      for (const json& line : file["added"]) text << file["file"].get<std::string>() << ": + " << line.get<std::string>() << "\n";
    }
    // The values all lie under the same key, so the first one supplies the heading. The test for
    // empty has to come first, as element 0 does not exist otherwise.
    if (!out["registry"].empty()) text << out["registry"][0]["key"].get<std::string>() << "\n";
    for (const json& value : out["registry"])
      text << "  " << value["name"].get<std::string>() << ": " << valueText(value["old"]) << " -> " << valueText(value["new"]) << "\n";
    if (out["files"].empty() && out["registry"].empty()) text << "nothing changed\n";
  });
}

int changeOpenHelp(MachineSession& session, const GlobalOptions& options, TQelBorRADToolInstallation& ide, const HelpArgs& args,
                   const std::string& action) {
  TQelBorlandOpenHelp& help = ide.GetOpenHelp();
  const std::string helpFile = session.MachinePathOf(args.file);
  const OpenHelpChanges files(session.GetFileSystem(), help);
  const WinHelpValues values(session.GetRegistry(), helpFile);
  const bool done = action == "add" ? help.AddHelpFile(helpFile, args.indexName) : help.RemoveHelpFile(helpFile, args.indexName);
  if (!done)
    throw CommandError(kFailure, "no help file " + args.file + " with its contents file " + qel::ChangeFileExt(args.file, ".cnt"));
  session.Commit();
  printOpenHelpChanges(options, {{"ide", ide.GetIDEVersionNumberStr()}, {"helpSystem", "OpenHelp"}, {"action", action},
                                 {"helpFile", helpFile}, {"indexName", args.indexName}, {"files", files.Changed()},
                                 {"registry", values.Changed()}});
  return kSuccess;
}

// ---- Help 2 ----

// Each step of a Help 2 change; the first that fails ends the change, its transaction
// left uncommitted.
void help2Step(bool succeeded, TQelBorRADToolInstallation& ide, const std::string& what) {
  // The step has already run by the time this is called, since its result is the argument. The
  // throw is what keeps the later steps, and the final commit, from running.
  if (!succeeded)
    throw CommandError(kFailure, ide.GetIDEVersionNumberStr() + " uses Help 2: " + what +
                                     " failed (are the Help 2 registration services installed?)");
}

int useHelp2(MachineSession& session, const GlobalOptions& options, TQelBorRADToolInstallation& ide, const HelpArgs& args,
             const std::string& action) {
  // Only the BDS class has a Help 2 manager. An installation with neither a help prefix nor that
  // class is refused, even for list.
  auto* bds = dynamic_cast<qel::TQelBDSInstallation*>(&ide);
  if (!bds) throw CommandError(kFailure, ide.GetName() + " has neither OpenHelp nor Help 2");
  qel::TQelHelp2Manager& manager = bds->GetHelp2Manager();
  json out = {{"ide", ide.GetIDEVersionNumberStr()}, {"helpSystem", "Help 2"}, {"ideNamespace", manager.GetIdeNamespace()}};
  if (action == "add") {
    const std::string collection = session.MachinePathOf(args.file);
    help2Step(manager.CreateTransaction(), ide, "opening a transaction");
    // The namespace is registered before it is plugged in; the remove branch undoes the two in the
    // opposite order.
    help2Step(manager.RegisterNameSpace(args.indexName, collection, args.indexName), ide, "registering namespace " + args.indexName);
    help2Step(manager.PlugNameSpaceInBorlandHelp(args.indexName), ide, "plugging " + args.indexName + " into the IDE's help");
    help2Step(manager.CommitTransaction(), ide, "committing the transaction");
    out.update({{"action", action}, {"namespace", args.indexName}, {"collection", collection}});
  } else if (action == "remove") {
    help2Step(manager.CreateTransaction(), ide, "opening a transaction");
    help2Step(manager.UnPlugNameSpaceFromBorlandHelp(args.indexName), ide, "unplugging " + args.indexName + " from the IDE's help");
    help2Step(manager.UnregisterNameSpace(args.indexName), ide, "removing namespace " + args.indexName);
    help2Step(manager.CommitTransaction(), ide, "committing the transaction");
    out.update({{"action", action}, {"namespace", args.indexName}});
  }
  // For list neither branch above has run, so only the namespace line is printed and no
  // transaction was opened.
  options.output.Print(out, [&](std::ostream& text) {
    text << ide.GetIDEVersionNumberStr() << " uses Help 2, its help namespace is "
         << (manager.GetIdeNamespace().empty() ? "unknown" : manager.GetIdeNamespace()) << "\n";
    if (action == "add") text << "registered " << args.indexName << " and plugged it in\n";
    if (action == "remove") text << "unplugged and removed " << args.indexName << "\n";
  });
  return kSuccess;
}

int help(const GlobalOptions& options, const HelpArgs& args, const std::string& action) {
  MachineSession session(options);
  TQelBorRADToolInstallation& ide = session.FindInstallation(args.ide);
  // Listing is allowed while the IDE runs; add and remove are checked before anything is touched.
  if (action != "list") session.RequireNotRunning(ide);
  // An IDE without OpenHelp (BDS) has no help prefix: its help is Help 2.
  if (ide.GetOpenHelp().GetHelpPrefix().empty()) return useHelp2(session, options, ide, args, action);
  if (action == "list") return listOpenHelp(session, options, ide);
  return changeOpenHelp(session, options, ide, args, action);
}

}  // namespace

void AddHelpCommands(CLI::App& app, const GlobalOptions& options, int& status) {
  auto args = std::make_shared<HelpArgs>();
  CLI::App* command = app.add_subcommand("helpfiles", "the IDE's help files: OpenHelp, or Help 2 for BDS");
  AddIdeArgument(*command, args->ide);
  AddVerb(*command, "list", "the OpenHelp files and their entries (the default)");
  for (const auto& [verb, description] :
       {std::pair{"add", "announce a WinHelp file (BDS: register a Help 2 collection as a namespace)"},
        std::pair{"remove", "withdraw a WinHelp file (BDS: unplug and remove a namespace)"}}) {
    CLI::App* change = AddVerb(*command, verb, description);
    change->add_option("FILE", args->file, "the .hlp file, with its .cnt beside it (BDS: the .HxC collection)")->required();
    change->add_option("INDEXNAME", args->indexName, "its title in the index (BDS: the namespace)")->required();
  }
  command->callback([&options, &status, args, command] { status = help(options, *args, ChosenVerb(*command, "list")); });
}

}  // namespace qeldev

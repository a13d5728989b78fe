#include "tools/qeldev/journal_commands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>

#include "qel/core/text.h"
#include "qel/platform/recording_file_system.h"

namespace qeldev {

namespace {

using json = nlohmann::json;
using qel::TFileState;

std::string keyName(qel::TRootKey root, const std::string& key) { return qel::RootKeyName(root) + "\\" + key; }

// entry id: the id of the entry that took it back.
std::map<int, int> undoneBy(const std::vector<JournalEntry>& entries) {
  std::map<int, int> undone;
  for (const JournalEntry& entry : entries)
    if (entry.undoes) undone[*entry.undoes] = entry.id;
  return undone;
}

int history(const GlobalOptions& options, int limit) {
  MachineSession session(options, MachineNeed::kChosenOrHost);
  std::vector<int> damaged;
  std::vector<JournalEntry> entries = session.GetJournal().List(&damaged);
  for (const int id : damaged) std::cerr << "qeldev: warning: entry " << id << " of the change journal is damaged\n";
  const std::map<int, int> undone = undoneBy(entries);
  if (limit >= 0 && entries.size() > static_cast<std::size_t>(limit)) entries.erase(entries.begin(), entries.end() - limit);
  json out = json::array();
  for (const JournalEntry& entry : entries) {
    json item = {{"id", entry.id}, {"time", entry.time}, {"command", entry.commandLine}, {"complete", entry.complete},
                 {"changes", qel::DescribeChanges(entry.changes)}};
    if (entry.undoes) item["undoes"] = *entry.undoes;
    if (const auto it = undone.find(entry.id); it != undone.end()) item["undoneBy"] = it->second;
    out.push_back(std::move(item));
  }
  options.output.Print(out, [&](std::ostream& text) {
    if (entries.empty()) text << "the change journal " << qel::HostPathText(session.GetJournal().Folder()) << " is empty\n";
    for (const json& item : out) {
      text << item["id"].get<int>() << "  " << item["time"].get<std::string>() << "  " << item["command"].get<std::string>();
      if (!item["complete"].get<bool>()) text << "  (interrupted)";
      if (item.contains("undoes")) text << "  (undoes " << item["undoes"].get<int>() << ")";
      if (item.contains("undoneBy")) text << "  (undone by " << item["undoneBy"].get<int>() << ")";
      text << "\n";
      for (const json& line : item["changes"]) text << "    " << line.get<std::string>() << "\n";
    }
  });
  return kSuccess;
}

// What differs now from the state the entry's command left, which undo would overwrite.
std::vector<std::string> changedSince(MachineSession& session, const JournalEntry& entry) {
  std::vector<std::string> differences;
  qel::Registry& registry = session.GetRegistry();
  for (const qel::TKeyChange& k : entry.changes.keys)
    if (registry.KeyExists(k.root, k.key) != k.existsAfter) differences.push_back(keyName(k.root, k.key));
  for (const qel::TValueChange& v : entry.changes.values)
    if (registry.ReadValue(v.root, v.key, v.name) != v.after)
      differences.push_back(keyName(v.root, v.key) + ": " + (v.name.empty() ? "(Default)" : v.name));
  for (const qel::TFileChange& f : entry.changes.files) {
    const bool unknown = std::find(entry.afterUnknown.begin(), entry.afterUnknown.end(), f.path) != entry.afterUnknown.end();
    if (!unknown && !qel::RecordingFileSystem::StateOf(session.GetFileSystem(), f.path, false).SameAs(f.after))
      differences.push_back(f.path);
  }
  return differences;
}

void restoreRegistry(qel::Registry& registry, const qel::TChangeSet& changes) {
  for (const qel::TKeyChange& k : changes.keys)
    if (k.existedBefore && !k.existsAfter) registry.CreateKey(k.root, k.key);
  for (const qel::TValueChange& v : changes.values) {
    if (v.before) registry.WriteValue(v.root, v.key, v.name, *v.before);
    else if (registry.KeyExists(v.root, v.key)) registry.DeleteValue(v.root, v.key, v.name);
  }
  for (const qel::TKeyChange& k : changes.keys)
    if (!k.existedBefore && k.existsAfter) registry.DeleteKeyTree(k.root, k.key);
}

// Folders first made again from the top, files put back, then new folders removed from
// the bottom. Returns what could not be put back.
std::vector<std::string> restoreFiles(MachineSession& session, const JournalEntry& entry) {
  using Kind = TFileState::Kind;
  qel::FileSystem& files = session.GetFileSystem();
  std::vector<qel::TFileChange> changes = entry.changes.files;
  std::sort(changes.begin(), changes.end(), [](const auto& a, const auto& b) { return qel::FoldCase(a.path) < qel::FoldCase(b.path); });
  std::vector<std::string> left;
  for (const qel::TFileChange& f : changes)
    if (f.before.kind == Kind::kFolder && !files.DirectoryExists(f.path) && !files.ForceDirectories(f.path)) left.push_back(f.path);
  for (const qel::TFileChange& f : changes) {
    if (f.before.kind == Kind::kFile && f.before.bytes) {
      session.WriteFile(f.path, session.GetJournal().BeforeBytes(entry.id, f.before));
    } else if (f.before.kind == Kind::kFile) {
      left.push_back(f.path + " (a program rewrote it; what it held before was not kept)");
    } else if (f.before.kind == Kind::kAbsent && files.FileExists(f.path) && !files.FileDelete(f.path)) {
      left.push_back(f.path);
    }
  }
  for (auto it = changes.rbegin(); it != changes.rend(); ++it)
    if (it->before.kind == Kind::kAbsent && files.DirectoryExists(it->path) && !files.DirectoryRemove(it->path))
      left.push_back("folder " + it->path + " (not empty)");
  return left;
}

std::optional<JournalEntry> lastNotUndone(const std::vector<JournalEntry>& entries) {
  const std::map<int, int> undone = undoneBy(entries);
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (!it->undoes && !undone.count(it->id)) return *it;
  return std::nullopt;
}

int undo(const GlobalOptions& options, const std::string& given) {
  MachineSession session(options, MachineNeed::kChosenOrHost);
  ChangeJournal& journal = session.GetJournal();
  std::optional<JournalEntry> entry;
  if (given.empty()) {
    std::vector<int> damaged;
    const std::vector<JournalEntry> entries = journal.List(&damaged);
    // Past a damaged entry an older one is not undone unasked: the damaged one may have
    // changed the same things.
    if (!damaged.empty() && (entries.empty() || damaged.back() > entries.back().id))
      throw CommandError(kFailure, "entry " + std::to_string(damaged.back()) +
                                       " of the change journal is damaged; give the entry to undo (see qeldev history)");
    entry = lastNotUndone(entries);
    if (!entry) throw CommandError(kFailure, "nothing to undo in the change journal " + qel::HostPathText(journal.Folder()));
  } else {
    if (!qel::StrIsDigit(given)) throw CommandError(kBadUsage, "undo takes the number of an entry of qeldev history, not \"" + given + "\"");
    try {
      entry = journal.Load(std::stoi(given));
    } catch (const qel::EFileError& e) {
      throw CommandError(kFailure, e.what());
    }
    if (!entry) throw CommandError(kFailure, "no entry " + given + " in the change journal (see qeldev history)");
  }
  const std::vector<std::string> differences = changedSince(session, *entry);
  if (!differences.empty() && !options.changes.force) {
    std::string named;
    for (std::size_t i = 0; i < differences.size() && i < 5; ++i) named += (i ? "; " : "") + differences[i];
    if (differences.size() > 5) named += "; and " + std::to_string(differences.size() - 5) + " more";
    throw CommandError(kFailure, "entry " + std::to_string(entry->id) + " (" + entry->commandLine +
                                     ") is not undone: changed since: " + named + " (--force undoes it all the same)");
  }
  session.SetUndoes(entry->id);
  restoreRegistry(session.GetRegistry(), entry->changes);
  const std::vector<std::string> left = restoreFiles(session, *entry);
  session.Commit();
  json out = {{"undone", entry->id}, {"command", entry->commandLine}, {"left", left}};
  options.output.Print(out, [&](std::ostream& text) {
    text << "undone " << entry->id << ": " << entry->commandLine << "\n";
    for (const std::string& path : left) text << "  left as it is: " << path << "\n";
  });
  return kSuccess;
}

}  // namespace

void AddJournalCommands(CLI::App& app, const GlobalOptions& options, int& status) {
  auto limit = std::make_shared<int>(-1);
  CLI::App* historyCommand = app.add_subcommand("history", "the change journal: one entry per command that changed something");
  historyCommand->add_option("--limit", *limit, "only the last N entries")->check(CLI::NonNegativeNumber);
  historyCommand->callback([&options, &status, limit] { status = history(options, *limit); });

  auto entry = std::make_shared<std::string>();
  CLI::App* undoCommand = app.add_subcommand("undo", "put back what an entry of the change journal changed (the last by default)");
  undoCommand->add_option("ENTRY", *entry, "the entry's number in qeldev history");
  undoCommand->callback([&options, &status, entry] { status = undo(options, *entry); });
}

}  // namespace qeldev

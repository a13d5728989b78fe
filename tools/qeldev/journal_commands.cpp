/*
 * Lists the change journal and takes one of its entries back. Both commands open a machine
 * session, read entries from its journal and hand a JSON result, with a text form of it, to the
 * output options. Whether an entry was already taken back is not stored on it but worked out from
 * the later entries that name it. Undo runs in a fixed order: choose the entry, compare the
 * machine with what that entry left, restore the earlier state through the session's registry and
 * file system, then commit.
 */
#include "tools/qeldev/journal_commands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>

#include "qel/core/text.h"
#include "tools/qeldev/journal_restore.h"

namespace qeldev {

namespace {

using json = nlohmann::json;

// entry id: the id of the entry that took it back.
std::map<int, int> undoneBy(const std::vector<JournalEntry>& entries) {
  // An entry that undoes another carries that one's id, so entry 5 undoing entry 3 gives 3 -> 5.
  // If two entries undo the same one, the later in the list is kept.
  std::map<int, int> undone;
  for (const JournalEntry& entry : entries)
    if (entry.undoes) undone[*entry.undoes] = entry.id;
  return undone;
}

// A negative limit lists everything. Damaged entries are reported on stderr and do not stop the
// listing of the others.
int history(const GlobalOptions& options, int limit) {
  MachineSession session(options, MachineNeed::kChosenOrHost);
  std::vector<int> damaged;
  std::vector<JournalEntry> entries = session.GetJournal().List(&damaged);
  for (const int id : damaged) std::cerr << "qeldev: warning: entry " << id << " of the change journal is damaged\n";
  const std::map<int, int> undone = undoneBy(entries);
  // The size test keeps end() - limit from going before begin(). With five entries and a limit of
  // 2 the first three are erased.
  if (limit >= 0 && entries.size() > static_cast<std::size_t>(limit)) entries.erase(entries.begin(), entries.end() - limit);
  json out = json::array();
  for (const JournalEntry& entry : entries) {
    // The keys undoes, suite and undoneBy are added below only when they apply, so a reader has to
    // test for them, as the text form does.
    json item = {{"id", entry.id}, {"time", entry.time}, {"command", entry.commandLine}, {"complete", entry.complete},
                 {"changes", qel::DescribeChanges(entry.changes)}};
    if (entry.undoes) item["undoes"] = *entry.undoes;
    if (entry.suite)
      item["suite"] = {{"manifest", entry.suite->manifest}, {"installation", entry.suite->installation}, {"action", entry.suite->action}};
    if (const auto it = undone.find(entry.id); it != undone.end()) item["undoneBy"] = it->second;
    out.push_back(std::move(item));
  }
  // The text is built from the same JSON items, so a key renamed above must be renamed here too.
  options.output.Print(out, [&](std::ostream& text) {
    if (entries.empty()) text << "the change journal " << qel::HostPathText(session.GetJournal().Folder()) << " is empty\n";
    for (const json& item : out) {
      text << item["id"].get<int>() << "  " << item["time"].get<std::string>() << "  " << item["command"].get<std::string>();
      if (item.contains("suite")) text << "  (" << item["suite"]["installation"].get<std::string>() << ")";
      if (!item["complete"].get<bool>()) text << "  (interrupted)";
      if (item.contains("undoes")) text << "  (undoes " << item["undoes"].get<int>() << ")";
      if (item.contains("undoneBy")) text << "  (undone by " << item["undoneBy"].get<int>() << ")";
      text << "\n";
      for (const json& line : item["changes"]) text << "    " << line.get<std::string>() << "\n";
    }
  });
  return kSuccess;
}

// Searches from the newest entry back and skips both undone entries and entries that are undos
// themselves, so repeated undos step further back instead of undoing each other. With entries 1, 2
// and 3, where 3 undoes 2, the result is 1.
std::optional<JournalEntry> lastNotUndone(const std::vector<JournalEntry>& entries) {
  const std::map<int, int> undone = undoneBy(entries);
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (!it->undoes && !undone.count(it->id)) return *it;
  return std::nullopt;
}

// An empty argument means the newest entry that can still be undone. Every refusal is thrown
// before the first write to the registry or the files.
int undo(const GlobalOptions& options, const std::string& given) {
  MachineSession session(options, MachineNeed::kChosenOrHost);
  ChangeJournal& journal = session.GetJournal();
  std::optional<JournalEntry> entry;
  if (given.empty()) {
    // Only the last ids of the two lists are compared: damaged entry 7 after readable entry 6
    // stops the command, damaged entry 4 before it does not.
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
    // Load can fail in two ways: an EFileError is passed on with its own text, and an empty result
    // is reported below as a missing entry.
    try {
      entry = journal.Load(std::stoi(given));
    } catch (const qel::EFileError& e) {
      throw CommandError(kFailure, e.what());
    }
    if (!entry) throw CommandError(kFailure, "no entry " + given + " in the change journal (see qeldev history)");
  }
  // This has to come before the restore, which overwrites without comparing. With --force the
  // differences are still collected but no longer stop the command.
  const std::vector<std::string> differences = ChangedSince(session.GetRegistry(), session.GetFileSystem(), *entry);
  if (!differences.empty() && !options.changes.force) {
    std::string named;
    // At most five differences are named; seven give five names and "and 2 more".
    for (std::size_t i = 0; i < differences.size() && i < 5; ++i) named += (i ? "; " : "") + differences[i];
    if (differences.size() > 5) named += "; and " + std::to_string(differences.size() - 5) + " more";
    throw CommandError(kFailure, "entry " + std::to_string(entry->id) + " (" + entry->commandLine +
                                     ") is not undone: changed since: " + named + " (--force undoes it all the same)");
  }
  session.SetUndoes(entry->id);
  // The earlier bytes are fetched from the journal under this entry's id, one file at a time as
  // the restore asks for them. Paths that could not be put back do not fail the command: the rest
  // is committed and they are listed in the result.
  const std::vector<std::string> left =
      RestoreBefore(session.GetRegistry(), session.GetFileSystem(), entry->changes,
                    [&](const qel::TFileState& before) { return journal.BeforeBytes(entry->id, before); });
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
  // The options write into shared values because parsing happens after this function has returned;
  // the callbacks hold them alive. The references to options and status must stay valid until then
  // too. NonNegativeNumber refuses a typed -1, so that value can only mean that no limit was
  // given.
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

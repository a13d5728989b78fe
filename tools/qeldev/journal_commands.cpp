#include "tools/qeldev/journal_commands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

#include "qel/changes/undo.h"
#include "qel/core/text.h"

namespace qeldev {

namespace {

using json = nlohmann::json;

int history(const GlobalOptions& options, int limit) {
  MachineSession session(options);
  std::vector<int> damaged;
  std::vector<qel::JournalEntry> entries = session.GetJournal().List(&damaged);
  for (const int id : damaged) std::cerr << "qeldev: warning: entry " << id << " of the change journal is damaged\n";
  const std::map<int, int> undone = qel::UndoneBy(entries);
  if (limit >= 0 && entries.size() > static_cast<std::size_t>(limit)) entries.erase(entries.begin(), entries.end() - limit);
  json out = json::array();
  for (const qel::JournalEntry& entry : entries) {
    json item = {{"id", entry.id}, {"time", entry.time}, {"command", entry.commandLine}, {"complete", entry.complete},
                 {"changes", qel::DescribeChanges(entry.changes)}};
    if (entry.undoes) item["undoes"] = *entry.undoes;
    if (entry.suite)
      item["suite"] = {{"manifest", entry.suite->manifest}, {"installation", entry.suite->installation}, {"action", entry.suite->action}};
    if (const auto it = undone.find(entry.id); it != undone.end()) item["undoneBy"] = it->second;
    out.push_back(std::move(item));
  }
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

// The entry named, or the one undo takes by default.
qel::JournalEntry entryToUndo(const qel::ChangeJournal& journal, const std::string& given) {
  if (given.empty()) {
    try {
      return qel::EntryToUndo(journal);
    } catch (const qel::EQelJournalDamaged& e) {
      throw CommandError(kFailure, std::string(e.what()) + "; give the entry to undo (see qeldev history)");
    } catch (const qel::EQelJournalError& e) {
      throw CommandError(kFailure, e.what());
    }
  }
  const int number = NumberArgument(given, "undo takes the number of an entry of qeldev history");
  std::optional<qel::JournalEntry> entry;
  try {
    entry = journal.Load(number);
  } catch (const qel::EFileError& e) {
    throw CommandError(kFailure, e.what());
  }
  if (!entry) throw CommandError(kFailure, "no entry " + given + " in the change journal (see qeldev history)");
  const std::map<int, int> undone = qel::UndoneBy(journal.List());
  if (const auto by = undone.find(entry->id); by != undone.end())
    throw CommandError(kFailure, "entry " + std::to_string(entry->id) + " is already undone by " + std::to_string(by->second) +
                                     " (qeldev undo " + std::to_string(by->second) + " makes it again)");
  return *entry;
}

// "A; B; C; and 2 more"
std::string someOf(const std::vector<std::string>& names, std::size_t shown) {
  std::string text;
  for (std::size_t i = 0; i < names.size() && i < shown; ++i) text += (i ? "; " : "") + names[i];
  if (names.size() > shown) text += "; and " + std::to_string(names.size() - shown) + " more";
  return text;
}

int undo(const GlobalOptions& options, const std::string& given) {
  MachineSession session(options);
  const qel::JournalEntry entry = entryToUndo(session.GetJournal(), given);
  session.RequireNotRunningFor(entry.changes);
  std::vector<std::string> left;
  try {
    left = qel::UndoEntry(session.GetTrack(), session.GetJournal(), entry, options.changes.force);
  } catch (const qel::EQelChangedSince& e) {
    throw CommandError(kFailure, "entry " + std::to_string(e.GetId()) + " (" + e.GetCommandLine() +
                                     ") is not undone: changed since: " + someOf(e.GetDifferences(), 5) +
                                     " (--force undoes it all the same)");
  } catch (const qel::EQelJournalDamaged& e) {
    throw CommandError(kFailure, std::string(e.what()) + "; nothing was changed");
  }
  json out = {{"undone", entry.id}, {"command", entry.commandLine}, {"left", left}};
  options.output.Print(out, [&](std::ostream& text) {
    text << "undone " << entry.id << ": " << entry.commandLine << "\n";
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

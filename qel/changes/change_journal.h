// The change journal of a machine: one entry per command that changed something, with
// the command line, the time and every registry key and value and file it changed, each
// with its state before (file bytes included) and after. An entry is written down before
// its changes are made and rewritten (atomically) as it grows, so that even a command
// that was interrupted can be taken back. The journal keeps the last entries only.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qel/core/fileio.h"
#include "qel/platform/change_set.h"

namespace qel {

struct JournalEntry {
  int id = 0;
  std::string time;  // UTC, "2026-12-22 19:00:00"
  std::string commandLine;
  bool complete = false;      // false: the command did not get to its end
  std::optional<int> undoes;  // the entry this one took back
  // An entry of a suite's install or uninstall, one per installation, so that each can be
  // taken back on its own.
  struct SuiteStep {
    std::string manifest;      // its machine path
    std::string installation;  // the version code
    std::string action;        // "install", "uninstall"
  };
  std::optional<SuiteStep> suite;
  TChangeSet changes;
  // Files whose state after the command is not known yet (an entry still being written).
  std::vector<std::string> afterUnknown;
};

// Which entries were taken back: entry id to the id of the entry that undid it.
std::map<int, int> UndoneBy(const std::vector<JournalEntry>& entries);

class ChangeJournal {
 public:
  static constexpr std::size_t kDefaultLimit = 100;
  explicit ChangeJournal(std::filesystem::path folder, std::size_t limit = kDefaultLimit);
  ~ChangeJournal();

  const std::filesystem::path& Folder() const { return folder_; }

  // Writes `entry` (a new one gets the next id), the before bytes of its files beside it.
  // A complete entry also makes the journal drop entries past the limit: first entries
  // with the undo that took them back (neither is needed to undo what is in force), then,
  // only when no such pair is left, the oldest. Each drop is told to the note hook.
  void Write(JournalEntry& entry);
  // Where the journal says what it dropped; none: not told.
  void SetNote(std::function<void(const std::string&)> note) { note_ = std::move(note); }
  // Deletes an entry that turned out to change nothing.
  void Remove(int id);
  // Every entry, oldest first; an entry that cannot be read is passed by, its id put in
  // `damaged` when given.
  std::vector<JournalEntry> List(std::vector<int>* damaged = nullptr) const;
  // One entry; std::nullopt when there is none of that id; EFileError naming it when it
  // cannot be read.
  std::optional<JournalEntry> Load(int id) const;
  // The bytes a file had before an entry's command changed it.
  std::string BeforeBytes(int id, const TFileState& state) const;

 private:
  std::filesystem::path entryFolder(int id) const;
  std::vector<int> ids() const;
  int lastId() const;
  void lock();
  void keepWithinLimit();
  void drop(const std::vector<int>& dropped, const std::string& why);

  std::filesystem::path folder_;
  std::size_t limit_;
  std::unique_ptr<FileLock> lock_;
  std::function<void(const std::string&)> note_;
};

}  // namespace qel

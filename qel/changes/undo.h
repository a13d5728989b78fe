// Taking back an entry of the change journal: which entry an undo takes when none is
// named, and putting back what it changed through a track of the undo's own, so that the
// undo is journaled too and can itself be undone.
#pragma once

#include <string>
#include <vector>

#include "qel/changes/change_journal.h"
#include "qel/changes/change_track.h"
#include "qel/core/errors.h"

namespace qel {

QEL_DECLARE_ERROR(EQelJournalError, EQelError);

// An entry newer than every readable one cannot be read: the entry to undo is not chosen
// past it, as the damaged one may have changed the same things. Also an entry whose copy
// of a file's bytes before is missing or no longer matches its digest (`path` the file).
class EQelJournalDamaged : public EQelJournalError {
 public:
  explicit EQelJournalDamaged(int id);
  EQelJournalDamaged(int id, const std::string& path, const std::string& why);
  int GetId() const { return id_; }

 private:
  int id_;
};

// What an entry changed was changed again since; putting back its state before would
// overwrite that.
class EQelChangedSince : public EQelJournalError {
 public:
  EQelChangedSince(const JournalEntry& entry, std::vector<std::string> differences);
  int GetId() const { return id_; }
  const std::string& GetCommandLine() const { return commandLine_; }
  // Keys, values ("KEY: NAME") and files, by their names.
  const std::vector<std::string>& GetDifferences() const { return differences_; }

 private:
  int id_;
  std::string commandLine_;
  std::vector<std::string> differences_;
};

// The newest entry that is neither undone nor an undo itself. EQelJournalDamaged as told
// above; EQelJournalError when there is nothing to undo.
JournalEntry EntryToUndo(const ChangeJournal& journal);

// Puts back the state before `entry` through `track` and marks the track's entry as taking
// it back; nothing is committed. Every copy of a file's bytes the entry needs is read and
// checked first: EQelJournalDamaged, with nothing changed, when one is missing or damaged. A folder of `shared` (one other installations' folders
// share) is not named when it stays. Returns what could not be put back.
std::vector<std::string> TakeBackEntry(ChangeTrack& track, const ChangeJournal& journal, const JournalEntry& entry,
                                       const std::vector<std::string>& shared = {});

// TakeBackEntry, then commits. EQelChangedSince when something it changed differs now, unless
// `force`. Returns what could not be put back.
std::vector<std::string> UndoEntry(ChangeTrack& track, const ChangeJournal& journal, const JournalEntry& entry, bool force);

}  // namespace qel

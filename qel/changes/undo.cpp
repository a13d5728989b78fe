#include "qel/changes/undo.h"

#include <cstdint>
#include <map>

#include "qel/changes/journal_restore.h"
#include "qel/core/fileio.h"

namespace qel {

EQelJournalDamaged::EQelJournalDamaged(int id)
    : EQelJournalError("entry " + std::to_string(id) + " of the change journal is damaged"), id_(id) {}

EQelJournalDamaged::EQelJournalDamaged(int id, const std::string& path, const std::string& why)
    : EQelJournalError("entry " + std::to_string(id) + " of the change journal is damaged: its copy of " + path +
                       " cannot be used (" + why + ")"),
      id_(id) {}

EQelChangedSince::EQelChangedSince(const JournalEntry& entry, std::vector<std::string> differences)
    : EQelJournalError("entry " + std::to_string(entry.id) + " (" + entry.commandLine + ") was changed since"),
      id_(entry.id),
      commandLine_(entry.commandLine),
      differences_(std::move(differences)) {}

JournalEntry EntryToUndo(const ChangeJournal& journal) {
  std::vector<int> damaged;
  const std::vector<JournalEntry> entries = journal.List(&damaged);
  if (!damaged.empty() && (entries.empty() || damaged.back() > entries.back().id)) throw EQelJournalDamaged(damaged.back());
  const std::map<int, int> undone = UndoneBy(entries);
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (!it->undoes && !undone.count(it->id)) return *it;
  throw EQelJournalError("nothing to undo in the change journal " + HostPathText(journal.Folder()));
}

namespace {

// The bytes of every file the entry kept, by digest, each read and checked before anything
// is put back: a copy missing or damaged stops the undo while nothing has changed yet.
std::map<std::uint64_t, std::string> keptBytes(const ChangeJournal& journal, const JournalEntry& entry) {
  std::map<std::uint64_t, std::string> kept;
  for (const TFileChange& f : entry.changes.files) {
    if (f.before.kind != TFileState::Kind::kFile || !f.before.bytes || kept.count(f.before.digest)) continue;
    try {
      kept.emplace(f.before.digest, journal.BeforeBytes(entry.id, f.before));
    } catch (const EFileError& e) {
      throw EQelJournalDamaged(entry.id, f.path, e.what());
    }
  }
  return kept;
}

}  // namespace

std::vector<std::string> TakeBackEntry(ChangeTrack& track, const ChangeJournal& journal, const JournalEntry& entry,
                                       const std::vector<std::string>& shared) {
  const std::map<std::uint64_t, std::string> kept = keptBytes(journal, entry);
  Platform& platform = track.GetPlatform();
  track.GetEntry().undoes = entry.id;
  return RestoreBefore(platform.GetRegistry(), platform.GetFileSystem(), entry.changes,
                       [&](const TFileState& before) { return kept.at(before.digest); }, shared);
}

std::vector<std::string> UndoEntry(ChangeTrack& track, const ChangeJournal& journal, const JournalEntry& entry, bool force) {
  Platform& platform = track.GetPlatform();
  std::vector<std::string> differences = ChangedSince(platform.GetRegistry(), platform.GetFileSystem(), entry);
  if (!differences.empty() && !force) throw EQelChangedSince(entry, std::move(differences));
  std::vector<std::string> left = TakeBackEntry(track, journal, entry);
  track.Commit();
  return left;
}

}  // namespace qel

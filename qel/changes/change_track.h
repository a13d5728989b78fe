// One unit of change on a machine: layers of its own over the machine's registry, files
// and processes, and one entry of the change journal. A command works through one; a
// command that changes several installations side by side works through one per
// installation, so that each is journaled, committed or rolled back on its own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qel/changes/change_journal.h"
#include "qel/platform/change_set.h"
#include "qel/platform/platform.h"

namespace qel {

class OverlayRegistry;
class OverlayFileSystem;
class RecordingFileSystem;

using LineHandler = std::function<void(const std::string& line)>;
// A layer of the caller's between a track and the machine's processes (which find
// programs and their start folder through the machine's files).
using ProcessLayer = std::function<std::unique_ptr<Processes>(Processes& machine, FileSystem& files)>;

// How a run makes its changes.
struct TChangeOptions {
  bool DryRun = false;      // hold every change and run no program; tell what would change
  std::string CommandLine;  // as the journal names the run
  LineHandler Note;         // what the library passes by (Platform::Note); none: not told
};

// Registry writes are held back until Commit; in a real run each file's state is written
// to the journal entry before the file is first changed, and Commit records the registry
// changes before making them; in a dry run nothing is written and programs are not run:
// their command lines go to `show`.
class ChangeTrack {
 public:
  ChangeTrack(Machine& machine, const TChangeOptions& options, std::function<ChangeJournal&()> journal,
              const ProcessLayer& layer, LineHandler show);
  ~ChangeTrack();
  ChangeTrack(const ChangeTrack&) = delete;
  ChangeTrack& operator=(const ChangeTrack&) = delete;

  // The machine with the track's layers. A new one after ShowCommandsInsteadOfRunning:
  // objects made over the old one are to be made again.
  Platform& GetPlatform() const { return *platform_; }
  // From now on programs are shown to `show` instead of run (and reported as succeeded).
  void ShowCommandsInsteadOfRunning(LineHandler show);
  JournalEntry& GetEntry() { return entry_; }
  bool DryRun() const { return options_.DryRun; }

  // Makes the registry changes held so far (recorded in the journal first); in a dry run
  // they stay held.
  void Commit();
  // A folder several tracks need (one that holds their own folders): made beneath the
  // recording when it is not there, and claimed by each as made by it, so that whichever
  // is taken back last removes it, and a track rolled back while others fill it leaves it
  // to them. EQelError when it cannot be made.
  void ShareFolder(const std::string& path);
  // Puts back everything the track changed so far (registry changes held, committed ones,
  // files written, files programs made) and drops its journal entry; returns what could
  // not be put back (the entry then stays).
  std::vector<std::string> RollBack();
  // Writes the journal entry as complete, or deletes it when nothing changed (an undo's
  // entry stays all the same: it marks the entry it took back).
  void Finish();
  // What the track changed, or in a dry run would change.
  TChangeSet PendingChanges();

 private:
  void buildPlatform(std::unique_ptr<Processes> processes);
  void expectOutputs(const std::vector<std::string>& paths);
  void programWrote(TChangeSet written);
  // `changing`: the file about to change, when a change of one is what writes the entry.
  void recordJournal(bool final, const std::string& changing = {});

  Machine& machine_;
  TChangeOptions options_;
  std::function<ChangeJournal&()> journal_;
  std::unique_ptr<Processes> layer_;  // the caller's, under the track's own
  std::unique_ptr<OverlayRegistry> registry_;
  std::unique_ptr<OverlayFileSystem> dryRunFiles_;
  std::unique_ptr<RecordingFileSystem> recordedFiles_;
  std::unique_ptr<Processes> processes_;
  std::unique_ptr<Platform> platform_;
  JournalEntry entry_;
  TChangeSet expected_;  // the outputs of the program running now, as they were before it
  TChangeSet made_;  // registry changes committed, files programs wrote, folders shared
  std::vector<std::string> shared_;
  bool recording_ = false;
};

// What a dry run would change, as a person reads it: "dry run: nothing would change", or
// "dry run: these changes would be made" and the changes, a line each.
std::string DryRunReport(const TChangeSet& changes);

}  // namespace qel

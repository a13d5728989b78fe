// One unit of change on a machine: layers of its own over the machine's registry, files
// and processes, and one entry of the change journal. A command works through one; a
// command that changes several installations side by side works through one per
// installation, so that each is journaled, committed or rolled back on its own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "qel/platform/change_set.h"
#include "qel/platform/platform.h"
#include "tools/qeldev/change_journal.h"

namespace qel {
class TQelBorRADToolInstallations;
class OverlayRegistry;
class OverlayFileSystem;
class RecordingFileSystem;
}  // namespace qel

namespace qeldev {

struct GlobalOptions;

using LineHandler = std::function<void(const std::string& line)>;
// A layer of the caller's between a track and the machine's processes (which find
// programs and their start folder through the machine's files).
using ProcessLayer = std::function<std::unique_ptr<qel::Processes>(qel::Processes& machine, qel::FileSystem& files)>;

// Registry writes are held back until Commit; in a real run each file's state is written
// to the journal entry before the file is first changed, and Commit records the registry
// changes before making them; in a dry run nothing is written and programs are not run:
// their command lines go to `show`.
class ChangeTrack {
 public:
  ChangeTrack(qel::Machine& machine, const GlobalOptions& global, std::function<ChangeJournal&()> journal,
              const ProcessLayer& layer, LineHandler show);
  ~ChangeTrack();
  ChangeTrack(const ChangeTrack&) = delete;
  ChangeTrack& operator=(const ChangeTrack&) = delete;

  qel::Platform& GetPlatform() const { return *platform_; }
  // The IDE installations as this track sees them, discovered on first use.
  qel::TQelBorRADToolInstallations& GetInstallations();
  // From now on programs are shown to `show` instead of run (and reported as succeeded).
  void ShowCommandsInsteadOfRunning(LineHandler show);
  JournalEntry& GetEntry() { return entry_; }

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
  // Writes the journal entry as complete, or deletes it when nothing changed.
  void Finish();
  // What the track changed, or in a dry run would change.
  qel::TChangeSet PendingChanges();

 private:
  void buildPlatform(std::unique_ptr<qel::Processes> processes);
  void recordJournal(bool final);
  bool dryRun() const;

  qel::Machine& machine_;
  const GlobalOptions& global_;
  std::function<ChangeJournal&()> journal_;
  std::unique_ptr<qel::Processes> layer_;  // the caller's, under the track's own
  std::unique_ptr<qel::OverlayRegistry> registry_;
  std::unique_ptr<qel::OverlayFileSystem> dryRunFiles_;
  std::unique_ptr<qel::RecordingFileSystem> recordedFiles_;
  std::unique_ptr<qel::Processes> processes_;
  std::unique_ptr<qel::Platform> platform_;
  std::unique_ptr<qel::TQelBorRADToolInstallations> installations_;
  JournalEntry entry_;
  qel::TChangeSet made_;  // registry changes committed, files programs wrote, folders shared
  std::vector<std::string> shared_;
  bool recording_ = false;
};

// What a dry run would change, as the JSON object "dryRun" of the command's output.
nlohmann::json DryRunJson(const qel::TChangeSet& changes);

}  // namespace qeldev

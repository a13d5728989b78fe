// The machine a command works on: the global options that choose it, and the session
// that opens it for one command. The session is the one way from a command to the
// machine's registry and files, and the one place where changes are committed (the
// registry's pending changes flushed, files written), so that a layer over the machine
// has one place to switch in.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qel/core/fileio.h"
#include "qel/platform/platform.h"
#include "qel/platform/change_set.h"
#include "qel/changes/machine_changes.h"
#include "tools/qeldev/machine_options.h"
#include "tools/qeldev/output.h"

namespace qel {
class TQelBorRADToolInstallation;
class TQelBorRADToolInstallations;
}  // namespace qel

namespace CLI {
class App;
}

namespace qeldev {

// How a command makes its changes: for real (recorded first in the machine's change
// journal) or, with --dry-run, only shown.
struct ChangeOptions {
  bool dryRun = false;
  bool force = false;        // change an installation whose IDE runs; undo what changed since
  std::string commandLine;   // as the journal names the command

  void AddTo(CLI::App& app);
};

// What a command needs of the machine.
enum class MachineNeed {
  kNone,          // nothing: it opens no session
  kChosen,        // the machine the options name, or the default one; none is an error
  kChosenOrHost,  // that machine when the options name one, else the host's own files
  kHost,          // the host's own files, whatever the options name
};

// The options that stand before (or after) any command.
struct GlobalOptions {
  MachineOptions machine;
  OutputOptions output;
  ChangeOptions changes;
  MachineNeed need = MachineNeed::kChosen;  // of the command given, from the table of commands

  void AddTo(CLI::App& app);
};

// A session holds a lock on the machine's registry file (a .reg file, a Wine prefix)
// from before it is read until the session ends, and on each of `filesToChange` (files of
// the command line that the command rewrites) from before they are read, so that two
// processes changing the same file or registry wait for each other instead of losing a
// change.
//
// The session puts layers over the machine: registry writes are held back until Commit;
// in a real run, each file's state is written to the change journal before the file is
// first changed, and Commit records the registry changes before making them; with
// --dry-run nothing is written and the session ends by printing what would have changed.
class MachineSession {
 public:
  // With --verbose, what the library passes by is told on standard error.
  explicit MachineSession(const GlobalOptions& options, const std::vector<std::string>& filesToChange = {});
  ~MachineSession();
  MachineSession(const MachineSession&) = delete;
  MachineSession& operator=(const MachineSession&) = delete;

  // The machine with the session's layers: everything a command reads or changes goes
  // through it.
  qel::Platform& GetPlatform() const { return track_->GetPlatform(); }
  qel::Registry& GetRegistry() const { return GetPlatform().GetRegistry(); }
  qel::FileSystem& GetFileSystem() const { return GetPlatform().GetFileSystem(); }
  const std::string& GetDescription() const { return machine_->GetDescription(); }
  bool DryRun() const { return global_.changes.dryRun; }
  // The journal of the machine (made on first use).
  qel::ChangeJournal& GetJournal() { return changes_->GetJournal(); }
  // The machine's changes, for a command that opens tracks of its own (one installation
  // of several changed side by side).
  qel::MachineChanges& GetChanges() { return *changes_; }
  // The track of the command's own changes.
  qel::ChangeTrack& GetTrack() { return *track_; }

  // From now on the programs the library would run are shown to `show` instead, each
  // command line with the lines of its response files ("@FILE"), and reported as having
  // succeeded. Call before GetInstallations.
  void ShowCommandsInsteadOfRunning(std::function<void(const std::string&)> show);

  // The IDE installations, discovered on first use.
  qel::TQelBorRADToolInstallations& GetInstallations();
  // An installation by position in the list or by version code ("d7", "c6"); CommandError
  // kFailure when there is none.
  qel::TQelBorRADToolInstallation& FindInstallation(const std::string& ide);
  // Refuses (kEnvironment) to change the settings of an installation whose IDE runs on the
  // machine, unless --force: the IDE writes its settings back when it closes.
  void RequireNotRunning(const qel::TQelBorRADToolInstallation& ide) const;
  // The same for every installation whose settings or folders the changes touch (undo).
  void RequireNotRunningFor(const qel::TChangeSet& changes);

  // The machine's (Windows) path of a file named on the command line: a relative name from
  // the current folder, a host path through the machine's drives, a Windows path as it is;
  // CommandError kFailure when no drive of the machine holds it.
  std::string MachinePathOf(const std::string& given) const;
  // A file named on the command line; CommandError kFailure when it cannot be read.
  std::string ReadFile(const std::string& path) const;

  // ---- the changes: nothing else in the tool writes ----

  // Replaces the file with `bytes` (through a temporary file). With `keepBackup`, a backup
  // ("Pkg.~dproj", or "Pkg.~dproj.2" and on when that is a file of the user's) stands
  // beside it until the new file is completely written; it is removed when the write fails too.
  void WriteFile(const std::string& path, std::string_view bytes, bool keepBackup = false);
  // Makes the registry changes held so far (recorded in the journal first); in a dry run
  // they stay held.
  void Commit();
  // The command prints what its own tracks would change; a dry run's end then prints only
  // the command's result (with --json).
  void SetDryRunReported() { dryRunReported_ = true; }

 private:
  void lock(const std::string& hostPath);
  void printDryRun();
  void requirePrefixFree() const;

  const GlobalOptions& global_;
  bool chosen_ = false;
  // First, so that the locks are let go last.
  std::vector<std::unique_ptr<qel::FileLock>> locks_;
  std::vector<std::string> lockedPaths_;
  std::unique_ptr<qel::Machine> machine_;
  std::unique_ptr<qel::MachineChanges> changes_;
  std::unique_ptr<qel::ChangeTrack> track_;  // the command's own changes
  std::unique_ptr<qel::TQelBorRADToolInstallations> installations_;  // over the track's platform
  bool dryRunReported_ = false;
};

}  // namespace qeldev

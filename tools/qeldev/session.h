// The machine a command works on: the global options that choose it, and the session
// that opens it for one command. The session is the one way from a command to the
// machine's registry and files, and the one place where changes are committed (the
// registry's pending changes flushed, files written), so that a layer over the machine
// has one place to switch in.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qel/core/fileio.h"
#include "qel/platform/platform.h"
#include "tools/qeldev/output.h"

namespace qel {
class TQelBorRADToolInstallation;
class TQelBorRADToolInstallations;
}  // namespace qel

namespace CLI {
class App;
}

namespace qeldev {

struct MachineOptions {
  std::string winePrefix;
  std::string registryFile;
  std::vector<std::string> drives;  // "X=DIR"
  bool native = false;
  bool demo = false;
  bool demoReset = false;

  void AddTo(CLI::App& app);
  // The host file that holds the registry of the machine the options name (the .reg
  // file; system.reg of a Wine prefix), or nothing.
  std::string RegistrySource() const;
  // Whether any option names a machine.
  bool Chosen() const;
  // The machine the options name; on Linux without any, the default Wine prefix. Raises
  // CommandError with kEnvironment when there is none, kBadUsage for malformed options.
  std::unique_ptr<qel::Machine> Open() const;

 private:
  std::unique_ptr<qel::Machine> openDemo() const;
  std::string chosenWinePrefix() const;
};

// The options that stand before (or after) any command.
struct GlobalOptions {
  MachineOptions machine;
  OutputOptions output;

  void AddTo(CLI::App& app);
};

// What a command needs of the machine.
enum class MachineNeed {
  kChosen,        // the machine the options name, or the default one; none is an error
  kChosenOrHost,  // that machine when the options name one, else the host's own files
  kHost,          // the host's own files, whatever the options name
};

// A session holds a lock on the machine's registry file (a .reg file, a Wine prefix)
// from before it is read until the session ends, and on each of `filesToChange` (files of
// the command line that the command rewrites) from before they are read, so that two
// processes changing the same file or registry wait for each other instead of losing a
// change.
class MachineSession {
 public:
  // With --verbose, what the library passes by is told on standard error.
  explicit MachineSession(const GlobalOptions& options, MachineNeed need = MachineNeed::kChosen,
                          const std::vector<std::string>& filesToChange = {});
  ~MachineSession();
  MachineSession(const MachineSession&) = delete;
  MachineSession& operator=(const MachineSession&) = delete;

  qel::Machine& GetMachine() const { return *machine_; }
  qel::Registry& GetRegistry() const { return machine_->GetRegistry(); }
  qel::FileSystem& GetFileSystem() const { return machine_->GetFileSystem(); }

  // From now on the programs the library would run are shown to `show` instead, each
  // command line with the lines of its response files ("@FILE"), and reported as having
  // succeeded. Call before GetInstallations.
  void ShowCommandsInsteadOfRunning(std::function<void(const std::string&)> show);

  // The IDE installations, discovered on first use.
  qel::TQelBorRADToolInstallations& GetInstallations();
  // An installation by position in the list or by version code ("d7", "c6"); CommandError
  // kFailure when there is none.
  qel::TQelBorRADToolInstallation& FindInstallation(const std::string& ide);

  // The machine's (Windows) path of a file named on the command line: a relative name from
  // the current folder, a host path through the machine's drives, a Windows path as it is;
  // CommandError kFailure when no drive of the machine holds it.
  std::string MachinePathOf(const std::string& given) const;
  // A file named on the command line; CommandError kFailure when it cannot be read.
  std::string ReadFile(const std::string& path) const;

  // ---- the changes: nothing else in the tool writes ----

  // Replaces the file with `bytes` (through a temporary file). With `keepBackup`, a backup
  // ("Pkg.~dproj", or "Pkg.~dproj.2" and on when that is a file of the user's) stands
  // beside it until the new file is completely written.
  void WriteFile(const std::string& path, std::string_view bytes, bool keepBackup = false);
  // Writes the registry's pending changes to where the machine keeps them.
  void Commit();

 private:
  void lock(const std::string& hostPath);

  // First, so that the locks are let go last.
  std::vector<std::unique_ptr<qel::FileLock>> locks_;
  std::vector<std::string> lockedPaths_;
  std::unique_ptr<qel::Machine> machine_;
  // The machine with its processes replaced, when commands are shown and not run.
  std::unique_ptr<qel::Processes> commandPrinter_;
  std::unique_ptr<qel::Platform> printingPlatform_;
  std::unique_ptr<qel::TQelBorRADToolInstallations> installations_;
};

}  // namespace qeldev

#include "tools/qeldev/session.h"

#include <CLI/CLI.hpp>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "qel/core/fileio.h"
#include "qel/core/convert.h"
#include "qel/core/format.h"
#include "qel/core/text.h"
#include "qel/ide/installations.h"
#include "qel/platform/native.h"
#include "qel/platform/reg_file.h"
#include "qel/platform/wine_registry.h"
#include "qel/resources/platform.h"
#include "tools/qeldev/command.h"

namespace qeldev {

using json = nlohmann::json;

void MachineOptions::AddTo(CLI::App& app) {
  app.add_option("--wine-prefix", winePrefix, "a Wine prefix: its registry files and its drives")->type_name("DIR");
  app.add_option("--registry", registryFile, "a .reg file as the registry; changes are written back to it")
      ->type_name("FILE");
  app.add_option("--drive", drives, "map drive X: to host folder DIR (with --registry)")->type_name("X=DIR");
  app.add_flag("--native", native, "the machine's own registry and file system (the default on Windows)");
  app.add_flag("--demo", demo, "the bundled sample machine (a per-user copy, so that changes persist)");
  app.add_flag("--demo-reset", demoReset, "with --demo: start again from the bundled sample machine");
}

namespace {

namespace fs = std::filesystem;

// The bundled sample machine: beside the sources, unless QELDEV_DEMO_DIR names another.
fs::path bundledDemo() {
  if (const char* dir = std::getenv("QELDEV_DEMO_DIR"); dir && *dir) return qel::HostPath(dir);
  return qel::HostPath(QELDEV_DEMO_DIR);
}

fs::path demoCopy() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  fs::path base = cache && *cache ? fs::path(cache) : home && *home ? fs::path(home) / ".cache" : fs::temp_directory_path();
  return base / "qeldev" / "demo-machine";
}

}  // namespace

std::unique_ptr<qel::Machine> MachineOptions::openDemo() const {
  const fs::path source = bundledDemo();
  const fs::path copy = demoCopy();
  std::error_code error;
  if (!fs::is_regular_file(source / "registry.reg", error))
    throw CommandError(kEnvironment, "the sample machine is not at " + qel::HostPathText(source));
  if (demoReset) fs::remove_all(copy, error);
  if (!fs::exists(copy / "registry.reg", error)) {
    // Copied whole into a fresh folder first, so an interrupted copy is never used.
    const fs::path partial = copy.parent_path() / "demo-machine.partial";
    fs::remove_all(partial, error);
    fs::create_directories(partial, error);
    fs::copy(source, partial, fs::copy_options::recursive, error);
    if (error) throw CommandError(kEnvironment, "cannot copy the sample machine: " + error.message());
    fs::remove_all(copy, error);
    fs::rename(partial, copy, error);
    if (error) throw CommandError(kEnvironment, "cannot copy the sample machine: " + error.message());
  }
  auto machine = qel::CreateRegFileMachine(qel::HostPathText(copy / "registry.reg"),
                                           {{'C', qel::HostPathText(copy / "drive_c")}});
  machine->SetDescription("the sample machine in " + qel::HostPathText(copy));
  return machine;
}

std::string MachineOptions::chosenWinePrefix() const {
  if (!winePrefix.empty() || native || qel::HasNativeRegistry()) return winePrefix;
  return qel::DefaultWinePrefix();
}

std::string MachineOptions::RegistrySource() const {
  if (demo) return qel::HostPathText(demoCopy() / "registry.reg");
  if (!registryFile.empty()) return registryFile;
  const std::string prefix = chosenWinePrefix();
  return prefix.empty() ? std::string() : qel::HostPathText(qel::HostPath(prefix) / "system.reg");
}

bool MachineOptions::Chosen() const { return demo || !winePrefix.empty() || !registryFile.empty() || native; }

std::unique_ptr<qel::Machine> MachineOptions::Open() const {
  const int chosen = !winePrefix.empty() + !registryFile.empty() + native + demo;
  if (chosen > 1) throw CommandError(kBadUsage, "choose one of --demo, --wine-prefix, --registry and --native");
  if (demoReset && !demo) throw CommandError(kBadUsage, "--demo-reset goes with --demo");
  if (demo) return openDemo();
  if (!drives.empty() && registryFile.empty()) throw CommandError(kBadUsage, "--drive goes with --registry");
  if (!registryFile.empty()) {
    qel::TDriveTable table;
    std::error_code error;
    for (const std::string& drive : drives) {
      if (drive.size() < 3 || drive[1] != '=' || !qel::CharIsDriveLetter(static_cast<unsigned char>(drive[0])))
        throw CommandError(kBadUsage, "--drive takes X=DIR, not \"" + drive + "\"");
      if (!std::filesystem::is_directory(qel::HostPath(drive.substr(2)), error))
        throw CommandError(kEnvironment, "no folder " + drive.substr(2) + " for drive " + drive.substr(0, 1) + ":");
      table[qel::AsciiUpper(drive[0])] = drive.substr(2);
    }
    // A registry source that is not there is a mistake, not an empty machine.
    if (!std::filesystem::is_regular_file(qel::HostPath(registryFile), error))
      throw CommandError(kEnvironment, "no registry file " + registryFile);
    return qel::CreateRegFileMachine(registryFile, table);
  }
  const std::string prefix = chosenWinePrefix();
  if (!prefix.empty()) {
    std::error_code error;
    if (!std::filesystem::is_directory(qel::HostPath(prefix), error))
      throw CommandError(kEnvironment, "no Wine prefix at " + prefix);
    if (qel::WineRegistry::ServerRunning(prefix))
      std::cerr << "qeldev: warning: " << qel::Format(qel::RsEWineServerNewer, {prefix}) << "\n";
    return qel::CreateWinePrefixMachine(prefix);
  }
  if (native && !qel::HasNativeRegistry())
    throw CommandError(kEnvironment, "--native works on Windows only; here give --wine-prefix DIR or --registry FILE");
  if (!qel::HasNativeRegistry()) throw CommandError(kEnvironment, qel::RsENoMachine);
  return qel::CreateNativeMachine();
}

std::filesystem::path MachineOptions::JournalFolder(bool chosenMachine) const {
  if (chosenMachine) {
    if (demo) return demoCopy() / "registry.reg.qeldev-journal";
    if (!registryFile.empty()) {
      const fs::path file = qel::HostPath(registryFile);
      return file.parent_path() / qel::HostPath(qel::HostPathText(file.filename()) + ".qeldev-journal");
    }
    if (const std::string prefix = chosenWinePrefix(); !prefix.empty()) return qel::HostPath(prefix) / ".qeldev-journal";
  }
  // The native machine, and the host's own files.
  const char* appData = std::getenv("APPDATA");
  if (appData && *appData) return qel::HostPath(appData) / "QelDevTools" / "journal";
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  const fs::path base = data && *data ? fs::path(data) : home && *home ? fs::path(home) / ".local" / "share" : fs::temp_directory_path();
  return base / "qeldev" / "journal";
}

void ChangeOptions::AddTo(CLI::App& app) {
  app.add_flag("--dry-run", dryRun, "do all the work but write nothing; print what would change");
  app.add_flag("--force", force, "change an installation whose IDE is running; undo what changed since");
}

void GlobalOptions::AddTo(CLI::App& app) {
  machine.AddTo(app);
  output.AddTo(app);
  changes.AddTo(app);
}

// ---- the session ----

namespace {

// Whether the session opens the machine the options name rather than the host's files.
bool opensChosen(const MachineOptions& options, MachineNeed need) {
  if (need == MachineNeed::kHost) return false;
  // Project and source files need no IDE machine: without one, the host's files (and, for
  // MSBuild, its environment).
  return need != MachineNeed::kChosenOrHost || options.Chosen() || qel::HasNativeRegistry();
}

}  // namespace

// Registry first, then the files, in the order given: every process takes the locks in
// the same order, so that none waits for another that waits for it. The journal's lock
// comes last, at its first write.
MachineSession::MachineSession(const GlobalOptions& global, MachineNeed need,
                               const std::vector<std::string>& filesToChange)
    : global_(global) {
  const MachineOptions& options = global.machine;
  chosen_ = opensChosen(options, need);
  if (chosen_) {
    const std::string source = options.RegistrySource();
    if (!source.empty()) lock(source);
  }
  machine_ = chosen_ ? options.Open() : qel::CreateNativeMachine();
  qel::TChangeOptions changes{global.changes.dryRun, global.changes.commandLine, nullptr};
  if (global.output.verbose) changes.Note = [](const std::string& note) { std::cerr << "qeldev: " << note << "\n"; };
  changes_ = std::make_unique<qel::MachineChanges>(*machine_, std::move(changes), options.JournalFolder(chosen_));
  track_ = changes_->OpenTrack(nullptr, [this](const std::string& line) { global_.output.PrintLine(line); });
  if (DryRun() && global.output.json) global.output.HoldResults();
  // What reading the registry file passed by, for a user who asks.
  if (global.output.verbose && chosen_ && !options.registryFile.empty())
    for (const std::string& line : qel::RegFileSkippedLines(options.registryFile))
      std::cerr << "qeldev: " << line << " (line skipped)\n";
  for (const std::string& file : filesToChange)
    if (const auto host = GetFileSystem().HostPathOf(file)) lock(*host);
}

void MachineSession::lock(const std::string& hostPath) {
  std::error_code error;
  const fs::path absolute = fs::absolute(qel::FollowLinks(qel::HostPath(hostPath)), error);
  if (error) return;
  // A second lock of the same file from this process would wait for itself.
  const std::string key = qel::HostPathText(absolute.lexically_normal());
  if (std::find(lockedPaths_.begin(), lockedPaths_.end(), key) != lockedPaths_.end()) return;
  lockedPaths_.push_back(key);
  locks_.push_back(std::make_unique<qel::FileLock>(key));
}

MachineSession::~MachineSession() {
  try {
    if (DryRun()) printDryRun();
    else track_->Finish();
  } catch (const std::exception& e) {
    std::cerr << "qeldev: warning: " << e.what() << "\n";
  }
}

void MachineSession::ShowCommandsInsteadOfRunning(std::function<void(const std::string&)> show) {
  installations_.reset();  // made over the platform that goes
  track_->ShowCommandsInsteadOfRunning(std::move(show));
}

qel::TQelBorRADToolInstallations& MachineSession::GetInstallations() {
  if (!installations_) installations_ = std::make_unique<qel::TQelBorRADToolInstallations>(GetPlatform());
  return *installations_;
}

void MachineSession::RequireNotRunning(const qel::TQelBorRADToolInstallation& ide) const {
  if (global_.changes.force) return;
  const std::optional<qel::TRunningProcess> running = ide.FindRunningInstance();
  if (!running) return;
  throw CommandError(kEnvironment, ide.GetName() + " is running (" + running->path +
                                       (running->pid ? ", process " + std::to_string(running->pid) : std::string()) +
                                       "): it writes its settings back when it closes and would undo the change; "
                                       "close it first, or give --force");
}

qel::TQelBorRADToolInstallation& MachineSession::FindInstallation(const std::string& ide) {
  qel::TQelBorRADToolInstallations& installations = GetInstallations();
  if (qel::StrIsDigit(ide)) {
    const int index = qel::StrToIntDef(ide, -1);
    if (index >= 0 && index < installations.GetCount()) return installations[index];
  }
  // A BDS version key that no release carries gets its code by the rule of the older
  // releases, which can be a release's own (31.0 is d37 like RAD Studio 13, 13.0 is d19 like
  // XE5): the release wins.
  qel::TQelBorRADToolInstallation* unnamed = nullptr;
  for (int i = 0; i < installations.GetCount(); ++i) {
    qel::TQelBorRADToolInstallation& candidate = installations[i];
    if (!qel::SameText(candidate.GetIDEVersionNumberStr(), ide)) continue;
    const bool release = candidate.RadToolKind() != qel::TQelBorRADToolKind::brBorlandDevStudio ||
                         qel::FindBDSRelease(candidate.GetIDEVersionNumber()) != nullptr;
    if (release) return candidate;
    if (!unnamed) unnamed = &candidate;
  }
  if (unnamed) return *unnamed;
  throw CommandError(kFailure, "no installation \"" + ide + "\" (see qeldev list)");
}

std::string MachineSession::MachinePathOf(const std::string& given) const {
  qel::FileSystem& files = GetFileSystem();
  if (given.empty() || given[0] != '/') return files.ExpandFileName(given);
  if (auto path = files.WindowsPathOf(qel::HostPath(given))) return *path;
  throw CommandError(kFailure, given + " is on no drive of " + machine_->GetDescription());
}

std::string MachineSession::ReadFile(const std::string& path) const {
  try {
    return GetFileSystem().ReadFile(path);
  } catch (const qel::EFileError& e) {
    throw CommandError(kFailure, e.what());
  }
}

namespace {

// A copy of the file under the IDEs' backup name, or under "NAME.~EXT.2" and on when
// that is taken: a backup the user already has is never replaced, so that the one made
// here may be deleted once the new file stands.
std::string makeBackup(qel::FileSystem& files, const std::string& path) {
  constexpr int kCandidates = 100;
  const std::string backupName = qel::FileSystem::GetBackupFileName(path);
  for (int n = 1; n <= kCandidates; ++n) {
    const std::string candidate = n == 1 ? backupName : backupName + "." + std::to_string(n);
    if (files.FileCopy(path, candidate, false)) return candidate;
    if (!files.FileExists(candidate) && !files.DirectoryExists(candidate)) break;  // not taken: the copy failed
  }
  throw CommandError(kFailure, "cannot back up " + path);
}

}  // namespace

void MachineSession::WriteFile(const std::string& path, std::string_view bytes, bool keepBackup) {
  qel::FileSystem& files = GetFileSystem();
  const std::string backup = keepBackup ? makeBackup(files, path) : std::string();
  try {
    files.WriteFile(path, bytes);
  } catch (const qel::EFileError& e) {
    throw CommandError(kFailure, e.what());
  }
  if (keepBackup) files.FileDelete(backup);
}

void MachineSession::Commit() { track_->Commit(); }

void MachineSession::printDryRun() {
  if (dryRunReported_) {
    if (json result = global_.output.TakeHeldResults(); !result.is_null())
      std::cout << json{{"result", result}}.dump(-1, ' ', false, json::error_handler_t::replace) << std::endl;
    return;
  }
  const qel::TChangeSet changes = track_->PendingChanges();
  if (global_.output.json) {
    json out = {{"dryRun", DryRunJson(changes)}};
    if (json result = global_.output.TakeHeldResults(); !result.is_null()) out["result"] = std::move(result);
    std::cout << out.dump(-1, ' ', false, json::error_handler_t::replace) << std::endl;
    return;
  }
  const std::string text = qel::FormatChanges(changes);
  std::cout << (text.empty() ? "dry run: nothing would change\n" : "dry run: these changes would be made\n" + text) << std::flush;
}

}  // namespace qeldev

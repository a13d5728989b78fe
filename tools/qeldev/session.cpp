#include "tools/qeldev/session.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "qel/core/convert.h"
#include "qel/core/fileio.h"
#include "qel/core/text.h"
#include "qel/ide/installations.h"
#include "qel/platform/native.h"
#include "qel/platform/wine_registry.h"
#include "tools/qeldev/command.h"

namespace qeldev {

namespace fs = std::filesystem;
using json = nlohmann::json;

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
MachineSession::MachineSession(const GlobalOptions& global, const std::vector<std::string>& filesToChange)
    : global_(global) {
  const MachineOptions& options = global.machine;
  if (global.need == MachineNeed::kNone) throw std::logic_error("a command that needs no machine opened a session");
  chosen_ = opensChosen(options, global.need);
  if (chosen_) {
    const std::string source = options.RegistrySource();
    if (!source.empty()) lock(source);
  }
  // What the library passes by (keys that are no installation, lines of a .reg file
  // skipped), for a user who asks.
  qel::TChangeOptions changes{global.changes.dryRun, global.changes.commandLine, nullptr};
  if (global.output.verbose) changes.Note = [](const std::string& note) { std::cerr << "qeldev: " << note << "\n"; };
  machine_ = chosen_ ? options.Open(changes.Note) : qel::CreateNativeMachine();
  changes_ = std::make_unique<qel::MachineChanges>(*machine_, std::move(changes), options.JournalFolder(chosen_));
  // Entries dropped past the journal's limit are told always, not only with --verbose.
  changes_->GetJournal().SetNote([](const std::string& note) { std::cerr << "qeldev: note: " << note << "\n"; });
  track_ = changes_->OpenTrack(nullptr, [this](const std::string& line) { global_.output.PrintLine(line); });
  if (DryRun() && global.output.json) global.output.HoldResults();
  for (const std::string& file : filesToChange)
    if (const auto host = GetFileSystem().HostPathOf(file)) lock(*host);
}

void MachineSession::lock(const std::string& hostPath) {
  std::error_code error;
  // Links are followed and the path made absolute and normal, so that different spellings meet in
  // one key: /a/b/../x.reg and /a/x.reg both give /a/x.reg. If the path cannot be made absolute,
  // no lock is taken.
  const fs::path absolute = fs::absolute(qel::FollowLinks(qel::HostPath(hostPath)), error);
  if (error) return;
  // A second lock of the same file from this process would wait for itself.
  const std::string key = qel::HostPathText(absolute.lexically_normal());
  if (std::find(lockedPaths_.begin(), lockedPaths_.end(), key) != lockedPaths_.end()) return;
  lockedPaths_.push_back(key);
  locks_.push_back(std::make_unique<qel::FileLock>(key));
}

// Members are still alive while this body runs, so the track can use the machine and the journal,
// and the locks are held until it is done. An exception leaving a destructor would end the
// program, so a failure here becomes a warning and does not alter the exit code.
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
  requirePrefixFree();
  if (global_.changes.force) return;
  const std::optional<qel::TRunningProcess> running = ide.FindRunningInstance();
  if (!running) return;
  throw CommandError(kEnvironment, ide.GetName() + " is running (" + running->path +
                                       (running->pid ? ", process " + std::to_string(running->pid) : std::string()) +
                                       "): it writes its settings back when it closes and would undo the change; "
                                       "close it first, or give --force");
}

void MachineSession::RequireNotRunningFor(const qel::TChangeSet& changes) {
  qel::TQelBorRADToolInstallations& installations = GetInstallations();
  for (int i = 0; i < installations.GetCount(); ++i)
    if (qel::ChangesTouchInstallation(changes, installations[i])) RequireNotRunning(installations[i]);
}

// The registry of a Wine prefix is written once its wineserver has ended, which it does
// only when no program of the prefix uses it: one that does stops the change before
// anything is built rather than at the end (--force cannot help: the server would write
// its older copy over the change).
void MachineSession::requirePrefixFree() const {
  const auto* wine = dynamic_cast<const qel::WineRegistry*>(&machine_->GetRegistry());
  if (wine && !DryRun()) qel::WineRegistry::RequireNoOtherPrograms(wine->GetPrefixDir());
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
  std::vector<std::string> codes;
  for (int i = 0; i < installations.GetCount(); ++i) codes.push_back(installations[i].GetIDEVersionNumberStr());
  if (codes.empty()) throw CommandError(kFailure, "no installation \"" + ide + "\": " + GetDescription() + " has none");
  throw CommandError(kFailure, "no installation \"" + ide + "\"; there are " + NameList(codes, " and ") +
                                   " (or their positions, 0 to " + std::to_string(codes.size() - 1) + "; see qeldev list)");
}

// A leading slash marks a host path, which is translated to the drive that holds it; everything
// else, an empty name included, is expanded by the machine's own file system.
std::string MachineSession::MachinePathOf(const std::string& given) const {
  qel::FileSystem& files = GetFileSystem();
  if (given.empty() || given[0] != '/') return files.ExpandFileName(given);
  if (auto path = files.WindowsPathOf(qel::HostPath(given))) return *path;
  throw CommandError(kFailure, given + " is on no drive of " + machine_->GetDescription());
}

// Gives commands one exit code and message for unreadable files, so they need not catch EFileError
// themselves.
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
    // The copy refuses an existing target, so testing and taking a name are one step. When it
    // fails, a file or folder of that name means try the next number; if there is neither, the
    // copy itself failed and more names would not help.
    if (files.FileCopy(path, candidate, false)) return candidate;
    if (!files.FileExists(candidate) && !files.DirectoryExists(candidate)) break;  // not taken: the copy failed
  }
  throw CommandError(kFailure, "cannot back up " + path);
}

}  // namespace

void MachineSession::WriteFile(const std::string& path, std::string_view bytes, bool keepBackup) {
  qel::FileSystem& files = GetFileSystem();
  const std::string backup = keepBackup ? makeBackup(files, path) : std::string();
  // The backup goes whether the write stands or fails: a refused write leaves the original
  // as it was, and a retry would otherwise add "NAME.~EXT.2" and on.
  const auto dropBackup = [&] {
    if (keepBackup) files.FileDelete(backup);
  };
  try {
    files.WriteFile(path, bytes);
  } catch (const qel::EFileError& e) {
    dropBackup();
    throw CommandError(kFailure, e.what());
  } catch (...) {
    dropBackup();
    throw;
  }
  dropBackup();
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
  std::cout << qel::DryRunReport(changes) << std::flush;
}

}  // namespace qeldev

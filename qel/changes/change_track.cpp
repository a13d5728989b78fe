#include "qel/changes/change_track.h"

#include <algorithm>
#include <ctime>

#include "qel/core/paths.h"
#include "qel/core/scope_exit.h"
#include "qel/core/text.h"
#include "qel/platform/overlay_file_system.h"
#include "qel/platform/overlay_registry.h"
#include "qel/platform/recording_file_system.h"
#include "qel/platform/recording_processes.h"
#include "qel/changes/journal_restore.h"

namespace qel {

namespace {

std::string utcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
#ifdef _WIN32
  gmtime_s(&parts, &now);
#else
  gmtime_r(&now, &parts);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

}  // namespace

ChangeTrack::ChangeTrack(Machine& machine, const TChangeOptions& options, std::function<ChangeJournal&()> journal,
                         const ProcessLayer& layer, LineHandler show)
    : machine_(machine), options_(options), journal_(std::move(journal)) {
  if (layer) layer_ = layer(machine.GetProcesses(), machine.GetFileSystem());
  Processes& processes = layer_ ? *layer_ : machine.GetProcesses();
  registry_ = std::make_unique<OverlayRegistry>(machine.GetRegistry());
  if (DryRun()) {
    dryRunFiles_ = std::make_unique<OverlayFileSystem>(machine.GetFileSystem());
    buildPlatform(std::make_unique<CommandShowingProcesses>(
        processes, *dryRunFiles_, [show](const std::string& line) { show("dry run, not run: " + line); }));
  } else {
    recordedFiles_ = std::make_unique<RecordingFileSystem>(
        machine.GetFileSystem(), [this](const std::string& path, const TFileState&) { recordJournal(false, path); });
    buildPlatform(std::make_unique<WatchedProcesses>(
        processes, *recordedFiles_, [this](const std::vector<std::string>& expected) { expectOutputs(expected); },
        [this](const TChangeSet& written) { programWrote(written); }));
  }
  entry_.commandLine = options.CommandLine;
}

ChangeTrack::~ChangeTrack() = default;

void ChangeTrack::buildPlatform(std::unique_ptr<Processes> processes) {
  Machine& m = machine_;
  FileSystem& files = dryRunFiles_ ? static_cast<FileSystem&>(*dryRunFiles_) : *recordedFiles_;
  auto platform = std::make_unique<Platform>(*registry_, files, *processes, m.GetEnvironment(), m.GetShellFolders(),
                                                  m.GetModuleResources(), m.GetHelp2Services());
  if (options_.Note) platform->SetNoteHook(options_.Note);
  for (const auto& [version, folder] : m.GetSuppliedClrVersions()) platform->AddClrVersion(version, folder);
  platform_ = std::move(platform);
  processes_ = std::move(processes);
}

void ChangeTrack::ShowCommandsInsteadOfRunning(LineHandler show) {
  Processes& processes = layer_ ? *layer_ : machine_.GetProcesses();
  buildPlatform(std::make_unique<CommandShowingProcesses>(processes, platform_->GetFileSystem(), std::move(show)));
}

TChangeSet ChangeTrack::PendingChanges() {
  TChangeSet changes = made_;
  changes.Merge(registry_->GetChanges());
  if (dryRunFiles_) changes.Merge(dryRunFiles_->GetChanges());
  if (recordedFiles_) {
    const TChangeSet files = recordedFiles_->GetChanges();
    changes.files.insert(changes.files.begin(), files.files.begin(), files.files.end());
  }
  return changes;
}

// Before a program runs, the files it is expected to write are written down with their
// state before (bytes and all) and their state after as unknown: a run that is killed
// leaves an entry that takes them back.
void ChangeTrack::expectOutputs(const std::vector<std::string>& paths) {
  FileSystem& files = machine_.GetFileSystem();
  expected_.files.clear();
  for (const std::string& path : paths) {
    const std::string full = PathRemoveSeparator(files.ExpandFileName(path));
    const TFileState before = RecordingFileSystem::StateOf(files, full, true);
    expected_.files.push_back(TFileChange{full, before, before, true});
  }
  if (!expected_.files.empty()) recordJournal(false);
}

// What the program wrote; a file it was expected to write keeps the state before that was
// taken then.
void ChangeTrack::programWrote(TChangeSet written) {
  for (TFileChange& file : written.files)
    for (const TFileChange& expected : expected_.files)
      if (SameText(expected.path, file.path)) file.before = expected.before;
  const bool wasExpecting = !expected_.files.empty();
  expected_.files.clear();
  if (written.Empty() && !wasExpecting) return;
  made_.Merge(written);
  recordJournal(false);
}

void ChangeTrack::recordJournal(bool final, const std::string& changing) {
  // A write of the journal's own makes no entry; neither does one made while writing it.
  if (DryRun() || recording_) return;
  recording_ = true;
  const ScopeExit done([this] { recording_ = false; });
  TChangeSet changes = made_;
  // Files not changed yet are written down with their state before: the change follows.
  const TChangeSet files = recordedFiles_->GetChanges(!final);
  entry_.afterUnknown.clear();
  // So is a file changed already that is about to change again (a backup about to be
  // removed): what it holds after an interruption is not known either.
  for (const TFileChange& change : files.files)
    if (!final && (change.before.SameAs(change.after) || change.path == changing)) entry_.afterUnknown.push_back(change.path);
  changes.files.insert(changes.files.begin(), files.files.begin(), files.files.end());
  // The outputs of a program that runs now, unless written down already.
  for (const TFileChange& expected : expected_.files) {
    const bool known = std::any_of(changes.files.begin(), changes.files.end(),
                                   [&](const TFileChange& f) { return SameText(f.path, expected.path); });
    if (known) continue;
    changes.files.push_back(expected);
    entry_.afterUnknown.push_back(expected.path);
  }
  entry_.changes = std::move(changes);
  // An undo that found nothing to put back is kept all the same: it is what marks its
  // entry as taken back, so that the next undo goes on to the one before.
  if (entry_.changes.Empty() && !(final && entry_.undoes)) {
    if (final && entry_.id != 0) journal_().Remove(entry_.id);
    return;
  }
  if (entry_.time.empty()) entry_.time = utcNow();
  entry_.complete = final;
  journal_().Write(entry_);
}

void ChangeTrack::Commit() {
  if (DryRun()) return;
  const TChangeSet before = made_;
  made_.Merge(registry_->GetChanges());
  recordJournal(false);
  try {
    registry_->Apply();
  } catch (...) {
    // Refused (a Wine prefix in use, say): the journal does not keep what was not made.
    made_ = before;
    recordJournal(false);
    throw;
  }
}

void ChangeTrack::ShareFolder(const std::string& path) {
  if (DryRun()) {
    dryRunFiles_->ForceDirectories(path);  // shown as new when it is not there
    return;
  }
  FileSystem& files = machine_.GetFileSystem();
  shared_.push_back(path);
  made_.Merge(TChangeSet{{}, {}, {TFileChange{path, TFileState::Absent(), TFileState::Folder(), false}}});
  recordJournal(false);
  if (!files.DirectoryExists(path) && !files.ForceDirectories(path)) throw EQelError("cannot make the folder " + path);
}

std::vector<std::string> ChangeTrack::RollBack() {
  if (DryRun()) return {};  // nothing was made
  // Files are put back beneath the recording, so that putting back is no change of the
  // track's own (a file a compiler made and rollback deletes was never the track's to
  // record); the before bytes are at hand, the recording kept them.
  FileSystem& files = machine_.GetFileSystem();
  std::vector<std::string> left = RestoreBefore(platform_->GetRegistry(), files, PendingChanges(),
                                                [](const TFileState& before) { return *before.bytes; }, shared_);
  registry_->Apply();  // committed changes are put back too
  // What stays changed: files programs made that could not be removed; a shared folder
  // others still fill is theirs now.
  const auto shared = [this](const std::string& path) { return std::find(shared_.begin(), shared_.end(), path) != shared_.end(); };
  TChangeSet stays;
  for (const TFileChange& f : made_.files)
    if (!shared(f.path) && !RecordingFileSystem::StateOf(files, f.path, false).SameAs(f.before)) stays.files.push_back(f);
  made_ = std::move(stays);
  recordJournal(false);
  return left;
}

void ChangeTrack::Finish() { recordJournal(true); }

std::string DryRunReport(const TChangeSet& changes) {
  const std::string text = FormatChanges(changes);
  return text.empty() ? "dry run: nothing would change\n" : "dry run: these changes would be made\n" + text;
}

}  // namespace qel

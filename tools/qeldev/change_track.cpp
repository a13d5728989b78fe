/*
 * Runs a command against layers over the machine, so that its changes can be shown, journaled and
 * taken back. Registry writes gather in an overlay until Commit applies them. File writes stay in
 * an overlay in a dry run; otherwise they pass through a recording that has the journal written
 * first. What programs, commits and shared folders change gathers in made_, which is joined with
 * the recorded files for each journal write. Finish comes last and marks the entry complete.
 */
#include "tools/qeldev/change_track.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>
#include <iostream>

#include "qel/core/scope_exit.h"
#include "qel/ide/installations.h"
#include "qel/platform/overlay_file_system.h"
#include "qel/platform/overlay_registry.h"
#include "qel/platform/recording_file_system.h"
#include "qel/platform/recording_processes.h"
#include "tools/qeldev/journal_restore.h"
#include "tools/qeldev/session.h"

namespace qeldev {

using json = nlohmann::json;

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

ChangeTrack::ChangeTrack(qel::Machine& machine, const GlobalOptions& global, std::function<ChangeJournal&()> journal,
                         const ProcessLayer& layer, LineHandler show)
    : machine_(machine), global_(global), journal_(std::move(journal)) {
  if (layer) layer_ = layer(machine.GetProcesses(), machine.GetFileSystem());
  qel::Processes& processes = layer_ ? *layer_ : machine.GetProcesses();
  registry_ = std::make_unique<qel::OverlayRegistry>(machine.GetRegistry());
  if (dryRun()) {
    dryRunFiles_ = std::make_unique<qel::OverlayFileSystem>(machine.GetFileSystem());
    buildPlatform(std::make_unique<qel::CommandShowingProcesses>(
        processes, *dryRunFiles_, [show](const std::string& line) { show("dry run, not run: " + line); }));
  } else {
    // The journal is rewritten when the recording reports a file, ahead of the change itself, so
    // an interrupted command leaves the earlier state on disk. The callbacks hold this, so the
    // object must stay at its address.
    recordedFiles_ = std::make_unique<qel::RecordingFileSystem>(
        machine.GetFileSystem(), [this](const std::string&, const qel::TFileState&) { recordJournal(false); });
    buildPlatform(std::make_unique<qel::WatchedProcesses>(processes, *recordedFiles_, nullptr,
                                                          [this](const qel::TChangeSet& written) {
                                                            // What a program wrote did not pass through the
                                                            // recording, so it is merged in here, or the journal
                                                            // and RollBack would miss it.
                                                            made_.Merge(written);
                                                            recordJournal(false);
                                                          }));
  }
  entry_.commandLine = global.changes.commandLine;
}

ChangeTrack::~ChangeTrack() = default;

bool ChangeTrack::dryRun() const { return global_.changes.dryRun; }

void ChangeTrack::buildPlatform(std::unique_ptr<qel::Processes> processes) {
  qel::Machine& m = machine_;
  qel::FileSystem& files = dryRunFiles_ ? static_cast<qel::FileSystem&>(*dryRunFiles_) : *recordedFiles_;
  auto platform = std::make_unique<qel::Platform>(*registry_, files, *processes, m.GetEnvironment(), m.GetShellFolders(),
                                                  m.GetModuleResources(), m.GetHelp2Services());
  if (global_.output.verbose)
    platform->SetNoteHook([](const std::string& note) { std::cerr << "qeldev: " << note << "\n"; });
  for (const auto& [version, folder] : m.GetSuppliedClrVersions()) platform->AddClrVersion(version, folder);
  // The order matters: the installations were built on the old platform and that platform on the
  // old processes, so each goes before what it was built on. References handed out by
  // GetInstallations end here.
  installations_.reset();
  platform_ = std::move(platform);
  processes_ = std::move(processes);
}

void ChangeTrack::ShowCommandsInsteadOfRunning(LineHandler show) {
  // Starts from the inner processes again rather than wrapping the watched ones; the file layer is
  // kept, so changes recorded so far are not lost.
  qel::Processes& processes = layer_ ? *layer_ : machine_.GetProcesses();
  buildPlatform(std::make_unique<qel::CommandShowingProcesses>(processes, platform_->GetFileSystem(), std::move(show)));
}

qel::TQelBorRADToolInstallations& ChangeTrack::GetInstallations() {
  if (!installations_) installations_ = std::make_unique<qel::TQelBorRADToolInstallations>(*platform_);
  return *installations_;
}

qel::TChangeSet ChangeTrack::PendingChanges() {
  qel::TChangeSet changes = made_;
  changes.Merge(registry_->GetChanges());
  if (dryRunFiles_) changes.Merge(dryRunFiles_->GetChanges());
  if (recordedFiles_) {
    const qel::TChangeSet files = recordedFiles_->GetChanges();
    changes.files.insert(changes.files.begin(), files.files.begin(), files.files.end());
  }
  return changes;
}

void ChangeTrack::recordJournal(bool final) {
  // A write of the journal's own makes no entry; neither does one made while writing it.
  if (dryRun() || recording_) return;
  recording_ = true;
  // Also runs when the journal write throws; otherwise the flag would stay set and later changes
  // would go unrecorded.
  const qel::ScopeExit done([this] { recording_ = false; });
  qel::TChangeSet changes = made_;
  // Files not changed yet are written down with their state before: the change follows.
  const qel::TChangeSet files = recordedFiles_->GetChanges(!final);
  entry_.afterUnknown.clear();
  // A file that still equals its earlier state is about to change, so its later state is written
  // as unknown; in the final call there is nothing left to wait for.
  for (const qel::TFileChange& change : files.files)
    if (!final && change.before.SameAs(change.after)) entry_.afterUnknown.push_back(change.path);
  changes.files.insert(changes.files.begin(), files.files.begin(), files.files.end());
  entry_.changes = std::move(changes);
  if (entry_.changes.Empty()) {
    if (final && entry_.id != 0) journal_().Remove(entry_.id);
    return;
  }
  if (entry_.time.empty()) entry_.time = utcNow();
  entry_.complete = final;
  journal_().Write(entry_);
}

void ChangeTrack::Commit() {
  if (dryRun()) return;
  const qel::TChangeSet before = made_;
  // Journal first, registry second: a stop during Apply leaves an entry that knows the earlier
  // values. Until this merge the overlay's changes are in no entry, since the machine does not
  // have them yet.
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
  if (dryRun()) {
    dryRunFiles_->ForceDirectories(path);  // shown as new when it is not there
    return;
  }
  // The machine's own file system, beneath the recording, since the folder is recorded by hand. It
  // is journaled before it is made, with absent as its earlier state even when it already exists.
  qel::FileSystem& files = machine_.GetFileSystem();
  shared_.push_back(path);
  made_.Merge(qel::TChangeSet{{}, {}, {qel::TFileChange{path, qel::TFileState::Absent(), qel::TFileState::Folder(), false}}});
  recordJournal(false);
  if (!files.DirectoryExists(path) && !files.ForceDirectories(path)) throw qel::EQelError("cannot make the folder " + path);
}

std::vector<std::string> ChangeTrack::RollBack() {
  if (dryRun()) return {};  // nothing was made
  // Files are put back beneath the recording, so that putting back is no change of the
  // track's own (a file a compiler made and rollback deletes was never the track's to
  // record); the before bytes are at hand, the recording kept them.
  qel::FileSystem& files = machine_.GetFileSystem();
  // Registry values go back into the overlay here; the Apply below brings them to the machine.
  std::vector<std::string> left = RestoreBefore(platform_->GetRegistry(), files, PendingChanges(),
                                                [](const qel::TFileState& before) { return *before.bytes; }, shared_);
  registry_->Apply();  // committed changes are put back too
  // What stays changed: files programs made that could not be removed; a shared folder
  // others still fill is theirs now.
  const auto shared = [this](const std::string& path) { return std::find(shared_.begin(), shared_.end(), path) != shared_.end(); };
  qel::TChangeSet stays;
  // A compiler's new a.dcu has absent as its earlier state: once deleted it equals that and is
  // dropped, but one still on disk stays in the journal. Keys and values are dropped, since Apply
  // has put them back.
  for (const qel::TFileChange& f : made_.files)
    if (!shared(f.path) && !qel::RecordingFileSystem::StateOf(files, f.path, false).SameAs(f.before)) stays.files.push_back(f);
  made_ = std::move(stays);
  recordJournal(false);
  return left;
}

void ChangeTrack::Finish() { recordJournal(true); }

json DryRunJson(const qel::TChangeSet& changes) {
  json keys = json::array(), values = json::array(), files = json::array();
  for (const qel::TKeyChange& k : changes.keys)
    keys.push_back({{"key", qel::RootKeyName(k.root) + "\\" + k.key}, {"before", k.existedBefore}, {"after", k.existsAfter}});
  for (const qel::TValueChange& v : changes.values)
    values.push_back({{"key", qel::RootKeyName(v.root) + "\\" + v.key}, {"name", v.name},
                      {"old", qel::FormatRegValue(v.before)}, {"new", qel::FormatRegValue(v.after)}});
  // Each file gets a change set of its own, so that the shared formatter describes it alone.
  for (const qel::TFileChange& f : changes.files)
    files.push_back({{"path", f.path}, {"change", qel::FormatChanges(qel::TChangeSet{{}, {}, {f}})}});
  return {{"changes", qel::DescribeChanges(changes)}, {"keys", keys}, {"values", values}, {"files", files}};
}

}  // namespace qeldev

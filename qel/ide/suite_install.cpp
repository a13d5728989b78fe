#include "qel/ide/suite_install.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "qel/changes/journal_restore.h"
#include "qel/changes/suite_journal.h"
#include "qel/changes/turns.h"
#include "qel/changes/undo.h"
#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/ide/installations.h"
#include "qel/ide/suite_steps.h"

namespace qel {

namespace {

using Say = std::function<void(const std::string&)>;

// The compiler's messages: "Unit.pas(12) Warning: ...", "Fatal: ...".
void countMessage(const std::string& line, TSuiteOutcome& outcome) {
  const auto says = [&line](const char* kind) {
    const std::string word = std::string(kind) + ": ";
    return line.starts_with(word) || line.find(") " + word) != std::string::npos;
  };
  if (says("Warning")) ++outcome.Warnings;
  else if (says("Error") || says("Fatal")) ++outcome.Errors;
}

// One installation's part of the run, as the work sees it.
struct Step {
  const TSuiteTarget& target;
  ChangeTrack& track;
  TQelBorRADToolInstallation& ide;
  TSuiteOutcome& outcome;
  Say say;
};

using Work = std::function<bool(Step&)>;

class SideBySide {
 public:
  SideBySide(MachineChanges& changes, const TSuiteRun& run, std::string action)
      : changes_(changes), run_(run), action_(std::move(action)) {}

  // Does `work` for each target, `jobs` at a time, each in a track of its own that is
  // committed when the work succeeds and rolled back when it fails.
  std::vector<TSuiteOutcome> Run(const std::vector<TSuiteTarget>& targets, int jobs, const Work& work) {
    std::vector<TSuiteOutcome> outcomes(targets.size());
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
      for (std::size_t i; (i = next++) < targets.size();) runOne(targets[i], outcomes[i], work);
    };
    const std::size_t threads = std::min<std::size_t>(std::max(jobs, 1), targets.size());
    if (threads <= 1) {
      worker();
    } else {
      std::vector<std::thread> running;
      for (std::size_t t = 0; t < threads; ++t) running.emplace_back(worker);
      for (std::thread& thread : running) thread.join();
    }
    return outcomes;
  }

 private:
  void runOne(const TSuiteTarget& target, TSuiteOutcome& outcome, const Work& work) {
    const auto start = std::chrono::steady_clock::now();
    outcome.Code = target.Code;
    outcome.Name = target.Name;
    const Say say = [this, &target](const std::string& line) {
      if (run_.Line) run_.Line(target.Code, line);
    };
    const std::lock_guard<Turns> turn(turns_);
    try {
      auto track = changes_.OpenTrack(
          [this](Processes& processes, FileSystem& files) {
            return std::make_unique<TurnTakingProcesses>(processes, files, turns_);
          },
          say);
      track->GetEntry().suite = JournalEntry::SuiteStep{run_.ManifestPath, target.Code, action_};
      TQelBorRADToolInstallations installations(track->GetPlatform());
      TQelBorRADToolInstallation& ide = installations[target.Index];
      ide.SetOutputCallback([&](const std::string& line) {
        countMessage(line, outcome);
        say(line);
      });
      Step step{target, *track, ide, outcome, say};
      outcome.Ok = attempt(step, work);
      // A failure whose compiler printed no error (an output not made, a crash) is one.
      if (!outcome.Ok && outcome.Errors == 0) outcome.Errors = 1;
      if (!outcome.Ok) rollBack(*track, outcome, say);
      if (track->DryRun()) reportDryRun(*track, target.Code, say);
      track->Finish();
    } catch (const std::exception& e) {
      // The track itself could not be made or finished: the journal, most likely.
      say(std::string("error: ") + e.what());
      outcome.Ok = false;
      ++outcome.Errors;
    }
    outcome.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  // The registry is written when no other installation's compiler runs (see AwaitNoProgram).
  bool attempt(Step& step, const Work& work) {
    try {
      if (!work(step)) return false;
      turns_.AwaitNoProgram();
      step.track.Commit();
      return true;
    } catch (const std::exception& e) {
      step.say(std::string("error: ") + e.what());
      ++step.outcome.Errors;
      return false;
    }
  }

  void rollBack(ChangeTrack& track, TSuiteOutcome& outcome, const Say& say) {
    if (track.DryRun()) return;
    turns_.AwaitNoProgram();
    say("failed; taking back its changes");
    for (const std::string& left : track.RollBack()) say("left as it is: " + left);
    outcome.RolledBack = true;
  }

  void reportDryRun(ChangeTrack& track, const std::string& code, const Say& say) {
    const TChangeSet changes = track.PendingChanges();
    if (run_.DryRunChanges) {
      run_.DryRunChanges(code, changes);
      return;
    }
    std::istringstream lines(DryRunReport(changes));
    for (std::string line; std::getline(lines, line);) say(line);
  }

  MachineChanges& changes_;
  const TSuiteRun& run_;
  std::string action_;
  Turns turns_;
};

// ---- uninstall: from the journal when it can, else from the plan ----

// Installations are taken out in the reverse order of their entries, as undo would: a
// folder the first made (the suite's Lib) holds the later ones' folders until they are gone.
void sortNewestFirst(std::vector<TSuiteTarget>& targets, const SuiteJournal& history) {
  std::stable_sort(targets.begin(), targets.end(), [&](const TSuiteTarget& a, const TSuiteTarget& b) {
    return history.LastId(a.Code) > history.LastId(b.Code);
  });
}

// What the plan's uninstall leaves of the suite's own making: keys an install made that
// are empty now.
void removeKeysLeftEmpty(Step& step, const std::vector<TKeyChange>& keys) {
  Registry& registry = step.track.GetPlatform().GetRegistry();
  for (const TKeyChange& k : keys)
    if (registry.KeyExists(k.root, k.key) && registry.GetValueNames(k.root, k.key).empty() &&
        registry.GetKeyNames(k.root, k.key).empty())
      registry.DeleteKeyTree(k.root, k.key);
}

void removeFoldersLeftEmpty(Step& step, const std::vector<std::string>& folders) {
  FileSystem& files = step.track.GetPlatform().GetFileSystem();
  for (const std::string& folder : folders)
    if (files.DirectoryExists(folder)) files.DirectoryRemove(folder);  // only when empty
}

bool takeBack(Step& step, const ChangeJournal& journal, const JournalEntry& entry, const std::vector<std::string>& suiteFolders) {
  Platform& platform = step.track.GetPlatform();
  const std::vector<std::string> differences = ChangedSince(platform.GetRegistry(), platform.GetFileSystem(), entry);
  if (!differences.empty()) {
    step.say("changed since journal entry " + std::to_string(entry.id) + " (" + differences.front() +
             (differences.size() > 1 ? ", and " + std::to_string(differences.size() - 1) + " more" : std::string()) +
             "): taking out what the manifest names");
    return false;
  }
  std::vector<std::string> left;
  try {
    left = TakeBackEntry(step.track, journal, entry, suiteFolders);
  } catch (const EQelJournalDamaged& e) {  // refused before it changed anything
    step.say(std::string(e.what()) + ": taking out what the manifest names");
    return false;
  }
  step.say("taking back journal entry " + std::to_string(entry.id));
  for (const std::string& path : left) step.say("left as it is: " + path);
  return true;
}

}  // namespace

std::vector<std::string> SharedSuiteFolders(FileSystem& files, const std::vector<TSuiteTarget>& targets) {
  std::map<std::string, std::pair<std::string, std::set<int>>> holders;  // folded path: path, installations
  for (const TSuiteTarget& target : targets)
    for (const TSuiteFolderPlan& folders : target.Plan->Folders) {
      if (folders.SearchPath.empty()) continue;
      for (std::string folder = ExtractFileDir(folders.SearchPath.front()); folder.size() > 3; folder = ExtractFileDir(folder)) {
        auto& holder = holders[FoldCase(folder)];
        holder.first = folder;
        holder.second.insert(target.Index);
      }
    }
  std::vector<std::string> shared;
  for (const auto& [key, holder] : holders)
    if (holder.second.size() > 1 && !files.DirectoryExists(holder.first)) shared.push_back(holder.first);
  std::sort(shared.begin(), shared.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
  return shared;
}

std::vector<TSuiteOutcome> InstallSuite(MachineChanges& changes, const std::vector<TSuiteTarget>& targets,
                                        const TSuiteRun& run) {
  const std::vector<std::string> shared = SharedSuiteFolders(changes.GetMachine().GetFileSystem(), targets);
  SideBySide sideBySide(changes, run, "install");
  return sideBySide.Run(targets, run.Jobs, [&shared](Step& step) {
    for (const std::string& folder : shared) step.track.ShareFolder(folder);
    return InstallSuitePlan(step.ide, *step.target.Plan, step.outcome.Built);
  });
}

std::vector<TSuiteOutcome> UninstallSuite(MachineChanges& changes, std::vector<TSuiteTarget> targets, const TSuiteRun& run) {
  ChangeJournal& journal = changes.GetJournal();
  const SuiteJournal history(journal, run.ManifestPath);
  sortNewestFirst(targets, history);
  const std::string suiteFolder = ExtractFileDir(run.ManifestPath);
  const std::vector<std::string> foldersMade = history.FoldersMade();
  SideBySide sideBySide(changes, run, "uninstall");
  return sideBySide.Run(targets, 1, [&](Step& step) {
    const std::string& code = step.target.Code;
    const JournalEntry* entry = history.ExactInstall(code);
    if (!entry && history.Has(code))
      step.say("the last journal entry of the suite here cannot be taken back exactly: taking out what the manifest names");
    bool ok = true;
    if (!entry || !takeBack(step, journal, *entry, foldersMade)) {
      ok = UninstallSuitePlan(step.ide, *step.target.Plan, suiteFolder);
      removeKeysLeftEmpty(step, history.KeysMade(code));
    }
    removeFoldersLeftEmpty(step, foldersMade);
    return ok;
  });
}

}  // namespace qel

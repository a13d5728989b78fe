/*
 * Installs, uninstalls and lists a component suite described by a manifest. Each command opens a
 * session, reads the manifest and chooses its targets; install and uninstall then hand a piece of
 * work to a runner that gives each installation its own track, commits it on success and rolls it
 * back on failure. The outcomes end in one summary, whose exit status tells whether any
 * installation failed. Uninstall first reads the suite's history from the change journal, to
 * decide between restoring the state before the install and removing what the manifest names.
 * Targets carry positions in the installation list, because each track has installation objects of
 * its own.
 */
#include "tools/qeldev/suite_commands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/ide/installations.h"
#include "qel/ide/suite_manifest.h"
#include "tools/qeldev/journal_restore.h"
#include "tools/qeldev/suite_steps.h"
#include "tools/qeldev/turns.h"

namespace qeldev {

namespace {

using json = nlohmann::json;
using qel::TQelBorRADToolInstallation;

// ---- what the commands share ----

struct Suite {
  std::string path;  // the manifest's machine path
  qel::TSuiteManifest manifest;
  qel::TQelBDSPlatforms platforms;
};

// With no names every platform is included; otherwise just the named ones, and naming one twice
// changes nothing.
qel::TQelBDSPlatforms chosenPlatforms(const std::vector<std::string>& names) {
  qel::TQelBDSPlatforms platforms;
  for (int i = 0; i < qel::kBDSPlatformCount; ++i)
    if (names.empty()) platforms.Include(static_cast<qel::TQelBDSPlatform>(i));
  for (const std::string& name : names) platforms.Include(PlatformNamed(name));
  return platforms;
}

Suite readSuite(MachineSession& session, const SuiteArgs& args) {
  Suite suite;
  suite.platforms = chosenPlatforms(args.platforms);
  // This path is also the suite's identity in the journal: runOne stores it in the entry and
  // SuiteJournal compares it, ignoring case. A manifest reached under another path has no history
  // there.
  suite.path = session.MachinePathOf(args.manifest);
  const std::string text = session.ReadFile(suite.path);
  try {
    suite.manifest = qel::ParseSuiteManifest(text, suite.path);
  } catch (const qel::EQelSuiteManifestError& e) {
    throw CommandError(kBadUsage, e.what());  // a malformed file
  }
  return suite;
}

// An installation the command works on, and the suite's plan for it.
struct Target {
  // The track's installations are other objects than the session's, so a position is kept, not a
  // pointer. It holds as long as both lists come in the same order.
  int index = 0;  // in the installations as every track discovers them
  std::string code, name;
  std::optional<qel::TSuitePlan> plan;  // none: the suite does not support the release
};

// The same exception type means something else here than in readSuite: the manifest was read, but
// cannot be applied to this installation, hence kFailure and not kBadUsage.
qel::TSuitePlan planFor(const Suite& suite, TQelBorRADToolInstallation& ide, const std::string& config) {
  try {
    return qel::PlanSuite(suite.manifest, ide, suite.platforms, config);
  } catch (const qel::EQelSuiteManifestError& e) {
    throw CommandError(kFailure, e.what());
  }
}

// The installations named (each once), or with `everyOne` all of them; one of a release
// the suite does not support is kept without a plan with `keepUnsupported`, else refused
// when named and passed by otherwise.
std::vector<Target> chooseTargets(MachineSession& session, const Suite& suite, const SuiteArgs& args, bool everyOne,
                                  bool keepUnsupported) {
  qel::TQelBorRADToolInstallations& installations = session.GetInstallations();
  std::vector<int> indexes;
  if (everyOne) {
    for (int i = 0; i < installations.GetCount(); ++i) indexes.push_back(i);
  } else {
    for (const std::string& name : args.ides) {
      // One installation can be named in two ways, by position and by version code. Comparing
      // addresses in the session's list finds that they are the same, so it gets one track and is
      // not worked on twice at once.
      TQelBorRADToolInstallation& ide = session.FindInstallation(name);
      for (int i = 0; i < installations.GetCount(); ++i)
        if (&installations[i] == &ide && std::find(indexes.begin(), indexes.end(), i) == indexes.end()) indexes.push_back(i);
    }
  }
  std::vector<Target> targets;
  for (const int i : indexes) {
    TQelBorRADToolInstallation& ide = installations[i];
    Target target{i, ide.GetIDEVersionNumberStr(), ide.GetName(), std::nullopt};
    const bool supported = suite.manifest.SupportsRelease(target.code);
    // For a release the suite does not support: install d7 calls planFor for its error, install
    // --all-ides drops it, and list keeps it without a plan. With keepUnsupported false each
    // target returned therefore has a plan, which install and uninstall dereference unchecked.
    if (supported || (!everyOne && !keepUnsupported)) target.plan = planFor(suite, ide, args.config);  // refuses it
    if (target.plan || keepUnsupported) targets.push_back(std::move(target));
  }
  return targets;
}

// Exactly one of the two ways to choose must be given. List does not call this, since there no
// names simply means all installations.
void requireChoice(const SuiteArgs& args) {
  if (args.allIdes && !args.ides.empty()) throw CommandError(kBadUsage, "give the installations or --all-ides, not both");
  if (!args.allIdes && args.ides.empty()) throw CommandError(kBadUsage, "give the installations (IDE...) or --all-ides");
}

// ---- installations side by side ----

// What one installation's run came to, for the summary.
struct Outcome {
  std::string code, name;
  bool ok = true;
  bool rolledBack = false;
  int built = 0, warnings = 0, errors = 0;
  double seconds = 0;
};

// The compiler's messages: "Unit.pas(12) Warning: ...", "Fatal: ...".
void countMessage(const std::string& line, Outcome& outcome) {
  // The kind counts at the start of a line or right after a closing bracket: "Unit.pas(12)
  // Warning: x" contains ") Warning: " and counts, while "see Error: x" does not. The counts are
  // for the summary; they do not make the installation fail.
  const auto says = [&line](const char* kind) {
    const std::string word = std::string(kind) + ": ";
    return line.starts_with(word) || line.find(") " + word) != std::string::npos;
  };
  if (says("Warning")) ++outcome.warnings;
  else if (says("Error") || says("Fatal")) ++outcome.errors;
}

// Lines of several installations, each a line of its own with the installation's code.
class CodedOutput {
 public:
  explicit CodedOutput(const OutputOptions& output) : output_(output) {}

  // The lock covers the whole line with its end, so lines from different threads do not mix. In
  // JSON, bytes that are not valid UTF-8 are replaced, because a strict dump would throw on
  // compiler output in another code page.
  void Line(const std::string& code, const std::string& line) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (output_.json)
      std::cout << json{{"ide", code}, {"line", line}}.dump(-1, ' ', false, json::error_handler_t::replace) << std::endl;
    else
      std::cout << code << ": " << line << std::endl;
  }
  void Object(const json& object) {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::cout << object.dump(-1, ' ', false, json::error_handler_t::replace) << std::endl;
  }

 private:
  const OutputOptions& output_;
  std::mutex mutex_;
};

// One installation's part of the command, as the work sees it.
struct Step {
  const Target& target;
  ChangeTrack& track;
  TQelBorRADToolInstallation& ide;
  Outcome& outcome;
  std::function<void(const std::string&)> say;
};

using Work = std::function<bool(Step&)>;

// Holds what the workers share: the output with its own mutex, and the turns that runOne takes.
// The session, options and suite are references and must outlive Run.
class SideBySide {
 public:
  SideBySide(MachineSession& session, const GlobalOptions& options, const Suite& suite, std::string action)
      : session_(session), options_(options), suite_(suite), action_(std::move(action)), output_(options.output) {}

  // Does `work` for each target, `jobs` at a time, each in a track of its own that is
  // committed when the work succeeds and rolled back when it fails.
  std::vector<Outcome> Run(const std::vector<Target>& targets, int jobs, const Work& work) {
    // Sized before any thread starts and not resized afterwards, so each worker can write its own
    // element without a lock.
    std::vector<Outcome> outcomes(targets.size());
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
      // The atomic counter gives each index to one worker, in list order. runOne catches standard
      // exceptions itself, since one that left a thread would end the process.
      for (std::size_t i; (i = next++) < targets.size();) runOne(targets[i], outcomes[i], work);
    };
    // With 3 targets, 8 jobs make 3 threads, and 0 jobs count as 1. A single job runs on the
    // calling thread strictly in list order, which uninstall relies on.
    const std::size_t threads = std::min<std::size_t>(std::max(jobs, 1), targets.size());
    if (threads <= 1) {
      worker();
    } else {
      std::vector<std::thread> running;
      for (std::size_t t = 0; t < threads; ++t) running.emplace_back(worker);
      for (std::thread& thread : running) thread.join();
    }
    if (session_.DryRun()) session_.SetDryRunReported();
    return outcomes;
  }

 private:
  void runOne(const Target& target, Outcome& outcome, const Work& work) {
    // The clock starts before the turn is taken, so the reported time includes waiting for other
    // installations.
    const auto start = std::chrono::steady_clock::now();
    outcome.code = target.code;
    outcome.name = target.name;
    const auto say = [this, &target](const std::string& line) { output_.Line(target.code, line); };
    // The turn is held until the function returns, covering discovery, the work, commit and
    // rollback. The process layer below gets the same turns_, so installations can overlap only
    // where that layer lets the turn go.
    const std::lock_guard<Turns> turn(turns_);
    try {
      auto track = session_.OpenTrack(
          [this](qel::Processes& processes, qel::FileSystem& files) {
            return std::make_unique<TurnTakingProcesses>(processes, files, turns_);
          },
          say);
      track->GetEntry().suite = JournalEntry::SuiteStep{suite_.path, target.code, action_};
      TQelBorRADToolInstallation& ide = track->GetInstallations()[target.index];
      // The callback refers to outcome and say, both declared outside the try block, so they
      // outlive the track and the installation that holds the callback.
      ide.SetOutputCallback([&](const std::string& line) {
        countMessage(line, outcome);
        say(line);
      });
      Step step{target, *track, ide, outcome, say};
      outcome.ok = attempt(step, work);
      // The order matters: failed changes are taken back or, in a dry run, reported from what is
      // still pending, and only then is the track finished.
      if (!outcome.ok) rollBack(*track, outcome, say);
      if (session_.DryRun()) reportDryRun(*track, target.code, say);
      track->Finish();
    } catch (const std::exception& e) {
      // The track itself could not be made or finished: the journal, most likely.
      say(std::string("error: ") + e.what());
      // Reached also when the rollback throws; rolledBack is then still false, and the summary
      // says "failed" without claiming that the changes were taken back.
      outcome.ok = false;
      ++outcome.errors;
    }
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  // Commit stands inside the try so that a failing commit counts as failed work and leads to the
  // rollback. Work that returns false has its registry changes never committed.
  static bool attempt(Step& step, const Work& work) {
    try {
      if (!work(step)) return false;
      step.track.Commit();
      return true;
    } catch (const std::exception& e) {
      step.say(std::string("error: ") + e.what());
      ++step.outcome.errors;
      return false;
    }
  }

  void rollBack(ChangeTrack& track, Outcome& outcome, const std::function<void(const std::string&)>& say) {
    // A dry run has made nothing to take back, and its pending changes are still needed for the
    // report.
    if (session_.DryRun()) return;
    say("failed; taking back its changes");
    for (const std::string& left : track.RollBack()) say("left as it is: " + left);
    // Set even when some items were left as they are; those were named in the lines before.
    outcome.rolledBack = true;
  }

  void reportDryRun(ChangeTrack& track, const std::string& code, const std::function<void(const std::string&)>& say) {
    const qel::TChangeSet changes = track.PendingChanges();
    if (options_.output.json) {
      output_.Object({{"ide", code}, {"dryRun", DryRunJson(changes)}});
      return;
    }
    const std::string text = qel::FormatChanges(changes);
    if (text.empty()) {
      say("dry run: nothing would change");
      return;
    }
    say("dry run: these changes would be made");
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) say(line);
  }

  MachineSession& session_;
  const GlobalOptions& options_;
  const Suite& suite_;
  std::string action_;
  CodedOutput output_;
  Turns turns_;
};

// All targets are checked before the first one is changed, so one running IDE stops the command
// while nothing has been done yet.
void refuseRunning(MachineSession& session, const std::vector<Target>& targets) {
  for (const Target& target : targets) session.RequireNotRunning(session.GetInstallations()[target.index]);
}

std::string seconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", value);
  return text;
}

// The summary: a row per installation, and the exit status (1 when any failed).
int summarize(const GlobalOptions& options, const std::vector<Outcome>& outcomes, const char* builtHeading) {
  json rows = json::array();
  bool failed = false;
  for (const Outcome& o : outcomes) {
    failed = failed || !o.ok;
    rows.push_back({{"ide", o.code}, {"name", o.name}, {"ok", o.ok}, {"rolledBack", o.rolledBack}, {"built", o.built},
                    {"warnings", o.warnings}, {"errors", o.errors}, {"seconds", o.seconds}});
  }
  options.output.Print(json{{"ok", !failed}, {"installations", rows}}, [&](std::ostream& text) {
    // The first column fits the longest "code name" and is never narrower than its heading: "d7
    // Delphi 7" has 11 characters, "installation" 12, so the width is 12 + 2 = 14.
    std::size_t nameWidth = std::string("installation").size();
    for (const Outcome& o : outcomes) nameWidth = std::max(nameWidth, o.code.size() + 1 + o.name.size());
    const int width = static_cast<int>(nameWidth) + 2;
    text << "\n" << std::left << std::setw(width) << "installation" << std::setw(16) << builtHeading << std::setw(10)
         << "warnings" << std::setw(8) << "errors" << std::setw(10) << "time" << "result\n";
    for (const Outcome& o : outcomes)
      text << std::left << std::setw(width) << o.code + " " + o.name << std::setw(16) << o.built << std::setw(10)
           << o.warnings << std::setw(8) << o.errors << std::setw(10) << seconds(o.seconds)
           << (o.ok ? "done" : o.rolledBack ? "failed, rolled back" : "failed") << "\n";
  });
  return failed ? kFailure : kSuccess;
}

// ---- uninstall: from the journal when it can, else from the manifest ----

// What the change journal holds of a suite: its entries, oldest first.
class SuiteJournal {
 public:
  SuiteJournal(ChangeJournal& journal, const std::string& manifestPath) {
    for (JournalEntry& entry : journal.List()) {
      // Looked at before the suite filter, because the entry that takes back an install need not
      // belong to the suite itself.
      if (entry.undoes) undone_.insert(*entry.undoes);
      if (entry.suite && qel::SameText(entry.suite->manifest, manifestPath)) entries_.push_back(std::move(entry));
    }
  }

  // The suite's last entry in the installation, when it is an install that can be taken
  // back exactly: complete, not undone, every file's state before known (a compiler that
  // rewrote a file an earlier install made leaves its bytes before unknown).
  const JournalEntry* ExactInstall(const std::string& code) const {
    // Only the latest entry counts: with install 4 followed by uninstall 5, the last is 5 and
    // there is nothing to take back exactly. The pointer returned points into entries_ and is
    // valid while this object lives.
    const JournalEntry* last = lastOf(code);
    if (!last || last->suite->action != "install" || !last->complete || undone_.count(last->id)) return nullptr;
    for (const qel::TFileChange& f : last->changes.files)
      if (f.before.kind == qel::TFileState::Kind::kFile && !f.before.bytes) return nullptr;
    return last;
  }
  int LastId(const std::string& code) const {
    const JournalEntry* last = lastOf(code);
    // 0 stands for no entry, which puts installations without history last in sortNewestFirst.
    return last ? last->id : 0;
  }
  bool Has(const std::string& code) const { return lastOf(code) != nullptr; }

  // Keys the suite's installs made in the installation, deepest first.
  std::vector<qel::TKeyChange> KeysMade(const std::string& code) const {
    std::vector<qel::TKeyChange> keys;
    for (const JournalEntry& entry : entries_)
      if (qel::SameText(entry.suite->installation, code))
        for (const qel::TKeyChange& k : entry.changes.keys)
          if (!k.existedBefore && k.existsAfter) keys.push_back(k);
    // A subkey's path is longer than its parent's, so sorting by length puts "Software\A\B" (12)
    // before "Software\A" (10). A key made by several installs appears more than once; the removal
    // checks that it still exists.
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.key.size() > b.key.size(); });
    return keys;
  }
  // Folders any of the suite's entries made (for all its installations: one makes the
  // suite's Lib, the others their folders in it), deepest first.
  std::vector<std::string> FoldersMade() const {
    std::vector<std::string> folders;
    for (const JournalEntry& entry : entries_)
      for (const qel::TFileChange& f : entry.changes.files)
        if (f.before.kind == qel::TFileState::Kind::kAbsent && f.after.kind == qel::TFileState::Kind::kFolder)
          folders.push_back(f.path);
    std::sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    return folders;
  }

 private:
  const JournalEntry* lastOf(const std::string& code) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
      if (qel::SameText(it->suite->installation, code)) return &*it;
    return nullptr;
  }

  std::vector<JournalEntry> entries_;
  std::set<int> undone_;
};

// Installations are taken out in the reverse order of their entries, as undo would: a
// folder the first made (the suite's Lib) holds the later ones' folders until they are gone.
void sortNewestFirst(std::vector<Target>& targets, const SuiteJournal& history) {
  std::stable_sort(targets.begin(), targets.end(),
                   [&](const Target& a, const Target& b) { return history.LastId(a.code) > history.LastId(b.code); });
}

// What the manifest's uninstall leaves of the suite's own making: keys an install made
// that are empty now.
void removeKeysLeftEmpty(Step& step, const std::vector<qel::TKeyChange>& keys) {
  // Working through the track's registry makes these deletions part of the same commit, journal
  // entry and dry run. Children come first in the list, so a parent holding nothing else is empty
  // when its turn comes.
  qel::Registry& registry = step.track.GetPlatform().GetRegistry();
  for (const qel::TKeyChange& k : keys)
    if (registry.KeyExists(k.root, k.key) && registry.GetValueNames(k.root, k.key).empty() &&
        registry.GetKeyNames(k.root, k.key).empty())
      registry.DeleteKeyTree(k.root, k.key);
}

void removeFoldersLeftEmpty(Step& step, const std::vector<std::string>& folders) {
  qel::FileSystem& files = step.track.GetPlatform().GetFileSystem();
  for (const std::string& folder : folders)
    if (files.DirectoryExists(folder)) files.DirectoryRemove(folder);  // only when empty
}

bool takeBack(Step& step, ChangeJournal& journal, const JournalEntry& entry, const std::vector<std::string>& suiteFolders) {
  qel::Platform& platform = step.track.GetPlatform();
  // Compared before anything is touched: returning false leaves the machine as it was, and the
  // caller can still uninstall by the manifest.
  const std::vector<std::string> differences = ChangedSince(platform.GetRegistry(), platform.GetFileSystem(), entry);
  if (!differences.empty()) {
    step.say("changed since journal entry " + std::to_string(entry.id) + " (" + differences.front() +
             (differences.size() > 1 ? ", and " + std::to_string(differences.size() - 1) + " more" : std::string()) +
             "): taking out what the manifest names");
    return false;
  }
  step.say("taking back journal entry " + std::to_string(entry.id));
  // Lets a later SuiteJournal find the install among the undone entries, so it is not taken back
  // twice.
  step.track.GetEntry().undoes = entry.id;
  for (const std::string& left : RestoreBefore(platform.GetRegistry(), platform.GetFileSystem(), entry.changes,
                                               [&](const qel::TFileState& before) { return journal.BeforeBytes(entry.id, before); },
                                               suiteFolders))
    step.say("left as it is: " + left);
  return true;
}

// Folders that hold the unit folders of several installations (the suite's Lib), not there
// yet, parents first: each installation's entry holds them (see ChangeTrack::ShareFolder).
std::vector<std::string> sharedFolders(MachineSession& session, const std::vector<Target>& targets) {
  // Paths are folded so that spellings differing in case meet in one holder, and the set counts an
  // installation once even when it has folders for several platforms.
  std::map<std::string, std::pair<std::string, std::set<int>>> holders;  // folded path: path, installations
  for (const Target& target : targets)
    for (const qel::TSuiteFolderPlan& folders : target.plan->Folders) {
      if (folders.SearchPath.empty()) continue;
      // Climbs from the parent of the first search path to below the drive root, as "C:\" has 3
      // characters. For C:\S\Lib\d7 and C:\S\Lib\c6, both C:\S\Lib and C:\S get two holders.
      for (std::string folder = qel::ExtractFileDir(folders.SearchPath.front()); folder.size() > 3;
           folder = qel::ExtractFileDir(folder)) {
        auto& holder = holders[qel::FoldCase(folder)];
        holder.first = folder;
        holder.second.insert(target.index);
      }
    }
  std::vector<std::string> shared;
  for (const auto& [key, holder] : holders)
    if (holder.second.size() > 1 && !session.GetFileSystem().DirectoryExists(holder.first)) shared.push_back(holder.first);
  std::sort(shared.begin(), shared.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
  return shared;
}

}  // namespace

// The options are bound to args by reference, so args must live until the command line has been
// parsed.
void AddSuiteOptions(CLI::App& command, SuiteArgs& args, bool jobs) {
  command.add_option("--manifest", args.manifest, "a component suite's manifest (see docs/suites.md)")->type_name("FILE");
  command.add_option("--platform", args.platforms, "with --manifest: build run-time packages for this platform only (repeatable)");
  command.add_option("--config", args.config, "with --manifest: the configuration, {config} in the manifest (default Release)");
  if (jobs)
    command.add_option("-j,--jobs", args.jobs, "with --manifest: installations done at the same time")
        ->check(CLI::PositiveNumber);
}

int InstallSuite(const GlobalOptions& options, const SuiteArgs& args) {
  requireChoice(args);
  MachineSession session(options);
  const Suite suite = readSuite(session, args);
  const std::vector<Target> targets = chooseTargets(session, suite, args, args.allIdes, false);
  // Can happen only with --all-ides, as a named installation is either planned or refused with an
  // error.
  if (targets.empty()) throw CommandError(kFailure, "no installation of " + session.GetDescription() + " is a release of " + suite.manifest.Name);
  refuseRunning(session, targets);
  // Determined before the run, while no installation has yet created any of these folders.
  const std::vector<std::string> shared = sharedFolders(session, targets);
  SideBySide run(session, options, suite, "install");
  const std::vector<Outcome> outcomes = run.Run(targets, args.jobs, [&shared](Step& step) {
    // Declared to the track before the install starts, so that it knows them before the first file
    // is written.
    for (const std::string& folder : shared) step.track.ShareFolder(folder);
    return InstallSuitePlan(step.ide, *step.target.plan, step.outcome.built);
  });
  return summarize(options, outcomes, "packages built");
}

int UninstallSuite(const GlobalOptions& options, const SuiteArgs& args) {
  requireChoice(args);
  MachineSession session(options);
  const Suite suite = readSuite(session, args);
  std::vector<Target> targets = chooseTargets(session, suite, args, args.allIdes, false);
  refuseRunning(session, targets);
  // Read before the run, so the entries this uninstall writes are not in it and the pointers from
  // ExactInstall stay good.
  const SuiteJournal history(session.GetJournal(), suite.path);
  sortNewestFirst(targets, history);
  const std::string suiteFolder = qel::ExtractFileDir(suite.path);
  SideBySide run(session, options, suite, "uninstall");
  // One job, because the newest-first order must hold: folders shared by several installations
  // become empty only after the later ones are gone.
  const std::vector<Outcome> outcomes = run.Run(targets, 1, [&](Step& step) {
    const std::string& code = step.target.code;
    const JournalEntry* entry = history.ExactInstall(code);
    if (!entry && history.Has(code))
      step.say("the last journal entry of the suite here cannot be taken back exactly: taking out what the manifest names");
    bool ok = true;
    // Falls back to the manifest when there is no exact install or something changed since. The
    // plan can leave emptied keys behind, so they are removed on this path only.
    if (!entry || !takeBack(step, session.GetJournal(), *entry, history.FoldersMade())) {
      ok = UninstallSuitePlan(step.ide, *step.target.plan, suiteFolder);
      removeKeysLeftEmpty(step, history.KeysMade(code));
    }
    removeFoldersLeftEmpty(step, history.FoldersMade());
    return ok;
  });
  return summarize(options, outcomes, "packages built");
}

int ListSuite(const GlobalOptions& options, const SuiteArgs& args) {
  MachineSession session(options);
  const Suite suite = readSuite(session, args);
  // No names means all installations, and unsupported ones are kept so that they show up with
  // their state.
  const std::vector<Target> targets = chooseTargets(session, suite, args, args.ides.empty(), true);
  json out = json::array();
  for (const Target& target : targets) {
    json row = {{"ide", target.code}, {"name", target.name}};
    if (!target.plan) {
      row["state"] = "not supported";
    } else {
      const SuiteState state = SuiteStateOf(session.GetInstallations()[target.index], *target.plan);
      row.update({{"state", state.Name()}, {"present", state.present}, {"total", state.total}, {"missing", state.missing}});
    }
    out.push_back(std::move(row));
  }
  options.output.Print(out, [&](std::ostream& text) {
    text << suite.manifest.Name << " " << suite.manifest.Version << "\n";
    // The text is made from the same rows as the JSON. Rows of unsupported installations lack
    // "total" and "missing", hence the contains checks before reading them.
    for (const json& row : out) {
      text << "  " << std::left << std::setw(6) << row["ide"].get<std::string>() << std::setw(28)
           << row["name"].get<std::string>() << row["state"].get<std::string>();
      if (row.contains("total") && row["state"] == "partly installed")
        text << " (" << row["present"].get<int>() << " of " << row["total"].get<int>() << ")";
      text << "\n";
      if (row.contains("missing") && row["state"] == "partly installed")
        for (const json& missing : row["missing"]) text << "      missing: " << missing.get<std::string>() << "\n";
    }
  });
  return kSuccess;
}

}  // namespace qeldev

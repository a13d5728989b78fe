#include "tools/qeldev/suite_commands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <mutex>

#include "qel/ide/installations.h"
#include "qel/ide/suite_install.h"
#include "qel/ide/suite_manifest.h"
#include "qel/ide/suite_steps.h"

namespace qeldev {

namespace {

using json = nlohmann::json;
using qel::TQelBorRADToolInstallation;

// ---- what the commands share ----

struct Suite {
  std::string path;   // the manifest's machine path
  std::string given;  // and as the user typed it, for messages
  qel::TSuiteManifest manifest;
  qel::TQelBDSPlatforms platforms;
};

qel::TQelBDSPlatforms chosenPlatforms(const std::vector<std::string>& names) {
  qel::TQelBDSPlatforms platforms;
  if (names.empty())
    for (qel::TQelBDSPlatform platform : AllPlatforms()) platforms.Include(platform);
  for (const std::string& name : names) platforms.Include(PlatformNamed(name));
  return platforms;
}

Suite readSuite(MachineSession& session, const SuiteArgs& args) {
  Suite suite;
  suite.platforms = chosenPlatforms(args.platforms);
  suite.path = session.MachinePathOf(args.manifest);
  suite.given = args.manifest;
  const std::string text = session.ReadFile(suite.path);
  try {
    suite.manifest = qel::ParseSuiteManifest(text, suite.path);
  } catch (const qel::EQelSuiteManifestError& e) {
    throw CommandError(kBadUsage, AsGiven(e.what(), suite.path, suite.given));  // a malformed file
  }
  return suite;
}

using Target = qel::TSuiteTarget;

qel::TSuitePlan planFor(const Suite& suite, TQelBorRADToolInstallation& ide, const std::string& config) {
  try {
    return qel::PlanSuite(suite.manifest, ide, suite.platforms, config);
  } catch (const qel::EQelSuiteManifestError& e) {
    throw CommandError(kFailure, AsGiven(e.what(), suite.path, suite.given));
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
      TQelBorRADToolInstallation& ide = session.FindInstallation(name);
      for (int i = 0; i < installations.GetCount(); ++i)
        if (&installations[i] == &ide && std::find(indexes.begin(), indexes.end(), i) == indexes.end()) indexes.push_back(i);
    }
  }
  std::vector<Target> targets;
  for (const int i : indexes) {
    TQelBorRADToolInstallation& ide = installations[i];
    Target target{i, ide.GetIDEVersionNumberStr(), ide.GetName(), std::nullopt};
    const bool supported = suite.manifest.SupportsRelease(target.Code);
    if (supported || (!everyOne && !keepUnsupported)) target.Plan = planFor(suite, ide, args.config);  // refuses it
    if (target.Plan || keepUnsupported) targets.push_back(std::move(target));
  }
  return targets;
}

// Exactly one of the two ways to choose must be given. List does not call this, since there no
// names simply means all installations.
void requireChoice(const SuiteArgs& args) {
  if (args.allIdes && !args.ides.empty()) throw CommandError(kBadUsage, "give the installations or --all-ides, not both");
  if (!args.allIdes && args.ides.empty()) throw CommandError(kBadUsage, "give the installations (IDE...) or --all-ides");
}

// ---- output ----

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

void refuseRunning(MachineSession& session, const std::vector<Target>& targets) {
  for (const Target& target : targets) session.RequireNotRunning(session.GetInstallations()[target.Index]);
}

std::string seconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", value);
  return text;
}

// The summary: a row per installation, and the exit status (1 when any failed).
int summarize(const GlobalOptions& options, const std::vector<qel::TSuiteOutcome>& outcomes, const char* builtHeading) {
  json rows = json::array();
  bool failed = false;
  for (const qel::TSuiteOutcome& o : outcomes) {
    failed = failed || !o.Ok;
    rows.push_back({{"ide", o.Code}, {"name", o.Name}, {"ok", o.Ok}, {"rolledBack", o.RolledBack}, {"built", o.Built},
                    {"warnings", o.Warnings}, {"errors", o.Errors}, {"seconds", o.Seconds}});
  }
  options.output.Print(json{{"ok", !failed}, {"installations", rows}}, [&](std::ostream& text) {
    std::size_t nameWidth = std::string("installation").size();
    for (const qel::TSuiteOutcome& o : outcomes) nameWidth = std::max(nameWidth, o.Code.size() + 1 + o.Name.size());
    const int width = static_cast<int>(nameWidth) + 2;
    text << "\n" << std::left << std::setw(width) << "installation" << std::setw(16) << builtHeading << std::setw(10)
         << "warnings" << std::setw(8) << "errors" << std::setw(10) << "time" << "result\n";
    for (const qel::TSuiteOutcome& o : outcomes)
      text << std::left << std::setw(width) << o.Code + " " + o.Name << std::setw(16) << o.Built << std::setw(10)
           << o.Warnings << std::setw(8) << o.Errors << std::setw(10) << seconds(o.Seconds)
           << (o.Ok ? "done" : o.RolledBack ? "failed, rolled back" : "failed") << "\n";
  });
  return failed ? kFailure : kSuccess;
}

// A run's lines, each with its installation's code; with --json a dry run's changes as
// one object an installation.
qel::TSuiteRun suiteRun(const GlobalOptions& options, const Suite& suite, CodedOutput& output, int jobs) {
  qel::TSuiteRun run{suite.path, jobs, [&output](const std::string& code, const std::string& line) { output.Line(code, line); },
                     nullptr};
  if (options.output.json)
    run.DryRunChanges = [&output](const std::string& code, const qel::TChangeSet& changes) {
      output.Object({{"ide", code}, {"dryRun", DryRunJson(changes)}});
    };
  return run;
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
  if (targets.empty()) throw CommandError(kFailure, "no installation of " + session.GetDescription() + " is a release of " + suite.manifest.Name);
  refuseRunning(session, targets);
  CodedOutput output(options.output);
  const auto outcomes = qel::InstallSuite(session.GetChanges(), targets, suiteRun(options, suite, output, args.jobs));
  if (!session.DryRun()) return summarize(options, outcomes, "packages built");
  // Nothing was built: the count is of the packages the run would build.
  session.SetDryRunReported();
  const int status = summarize(options, outcomes, "would build");
  int wouldBuild = 0;
  for (const qel::TSuiteOutcome& o : outcomes) wouldBuild += o.Built;
  if (!options.output.json) std::cout << "would build " << wouldBuild << "\n";
  return status;
}

int UninstallSuite(const GlobalOptions& options, const SuiteArgs& args) {
  requireChoice(args);
  MachineSession session(options);
  const Suite suite = readSuite(session, args);
  const std::vector<Target> targets = chooseTargets(session, suite, args, args.allIdes, false);
  refuseRunning(session, targets);
  CodedOutput output(options.output);
  const auto outcomes = qel::UninstallSuite(session.GetChanges(), targets, suiteRun(options, suite, output, 1));
  if (session.DryRun()) session.SetDryRunReported();
  return summarize(options, outcomes, "packages built");
}

int ListSuite(const GlobalOptions& options, const SuiteArgs& args) {
  MachineSession session(options);
  const Suite suite = readSuite(session, args);
  const std::vector<Target> targets = chooseTargets(session, suite, args, args.ides.empty(), true);
  json out = json::array();
  for (const Target& target : targets) {
    json row = {{"ide", target.Code}, {"name", target.Name}};
    if (!target.Plan) {
      row["state"] = "not supported";
    } else {
      const qel::SuiteState state = qel::SuiteStateOf(session.GetInstallations()[target.Index], *target.Plan);
      row.update({{"state", state.Name()}, {"present", state.present}, {"total", state.total}, {"missing", state.missing}});
    }
    out.push_back(std::move(row));
  }
  options.output.Print(out, [&](std::ostream& text) {
    text << suite.manifest.Name << " " << suite.manifest.Version << "\n";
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

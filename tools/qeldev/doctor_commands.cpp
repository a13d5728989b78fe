#include "tools/qeldev/doctor_commands.h"

#include <algorithm>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <iostream>
#include <memory>

#include "qel/core/fileio.h"
#include "qel/ide/doctor.h"
#include "qel/ide/installations.h"

namespace qeldev {

namespace {

using nlohmann::json;
using qel::DoctorFinding;

struct DoctorArgs {
  std::string ide;  // every installation when empty
  bool fix = false;
  std::string syncFrom;
};

// The tool with the options that chose the machine, so that a suggested command line works
// on the same machine when it is pasted.
std::string toolCommand(const MachineOptions& machine) {
  std::string command = "qeldev";
  // The first choice that applies wins, in the order demo, native, Wine prefix, registry file;
  // drives are added just for a registry file.
  if (machine.demo) return command + " --demo";
  if (machine.native) return command + " --native";
  if (!machine.winePrefix.empty()) return command + " --wine-prefix " + qel::QuoteSuggestedArgument(machine.winePrefix);
  if (machine.registryFile.empty()) return command;
  command += " --registry " + qel::QuoteSuggestedArgument(machine.registryFile);
  for (const std::string& drive : machine.drives) command += " --drive " + qel::QuoteSuggestedArgument(drive);
  return command;
}

// The Wine prefix the session reads, or nothing for the other machines.
std::string winePrefixOf(const MachineOptions& machine) {
  if (machine.demo || machine.native || !machine.registryFile.empty()) return {};
  const std::string systemReg = machine.RegistrySource();
  if (systemReg.empty()) return {};
  // The prefix is the folder that holds the registry source, so /home/me/.wine/system.reg gives
  // /home/me/.wine. An empty result makes doctor skip the prefix check.
  return qel::HostPathText(qel::HostPath(systemReg).parent_path());
}

qel::DoctorSyncFrom syncChoice(const DoctorArgs& args) {
  if (args.syncFrom.empty()) return qel::DoctorSyncFrom::kNone;
  if (!args.fix) throw CommandError(kBadUsage, "--sync-from goes with --fix");
  // Any text but "registry" means EnvOptions here, which holds because the option's IsMember check
  // admits just the two words.
  return args.syncFrom == "registry" ? qel::DoctorSyncFrom::kRegistry : qel::DoctorSyncFrom::kEnvOptions;
}

// With the reason --fix left the finding alone, when it did.
json findingJson(const DoctorFinding& finding) {
  json out = {{"severity", qel::DoctorSeverityName(finding.severity)},
              {"check", qel::DoctorCheckName(finding.check)},
              {"installation", finding.installation},
              {"setting", finding.setting},
              {"message", finding.message},
              {"fix", finding.fix},
              {"fixed", finding.fixed}};
  if (!finding.notFixed.empty()) out["notFixed"] = finding.notFixed;
  return out;
}

// A dry run's fixes are marked as what they would be.
void printText(std::ostream& text, const std::vector<DoctorFinding>& findings, int installations, bool dryRun) {
  if (findings.empty()) {
    text << "no findings in " << installations << (installations == 1 ? " installation" : " installations") << "\n";
    return;
  }
  for (const DoctorFinding& finding : findings) {
    text << qel::DoctorSeverityName(finding.severity) << "  " << (finding.installation.empty() ? "-" : finding.installation)
         << "  " << finding.setting << "  " << finding.message;
    if (finding.fixed) text << (dryRun ? "  (would fix)" : "  (fixed)");
    else if (!finding.fix.empty()) text << "  fix: " << finding.fix;
    if (!finding.notFixed.empty()) text << "  (not fixed: " << finding.notFixed << ")";
    text << "\n";
  }
}

int doctor(const GlobalOptions& options, const DoctorArgs& args) {
  const qel::DoctorSyncFrom syncFrom = syncChoice(args);
  MachineSession session(options);
  std::vector<qel::TQelBorRADToolInstallation*> installations;
  if (!args.ide.empty()) {
    installations.push_back(&session.FindInstallation(args.ide));
  } else {
    for (int i = 0; i < session.GetInstallations().GetCount(); ++i) installations.push_back(&session.GetInstallations()[i]);
  }
  std::vector<DoctorFinding> findings;
  if (const std::string prefix = winePrefixOf(options.machine); !prefix.empty()) {
    if (auto finding = qel::CheckWinePrefix(prefix)) findings.push_back(*finding);
    if (auto finding = qel::CheckWine32BitLoader(qel::CurrentWineHost())) findings.push_back(*finding);
  }
  // The sample machine's compilers are Windows programs, mostly 32-bit ones.
  if (options.machine.demo) {
    if (auto finding = qel::CheckWineForSampleMachine(qel::CurrentWineHost())) findings.push_back(*finding);
    if (auto finding = qel::CheckWine32BitLoader(qel::CurrentWineHost())) findings.push_back(*finding);
  }
  qel::DoctorOptions doctorOptions;
  doctorOptions.command = toolCommand(options.machine);
  bool changed = false;
  for (qel::TQelBorRADToolInstallation* ide : installations) {
    std::vector<DoctorFinding> found = qel::CheckInstallation(*ide, doctorOptions);
    const bool fixable = std::any_of(found.begin(), found.end(), [](const DoctorFinding& f) { return !f.fix.empty(); });
    if (args.fix && fixable) session.RequireNotRunning(*ide);
    if (args.fix && qel::FixInstallation(*ide, found, {syncFrom})) changed = true;
    findings.insert(findings.end(), found.begin(), found.end());
  }
  if (changed) session.Commit();
  json out = json::array();
  bool anyError = false;
  for (const DoctorFinding& finding : findings) {
    out.push_back(findingJson(finding));
    if (finding.severity == qel::DoctorSeverity::kError && !finding.fixed) anyError = true;
  }
  options.output.Print(out, [&](std::ostream& text) { printText(text, findings, static_cast<int>(installations.size()), session.DryRun()); });
  return anyError ? kFailure : kSuccess;
}

}  // namespace

void AddDoctorCommands(CLI::App& app, const GlobalOptions& options, int& status) {
  // Parsing fills the arguments after this function has returned, so the callback shares ownership
  // of them. The global options and the status are held by reference and must outlive the app.
  auto args = std::make_shared<DoctorArgs>();
  CLI::App* command = app.add_subcommand("doctor", "check the installations' configuration, and fix what is safe to fix");
  command->add_option("IDE", args->ide, "a position from list or a version code (d7, c6); every installation by default");
  command->add_flag("--fix", args->fix, "remove dead and duplicate path entries (and re-sync with --sync-from)");
  command->add_option("--sync-from", args->syncFrom, "with --fix: the store that wins where the registry and EnvOptions.proj differ")
      ->check(CLI::IsMember({"registry", "envoptions"}));
  command->callback([&options, &status, args] { status = doctor(options, *args); });
}

}  // namespace qeldev

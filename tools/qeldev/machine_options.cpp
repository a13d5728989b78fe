#include "tools/qeldev/machine_options.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "qel/core/fileio.h"
#include "qel/core/format.h"
#include "qel/core/text.h"
#include "qel/platform/native.h"
#include "qel/platform/reg_file.h"
#include "qel/platform/wine_registry.h"
#include "qel/resources/platform.h"
#include "tools/qeldev/command.h"
#include "tools/qeldev/demo_wine_prefix.h"
#include "tools/qeldev/program_path.h"

namespace qeldev {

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

// Where the bundled sample machine may be, in the order searched: the folder QELDEV_DEMO_DIR
// names, the one installed beside the executable (PREFIX/share/qeldev/demo-machine for
// PREFIX/bin/qeldev), and in a build tree the source tree's.
std::vector<fs::path> demoCandidates() {
  if (const char* dir = std::getenv("QELDEV_DEMO_DIR"); dir && *dir) return {qel::HostPath(dir)};
  std::vector<fs::path> candidates;
  if (const fs::path program = RunningProgramPath(); !program.empty())
    candidates.push_back(program.parent_path().parent_path() / "share" / "qeldev" / "demo-machine");
#ifdef QELDEV_SOURCE_DEMO_DIR
  candidates.push_back(qel::HostPath(QELDEV_SOURCE_DEMO_DIR));
#endif
  return candidates;
}

fs::path bundledDemo() {
  const auto candidates = demoCandidates();
  std::error_code error;
  for (const auto& candidate : candidates)
    if (fs::is_regular_file(candidate / "registry.reg", error)) return candidate;
  std::string searched;
  for (const auto& candidate : candidates) searched += (searched.empty() ? "" : ", ") + qel::HostPathText(candidate);
  throw CommandError(kEnvironment, "the sample machine is not at " + searched + " (QELDEV_DEMO_DIR names its folder)");
}

// The folder of qeldev's files in the user's cache.
fs::path cacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  fs::path base = cache && *cache ? fs::path(cache) : home && *home ? fs::path(home) / ".cache" : fs::temp_directory_path();
  return base / "qeldev";
}

fs::path demoCopy() { return cacheFolder() / "demo-machine"; }

// Copied whole into a fresh folder first, so an interrupted copy is never used; under a
// lock, so that parallel first uses make one copy.
void copyDemo(const fs::path& source, const fs::path& copy) {
  std::error_code error;
  if (fs::exists(copy / "registry.reg", error)) return;
  fs::create_directories(copy.parent_path(), error);
  qel::FileLock lock(qel::HostPathText(copy));
  if (fs::exists(copy / "registry.reg", error)) return;
  const fs::path partial = copy.parent_path() / "demo-machine.partial";
  fs::remove_all(partial, error);
  fs::create_directories(partial, error);
  fs::copy(source, partial, fs::copy_options::recursive, error);
  if (error) throw CommandError(kEnvironment, "cannot copy the sample machine: " + error.message());
  fs::remove_all(copy, error);
  fs::rename(partial, copy, error);
  if (error) throw CommandError(kEnvironment, "cannot copy the sample machine: " + error.message());
}

// A registry source that is not there is a mistake, not an empty machine; one that is no
// file (a folder, a FIFO) cannot be read or written as one.
void requireRegistryFile(const std::string& file) {
  std::error_code error;
  const fs::file_type type = fs::status(qel::HostPath(file), error).type();
  if (type == fs::file_type::not_found || type == fs::file_type::none) throw CommandError(kEnvironment, "no registry file " + file);
  if (type != fs::file_type::regular) throw CommandError(kEnvironment, file + " is not a regular file");
}

}  // namespace

std::unique_ptr<qel::Machine> MachineOptions::openDemo(const std::function<void(const std::string&)>& note) const {
  const fs::path source = bundledDemo();
  const fs::path copy = demoCopy();
  std::error_code error;
  // The copy's links into the Wine system go, not what they lead to.
  if (demoReset) fs::remove_all(copy, error);
  copyDemo(source, copy);
  // Its compilers are Windows programs: elsewhere they run through Wine in its own prefix.
  const std::string winePrefix = DemoWinePrefix(copy, DemoWineSystem(cacheFolder()));
  auto machine = qel::CreateRegFileMachine(qel::HostPathText(copy / "registry.reg"),
                                           {{'C', qel::HostPathText(copy / "drive_c")}}, note, winePrefix);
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

std::unique_ptr<qel::Machine> MachineOptions::Open(const std::function<void(const std::string&)>& note) const {
  const int chosen = !winePrefix.empty() + !registryFile.empty() + native + demo;
  if (chosen > 1) throw CommandError(kBadUsage, "choose one of --demo, --wine-prefix, --registry and --native");
  if (demoReset && !demo) throw CommandError(kBadUsage, "--demo-reset goes with --demo");
  if (demo) return openDemo(note);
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
    requireRegistryFile(registryFile);
    return qel::CreateRegFileMachine(registryFile, table, note);
  }
  const std::string prefix = chosenWinePrefix();
  if (!prefix.empty()) {
    std::error_code error;
    if (!std::filesystem::is_directory(qel::HostPath(prefix), error))
      throw CommandError(kEnvironment, "no Wine prefix at " + prefix);
    // Writing into a folder that is none would make hives Wine never reads from there.
    if (!std::filesystem::exists(qel::HostPath(prefix) / "system.reg", error))
      throw CommandError(kEnvironment, prefix + " is not a Wine prefix: it has no system.reg (wineboot makes one; "
                                                "a new prefix's wineserver writes it when it ends)");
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

}  // namespace qeldev

/*
 * Turns the command line's machine options into one open machine: a .reg file with mapped drives,
 * a Wine prefix, the native system or a private copy of the sample machine. AddTo binds the
 * options to the fields, so Open gives a meaningful answer only after parsing. Open first refuses
 * combinations that contradict each other, then hands over to a single factory. Wrong options are
 * thrown as kBadUsage, and things absent from the host as kEnvironment.
 */
#include "tools/qeldev/machine.h"

#include <cstdlib>
#include <filesystem>

#include "qel/core/fileio.h"
#include "qel/core/text.h"
#include "qel/platform/native.h"
#include "qel/resources/platform.h"

namespace qeldev {

// Splits at the first equals sign, so A=B=C gives A and B=C. An empty value, as in A=, is
// accepted; an empty name is not.
std::pair<std::string, std::string> SplitNameValue(const std::string& text, const std::string& option) {
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0)
    throw CommandError(kBadUsage, option + " takes NAME=VALUE, not \"" + text + "\"");
  return {text.substr(0, equals), text.substr(equals + 1)};
}

void MachineOptions::AddTo(CLI::App& app) {
  app.add_option("--wine-prefix", winePrefix, "a Wine prefix: its registry files and its drives")->type_name("DIR");
  app.add_option("--registry", registryFile, "a .reg file as the registry; changes are written back to it")
      ->type_name("FILE");
  app.add_option("--drive", drives, "map drive X: to host folder DIR (with --registry)")->type_name("X=DIR");
  app.add_flag("--native", native, "the machine's own registry and file system (the default on Windows)");
  app.add_flag("--json", json, "machine-readable output");
  app.add_flag("--demo", demo, "the bundled sample machine (a per-user copy, so that changes persist)");
  app.add_flag("--demo-reset", demoReset, "with --demo: start again from the bundled sample machine");
}

namespace {

namespace fs = std::filesystem;

// The bundled sample machine: beside the sources, unless QELDEV_DEMO_DIR names another.
fs::path bundledDemo() {
  // A variable that is set but empty counts as unset. The fallback is a macro of the same name,
  // fixed when the program is built.
  if (const char* dir = std::getenv("QELDEV_DEMO_DIR"); dir && *dir) return qel::HostPath(dir);
  return qel::HostPath(QELDEV_DEMO_DIR);
}

fs::path demoCopy() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  // Takes the first of these that is set and not empty: XDG_CACHE_HOME, then .cache under HOME,
  // then the system's temporary folder.
  fs::path base = cache && *cache ? fs::path(cache) : home && *home ? fs::path(home) / ".cache" : fs::temp_directory_path();
  return base / "qeldev" / "demo-machine";
}

}  // namespace

std::unique_ptr<qel::Machine> MachineOptions::openDemo() const {
  const fs::path source = bundledDemo();
  const fs::path copy = demoCopy();
  std::error_code error;
  // Checked before the reset below, so that a missing source does not cost the user the existing
  // copy.
  if (!fs::is_regular_file(source / "registry.reg", error))
    throw CommandError(kEnvironment, "the sample machine is not at " + qel::HostPathText(source));
  if (demoReset) fs::remove_all(copy, error);
  // registry.reg marks a usable copy; while it exists the copy is opened as it is, with earlier
  // changes kept.
  if (!fs::exists(copy / "registry.reg", error)) {
    // Copied whole into a fresh folder first, so an interrupted copy is never used.
    const fs::path partial = copy.parent_path() / "demo-machine.partial";
    // Clears what an interrupted run may have left, so that old files do not mix with the new
    // copy.
    fs::remove_all(partial, error);
    fs::create_directories(partial, error);
    fs::copy(source, partial, fs::copy_options::recursive, error);
    if (error) throw CommandError(kEnvironment, "cannot copy the sample machine: " + error.message());
    // A folder cannot be renamed onto one that is not empty, so remains without a registry.reg go
    // first. Both names share a parent folder, which lets the rename put the whole copy in place
    // in one step.
    fs::remove_all(copy, error);
    fs::rename(partial, copy, error);
    if (error) throw CommandError(kEnvironment, "cannot copy the sample machine: " + error.message());
  }
  auto machine = qel::CreateRegFileMachine(qel::HostPathText(copy / "registry.reg"),
                                           {{'C', qel::HostPathText(copy / "drive_c")}});
  machine->SetDescription("the sample machine in " + qel::HostPathText(copy));
  return machine;
}

std::unique_ptr<qel::Machine> MachineOptions::Open() const {
  // Each option given adds one. Zero is allowed and leads to the default chosen further down.
  const int chosen = !winePrefix.empty() + !registryFile.empty() + native + demo;
  if (chosen > 1) throw CommandError(kBadUsage, "choose one of --demo, --wine-prefix, --registry and --native");
  if (demoReset && !demo) throw CommandError(kBadUsage, "--demo-reset goes with --demo");
  if (demo) return openDemo();
  if (!drives.empty() && registryFile.empty()) throw CommandError(kBadUsage, "--drive goes with --registry");
  if (!registryFile.empty()) {
    qel::TDriveTable table;
    for (const std::string& drive : drives) {
      // Three characters are the least that leave a folder after X=. The letter is stored in upper
      // case, so d=/x and D=/y name the same drive and the later one wins.
      if (drive.size() < 3 || drive[1] != '=' || !qel::CharIsDriveLetter(static_cast<unsigned char>(drive[0])))
        throw CommandError(kBadUsage, "--drive takes X=DIR, not \"" + drive + "\"");
      table[qel::AsciiUpper(drive[0])] = drive.substr(2);
    }
    return qel::CreateRegFileMachine(registryFile, table);
  }
  std::string prefix = winePrefix;
  // With nothing chosen, a host that has its own registry uses it, and other hosts try the default
  // Wine prefix. An explicit --native skips that fallback.
  if (prefix.empty() && !native && !qel::HasNativeRegistry()) prefix = qel::DefaultWinePrefix();
  if (!prefix.empty()) {
    std::error_code error;
    if (!std::filesystem::is_directory(qel::HostPath(prefix), error))
      throw CommandError(kEnvironment, "no Wine prefix at " + prefix);
    return qel::CreateWinePrefixMachine(prefix);
  }
  // Reached with --native on a host without a registry of its own, or when no default prefix was
  // found.
  if (!qel::HasNativeRegistry()) throw CommandError(kEnvironment, qel::RsENoMachine);
  return qel::CreateNativeMachine();
}

}  // namespace qeldev

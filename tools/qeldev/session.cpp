#include "tools/qeldev/session.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "qel/core/fileio.h"
#include "qel/core/convert.h"
#include "qel/core/format.h"
#include "qel/core/text.h"
#include "qel/ide/installations.h"
#include "qel/platform/native.h"
#include "qel/platform/wine_registry.h"
#include "qel/resources/platform.h"
#include "tools/qeldev/command.h"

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

bool MachineOptions::Chosen() const { return demo || !winePrefix.empty() || !registryFile.empty() || native; }

std::unique_ptr<qel::Machine> MachineOptions::Open() const {
  const int chosen = !winePrefix.empty() + !registryFile.empty() + native + demo;
  if (chosen > 1) throw CommandError(kBadUsage, "choose one of --demo, --wine-prefix, --registry and --native");
  if (demoReset && !demo) throw CommandError(kBadUsage, "--demo-reset goes with --demo");
  if (demo) return openDemo();
  if (!drives.empty() && registryFile.empty()) throw CommandError(kBadUsage, "--drive goes with --registry");
  if (!registryFile.empty()) {
    qel::TDriveTable table;
    for (const std::string& drive : drives) {
      if (drive.size() < 3 || drive[1] != '=' || !qel::CharIsDriveLetter(static_cast<unsigned char>(drive[0])))
        throw CommandError(kBadUsage, "--drive takes X=DIR, not \"" + drive + "\"");
      table[qel::AsciiUpper(drive[0])] = drive.substr(2);
    }
    return qel::CreateRegFileMachine(registryFile, table);
  }
  std::string prefix = winePrefix;
  if (prefix.empty() && !native && !qel::HasNativeRegistry()) prefix = qel::DefaultWinePrefix();
  if (!prefix.empty()) {
    std::error_code error;
    if (!std::filesystem::is_directory(qel::HostPath(prefix), error))
      throw CommandError(kEnvironment, "no Wine prefix at " + prefix);
    if (qel::WineRegistry::ServerRunning(prefix))
      std::cerr << "qeldev: warning: " << qel::Format(qel::RsEWineServerNewer, {prefix}) << "\n";
    return qel::CreateWinePrefixMachine(prefix);
  }
  if (!qel::HasNativeRegistry()) throw CommandError(kEnvironment, qel::RsENoMachine);
  return qel::CreateNativeMachine();
}

// ---- the session ----

namespace {

std::unique_ptr<qel::Machine> openFor(const MachineOptions& options, MachineNeed need) {
  if (need == MachineNeed::kHost) return qel::CreateNativeMachine();
  // Project and source files need no IDE machine: without one, the host's files (and, for
  // MSBuild, its environment).
  if (need == MachineNeed::kChosenOrHost && !options.Chosen() && !qel::HasNativeRegistry())
    return qel::CreateNativeMachine();
  return options.Open();
}

}  // namespace

MachineSession::MachineSession(const MachineOptions& options, MachineNeed need) : machine_(openFor(options, need)) {}

MachineSession::~MachineSession() = default;

qel::TQelBorRADToolInstallations& MachineSession::GetInstallations() {
  if (!installations_) installations_ = std::make_unique<qel::TQelBorRADToolInstallations>(*machine_);
  return *installations_;
}

qel::TQelBorRADToolInstallation& MachineSession::FindInstallation(const std::string& ide) {
  qel::TQelBorRADToolInstallations& installations = GetInstallations();
  if (qel::StrIsDigit(ide)) {
    const int index = qel::StrToIntDef(ide, -1);
    if (index >= 0 && index < installations.GetCount()) return installations[index];
  }
  for (int i = 0; i < installations.GetCount(); ++i)
    if (qel::SameText(installations[i].GetIDEVersionNumberStr(), ide)) return installations[i];
  throw CommandError(kFailure, "no installation \"" + ide + "\" (see qeldev list)");
}

std::string MachineSession::ReadFile(const std::string& path) const {
  try {
    return GetFileSystem().ReadFile(path);
  } catch (const qel::EFileError& e) {
    throw CommandError(kFailure, e.what());
  }
}

void MachineSession::WriteFile(const std::string& path, std::string_view bytes, bool keepBackup) {
  qel::FileSystem& files = GetFileSystem();
  const std::string backup = qel::FileSystem::GetBackupFileName(path);
  if (keepBackup && !files.FileCopy(path, backup, true)) throw CommandError(kFailure, "cannot back up " + path);
  try {
    files.WriteFile(path, bytes);
  } catch (const qel::EFileError& e) {
    throw CommandError(kFailure, e.what());
  }
  if (keepBackup) files.FileDelete(backup);
}

void MachineSession::Commit() { GetRegistry().Flush(); }

}  // namespace qeldev

#include "tools/qeldev/machine.h"

#include <filesystem>

#include "qel/core/fileio.h"
#include "qel/core/text.h"
#include "qel/platform/native.h"
#include "qel/resources/platform.h"

namespace qeldev {

void MachineOptions::AddTo(CLI::App& app) {
  app.add_option("--wine-prefix", winePrefix, "a Wine prefix: its registry files and its drives")->type_name("DIR");
  app.add_option("--registry", registryFile, "a .reg file as the registry; changes are written back to it")
      ->type_name("FILE");
  app.add_option("--drive", drives, "map drive X: to host folder DIR (with --registry)")->type_name("X=DIR");
  app.add_flag("--native", native, "the machine's own registry and file system (the default on Windows)");
  app.add_flag("--json", json, "machine-readable output");
}

std::unique_ptr<qel::Machine> MachineOptions::Open() const {
  const int chosen = !winePrefix.empty() + !registryFile.empty() + native;
  if (chosen > 1) throw CommandError(kBadUsage, "choose one of --wine-prefix, --registry and --native");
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
    return qel::CreateWinePrefixMachine(prefix);
  }
  if (!qel::HasNativeRegistry()) throw CommandError(kEnvironment, qel::RsENoMachine);
  return qel::CreateNativeMachine();
}

}  // namespace qeldev

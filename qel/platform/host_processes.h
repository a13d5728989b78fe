// Processes on a system other than Windows (see processes.h and posix/host_processes.cpp).
#pragma once

#include "qel/platform/mapped_file_system.h"
#include "qel/platform/processes.h"

namespace qel {

class HostProcesses final : public Processes {
 public:
  // `winePrefix` is the prefix Windows programs run in; empty for Wine's default.
  HostProcesses(FileSystem& fileSystem, std::string winePrefix);

  bool ExecuteCmdProcess(TQelExecuteCmdProcessOptions& options) override;
  std::optional<std::vector<std::string>> RunningProcessesList() override;

 private:
  std::optional<std::string> findProgram(const std::string& program) const;
  static bool isExecutableCandidate(const std::string& hostPath);

  FileSystem& fileSystem_;
  std::string winePrefix_;
};

}  // namespace qel

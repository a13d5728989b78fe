#include "qel/changes/turns.h"

#include "qel/core/scope_exit.h"

namespace qel {

bool TurnTakingProcesses::ExecuteCmdProcess(TQelExecuteCmdProcessOptions& options) {
  const std::string folder = files_.GetCurrentFolder();
  if (options.CurrentFolder.empty()) options.CurrentFolder = folder;
  const auto takeTurn = [&] {
    turns_.lock();
    files_.SetCurrentFolder(folder);
  };
  const TTextHandler handOn = options.OutputLineCallback;
  if (handOn)
    options.OutputLineCallback = [&](const std::string& line) {
      takeTurn();
      const ScopeExit give([&] { turns_.unlock(); });
      handOn(line);
    };
  turns_.unlock();
  const ScopeExit back(takeTurn);
  const bool started = GetInner().ExecuteCmdProcess(options);
  options.OutputLineCallback = handOn;
  return started;
}

}  // namespace qel

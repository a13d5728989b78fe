/*
 * Gives up the caller's turn while a program runs and takes it back for each output line and at
 * the end, so the caller must hold the turn on entry.
 */
#include "tools/qeldev/turns.h"

#include "qel/core/scope_exit.h"

namespace qeldev {

bool TurnTakingProcesses::ExecuteCmdProcess(qel::TQelExecuteCmdProcessOptions& options) {
  const std::string folder = files_.GetCurrentFolder();
  if (options.CurrentFolder.empty()) options.CurrentFolder = folder;
  const auto takeTurn = [&] {
    turns_.lock();
    files_.SetCurrentFolder(folder);
  };
  const qel::TTextHandler handOn = options.OutputLineCallback;
  if (handOn)
    options.OutputLineCallback = [&](const std::string& line) {
      takeTurn();
      const qel::ScopeExit give([&] { turns_.unlock(); });
      handOn(line);
    };
  turns_.unlock();
  // Also runs on an exception, so the caller's own unlock stays matched.
  const qel::ScopeExit back(takeTurn);
  const bool started = GetInner().ExecuteCmdProcess(options);
  options.OutputLineCallback = handOn;
  return started;
}

}  // namespace qeldev

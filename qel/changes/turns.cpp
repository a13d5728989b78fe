#include "qel/changes/turns.h"

#include "qel/core/scope_exit.h"

namespace qel {

void Turns::AwaitNoProgram() {
  std::unique_lock<std::mutex> held(mutex_, std::adopt_lock);
  quiet_.wait(held, [this] { return running_ == 0; });
  held.release();  // the turn stays taken, as the caller's guard has it
}

void Turns::programEnded() {
  if (--running_ == 0) quiet_.notify_all();
}

bool TurnTakingProcesses::ExecuteCmdProcess(TQelExecuteCmdProcessOptions& options) {
  const std::string folder = files_.GetCurrentFolder();
  if (options.CurrentFolder.empty()) options.CurrentFolder = folder;
  const auto takeTurn = [&] {
    turns_.lock();
    files_.SetCurrentFolder(folder);
  };
  const auto takeTurnAfterProgram = [&] {
    takeTurn();
    turns_.programEnded();
  };
  const TTextHandler handOn = options.OutputLineCallback;
  if (handOn)
    options.OutputLineCallback = [&](const std::string& line) {
      takeTurn();
      const ScopeExit give([&] { turns_.unlock(); });
      handOn(line);
    };
  turns_.programStarted();
  turns_.unlock();
  const ScopeExit back(takeTurnAfterProgram);
  const bool started = GetInner().ExecuteCmdProcess(options);
  options.OutputLineCallback = handOn;
  return started;
}

}  // namespace qel

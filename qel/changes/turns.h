// Work side by side on one machine: the library's objects and the machine's registry and
// files are not made for several threads, so the threads take turns with them, one at a
// time, and a program one of them runs (a compile: nearly all the time an install takes)
// runs while the others have their turn.
#pragma once

#include <condition_variable>
#include <mutex>

#include "qel/platform/file_system.h"
#include "qel/platform/forwarding.h"

namespace qel {

// The turn: a thread holds it (std::lock_guard<Turns>) while it works with the library.
class Turns {
 public:
  void lock() { mutex_.lock(); }
  void unlock() { mutex_.unlock(); }

  // With the turn held: waits, the turn given up meanwhile, until no other thread's program
  // runs, and holds it again. A Wine prefix's registry is written once its wineserver has
  // ended, which would end the programs running in the prefix.
  void AwaitNoProgram();

 private:
  friend class TurnTakingProcesses;
  void programStarted() { ++running_; }  // both with the turn held
  void programEnded();

  std::mutex mutex_;
  std::condition_variable quiet_;
  int running_ = 0;
};

// Runs each program with the turn given up until it ends; each line of its output is
// handed on with the turn taken. The machine's current folder is one for all threads:
// the program starts in the folder of the thread that runs it, and that thread finds its
// folder again when its turn comes back.
class TurnTakingProcesses final : public ForwardingProcesses {
 public:
  TurnTakingProcesses(Processes& inner, FileSystem& files, Turns& turns)
      : ForwardingProcesses(inner), files_(files), turns_(turns) {}

  bool ExecuteCmdProcess(TQelExecuteCmdProcessOptions& options) override;

 private:
  FileSystem& files_;
  Turns& turns_;
};

}  // namespace qel

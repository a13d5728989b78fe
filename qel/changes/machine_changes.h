// The changes one run makes to a machine: how it makes them, the machine's change journal
// (made on first use) and the tracks it opens, each a unit that is journaled, committed
// or rolled back on its own.
#pragma once

#include <filesystem>
#include <memory>

#include "qel/changes/change_journal.h"
#include "qel/changes/change_track.h"

namespace qel {

class MachineChanges {
 public:
  MachineChanges(Machine& machine, TChangeOptions options, std::filesystem::path journalFolder);

  Machine& GetMachine() const { return machine_; }
  const TChangeOptions& GetOptions() const { return options_; }
  bool DryRun() const { return options_.DryRun; }
  ChangeJournal& GetJournal();

  // A track of its own: `layer` comes between it and the machine's processes; `show`
  // gets a dry run's command lines.
  std::unique_ptr<ChangeTrack> OpenTrack(const ProcessLayer& layer, LineHandler show);

 private:
  Machine& machine_;
  TChangeOptions options_;
  std::filesystem::path journalFolder_;
  std::unique_ptr<ChangeJournal> journal_;
};

}  // namespace qel

#include "qel/changes/machine_changes.h"

namespace qel {

MachineChanges::MachineChanges(Machine& machine, TChangeOptions options, std::filesystem::path journalFolder)
    : machine_(machine), options_(std::move(options)), journalFolder_(std::move(journalFolder)) {}

ChangeJournal& MachineChanges::GetJournal() {
  if (!journal_) journal_ = std::make_unique<ChangeJournal>(journalFolder_);
  return *journal_;
}

std::unique_ptr<ChangeTrack> MachineChanges::OpenTrack(const ProcessLayer& layer, LineHandler show) {
  return std::make_unique<ChangeTrack>(machine_, options_, [this]() -> ChangeJournal& { return GetJournal(); }, layer,
                                       std::move(show));
}

}  // namespace qel

// Uses a piece of every layer the installed headers offer: core text, the platform's
// registry, an expression and a change held by a dry run, so that a missing header or
// library shows at build time.
#include <iostream>

#include "qel/changes/machine_changes.h"
#include "qel/core/format.h"
#include "qel/expreval/evaluator.h"
#include "qel/platform/registry_tree.h"

int main() {
  qel::MemoryRegistry registry;
  qel::RegWriteString(registry, qel::TRootKey::rkCurrentUser, "Software\\Consumer", "Name", "QelDevTools");
  qel::TEvaluator evaluator;
  // A dry run holds the change and writes no journal.
  auto machine = qel::CreateMemoryMachine({});
  qel::MachineChanges changes(*machine, {true, "consumer", nullptr}, "no-journal");
  auto track = changes.OpenTrack(nullptr, nullptr);
  qel::RegWriteString(track->GetPlatform().GetRegistry(), qel::TRootKey::rkCurrentUser, "Software\\Consumer", "Held", "x");
  std::cout << qel::Format("%s %d %d", {qel::RegReadString(registry, qel::TRootKey::rkCurrentUser, "Software\\Consumer", "Name"),
                                        static_cast<int>(evaluator.Evaluate("6 * 7")),
                                        static_cast<int>(track->PendingChanges().values.size())})
            << "\n";
  return 0;
}

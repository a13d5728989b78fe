// Uses a piece of every layer the installed headers offer: core text, the platform's
// registry and an expression, so that a missing header or library shows at build time.
#include <iostream>

#include "qel/core/format.h"
#include "qel/expreval/evaluator.h"
#include "qel/platform/registry_tree.h"

int main() {
  qel::MemoryRegistry registry;
  qel::RegWriteString(registry, qel::TRootKey::rkCurrentUser, "Software\\Consumer", "Name", "QelDevTools");
  qel::TEvaluator evaluator;
  std::cout << qel::Format("%s %d", {qel::RegReadString(registry, qel::TRootKey::rkCurrentUser, "Software\\Consumer", "Name"),
                                     static_cast<int>(evaluator.Evaluate("6 * 7"))})
            << "\n";
  return 0;
}

#include "qel/expreval/vm.h"

namespace qel {

void TExprVirtMach::Clear() {
  FCodeList.clear();
  FConstList.clear();
}

Extended TExprVirtMach::Execute() {
  if (!FCodeList.empty()) {
    // One pass over the array's storage, one virtual call per operation.
    for (const auto& op : FCodeList) op->Execute();
    return *FCodeList.back()->GetOutputLoc();
  }
  if (FConstList.size() == 1) return *FConstList.front()->GetOutputLoc();
  return 0;
}

}  // namespace qel

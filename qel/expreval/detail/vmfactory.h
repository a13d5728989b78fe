// The virtual-machine back end of the compiling parser: the factory builds a graph of
// machine nodes while the parser runs; GenCode then turns it into a machine, constants first
// and then every other node in creation order, which is post-order, so each operation finds
// its operands' output slots already made. No folding, no sharing.
#pragma once

#include <memory>
#include <vector>

#include "qel/expreval/nodes.h"
#include "qel/expreval/vm.h"

namespace qel {

class TExprVirtMachNode : public TExprNode {
 public:
  using TExprNode::TExprNode;
  // Makes this node's operation and files it in the machine.
  virtual void GenCode(TExprVirtMach& virtMach) = 0;
  TExprVirtMachNode* GetVmDeps(int index) const { return static_cast<TExprVirtMachNode*>(GetDeps(index)); }
  TExprVirtMachOp* ExprVmCode() const { return FExprVmCode; }
  void ResetVmCode() { FExprVmCode = nullptr; }

 protected:
  PFloat DepOutput(int index) const { return GetVmDeps(index)->FExprVmCode->GetOutputLoc(); }
  // Files `op` in the code list (or the constant list) and remembers it.
  void File(TExprVirtMach& virtMach, std::unique_ptr<TExprVirtMachOp> op, bool constant = false);

 private:
  TExprVirtMachOp* FExprVmCode = nullptr;  // owned by the machine
};

class TExprConstVmNode final : public TExprVirtMachNode {
 public:
  explicit TExprConstVmNode(Extended value) : FValue(value) {}
  void GenCode(TExprVirtMach& virtMach) override;

 private:
  Extended FValue;
};

template <typename T, typename Op>
class TExprVarVmNodeOf final : public TExprVirtMachNode {
 public:
  explicit TExprVarVmNodeOf(T* value) : FValue(value) {}
  void GenCode(TExprVirtMach& virtMach) override { File(virtMach, std::make_unique<Op>(FValue)); }

 private:
  T* FValue;
};
using TExprVar32VmNode = TExprVarVmNodeOf<float, TExprVar32VmOp>;
using TExprVar64VmNode = TExprVarVmNodeOf<double, TExprVar64VmOp>;
using TExprVar80VmNode = TExprVarVmNodeOf<Extended, TExprVar80VmOp>;

class TExprUnaryVmNode final : public TExprVirtMachNode {
 public:
  TExprUnaryVmNode(TExprUnaryVmOpClass unaryClass, TExprNode* value) : TExprVirtMachNode({value}), FUnaryClass(unaryClass) {}
  void GenCode(TExprVirtMach& virtMach) override;

 private:
  TExprUnaryVmOpClass FUnaryClass;
};

class TExprBinaryVmNode final : public TExprVirtMachNode {
 public:
  TExprBinaryVmNode(TExprBinaryVmOpClass binaryClass, TExprNode* left, TExprNode* right)
      : TExprVirtMachNode({left, right}), FBinaryClass(binaryClass) {}
  void GenCode(TExprVirtMach& virtMach) override;

 private:
  TExprBinaryVmOpClass FBinaryClass;
};

// A call node of the operation class Op, its arguments the dependencies in order.
template <typename Op>
class TExprCallVmNodeOf final : public TExprVirtMachNode {
 public:
  template <typename... Args>
  explicit TExprCallVmNodeOf(typename Op::TFunc func, Args*... args) : TExprVirtMachNode({args...}), FFunc(func) {}

  void GenCode(TExprVirtMach& virtMach) override {
    const int n = GetDepCount();
    File(virtMach, std::make_unique<Op>(FFunc, n > 0 ? DepOutput(0) : nullptr, n > 1 ? DepOutput(1) : nullptr,
                                        n > 2 ? DepOutput(2) : nullptr));
  }

 private:
  typename Op::TFunc FFunc;
};

class TExprVirtMachNodeFactory final : public TExprNodeFactory {
 public:
  TExprVirtMachNodeFactory() = default;
  TExprVirtMachNodeFactory(const TExprVirtMachNodeFactory&) = delete;
  TExprVirtMachNodeFactory& operator=(const TExprVirtMachNodeFactory&) = delete;

#define QEL_EXPR_FACTORY_TAIL override
  QEL_EXPR_FACTORY_OPERATIONS
#undef QEL_EXPR_FACTORY_TAIL

  TExprNode* AddNode(std::unique_ptr<TExprVirtMachNode> node);
  // Generates the machine for the graph built so far, replacing what the machine held.
  void GenCode(TExprVirtMach& virtMach);
  std::size_t NodeCount() const { return FNodeList.size(); }

 private:
  void DoClean(TExprVirtMach& virtMach);
  void DoConsts(TExprVirtMach& virtMach);
  void DoCode(TExprVirtMach& virtMach);

  std::vector<std::unique_ptr<TExprVirtMachNode>> FNodeList;  // in creation order
};

}  // namespace qel

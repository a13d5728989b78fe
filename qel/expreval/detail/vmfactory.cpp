#include "qel/expreval/detail/vmfactory.h"

namespace qel {

void TExprVirtMachNode::File(TExprVirtMach& virtMach, std::unique_ptr<TExprVirtMachOp> op, bool constant) {
  FExprVmCode = op.get();
  if (constant)
    virtMach.AddConst(std::move(op));
  else
    virtMach.Add(std::move(op));
}

void TExprConstVmNode::GenCode(TExprVirtMach& virtMach) {
  File(virtMach, std::make_unique<TExprConstVmOp>(FValue), true);
}

void TExprUnaryVmNode::GenCode(TExprVirtMach& virtMach) { File(virtMach, FUnaryClass(DepOutput(0))); }

void TExprBinaryVmNode::GenCode(TExprVirtMach& virtMach) {
  File(virtMach, FBinaryClass(DepOutput(0), DepOutput(1)));
}

TExprNode* TExprVirtMachNodeFactory::AddNode(std::unique_ptr<TExprVirtMachNode> node) {
  FNodeList.push_back(std::move(node));
  return FNodeList.back().get();
}

TExprNode* TExprVirtMachNodeFactory::LoadVar32(PFloat32 loc) { return AddNode(std::make_unique<TExprVar32VmNode>(loc)); }
TExprNode* TExprVirtMachNodeFactory::LoadVar64(PFloat64 loc) { return AddNode(std::make_unique<TExprVar64VmNode>(loc)); }
TExprNode* TExprVirtMachNodeFactory::LoadVar80(PFloat80 loc) { return AddNode(std::make_unique<TExprVar80VmNode>(loc)); }
TExprNode* TExprVirtMachNodeFactory::LoadConst32(float value) { return LoadConst80(value); }
TExprNode* TExprVirtMachNodeFactory::LoadConst64(double value) { return LoadConst80(value); }
TExprNode* TExprVirtMachNodeFactory::LoadConst80(Extended value) {
  return AddNode(std::make_unique<TExprConstVmNode>(value));
}

#define QEL_EXPR_NODE(Stem) TExprCallVmNodeOf<TExpr##Stem##VmOp>
#define QEL_EXPR_DEFINE_CALL0(Op, F, Stem) \
  TExprNode* TExprVirtMachNodeFactory::Op(F f) { return AddNode(std::make_unique<QEL_EXPR_NODE(Stem)>(f)); }
#define QEL_EXPR_DEFINE_CALL1(Op, F, Stem)                          \
  TExprNode* TExprVirtMachNodeFactory::Op(F f, TExprNode* x) {      \
    return AddNode(std::make_unique<QEL_EXPR_NODE(Stem)>(f, x)); \
  }
#define QEL_EXPR_DEFINE_CALL2(Op, F, Stem)                                  \
  TExprNode* TExprVirtMachNodeFactory::Op(F f, TExprNode* x, TExprNode* y) { \
    return AddNode(std::make_unique<QEL_EXPR_NODE(Stem)>(f, x, y));       \
  }
#define QEL_EXPR_DEFINE_CALL3(Op, F, Stem)                                                \
  TExprNode* TExprVirtMachNodeFactory::Op(F f, TExprNode* x, TExprNode* y, TExprNode* z) { \
    return AddNode(std::make_unique<QEL_EXPR_NODE(Stem)>(f, x, y, z));                  \
  }
QEL_EXPR_CALLS0(QEL_EXPR_DEFINE_CALL0)
QEL_EXPR_CALLS1(QEL_EXPR_DEFINE_CALL1)
QEL_EXPR_CALLS2(QEL_EXPR_DEFINE_CALL2)
QEL_EXPR_CALLS3(QEL_EXPR_DEFINE_CALL3)
#undef QEL_EXPR_DEFINE_CALL0
#undef QEL_EXPR_DEFINE_CALL1
#undef QEL_EXPR_DEFINE_CALL2
#undef QEL_EXPR_DEFINE_CALL3
#undef QEL_EXPR_NODE

// Operator nodes: the factory operation's name, with "Compare" dropped from the six
// comparisons, names the operation class.
#define QEL_EXPR_DEFINE_BINARY(Op, Class)                                                 \
  TExprNode* TExprVirtMachNodeFactory::Op(TExprNode* left, TExprNode* right) {            \
    return AddNode(std::make_unique<TExprBinaryVmNode>(MakeBinaryVmOp<Class>, left, right)); \
  }
QEL_EXPR_DEFINE_BINARY(Add, TExprAddVmOp)
QEL_EXPR_DEFINE_BINARY(Subtract, TExprSubtractVmOp)
QEL_EXPR_DEFINE_BINARY(Multiply, TExprMultiplyVmOp)
QEL_EXPR_DEFINE_BINARY(Divide, TExprDivideVmOp)
QEL_EXPR_DEFINE_BINARY(IntegerDivide, TExprIntegerDivideVmOp)
QEL_EXPR_DEFINE_BINARY(Modulo, TExprModuloVmOp)
QEL_EXPR_DEFINE_BINARY(Compare, TExprCompareVmOp)
QEL_EXPR_DEFINE_BINARY(CompareEqual, TExprEqualVmOp)
QEL_EXPR_DEFINE_BINARY(CompareNotEqual, TExprNotEqualVmOp)
QEL_EXPR_DEFINE_BINARY(CompareLess, TExprLessVmOp)
QEL_EXPR_DEFINE_BINARY(CompareLessEqual, TExprLessEqualVmOp)
QEL_EXPR_DEFINE_BINARY(CompareGreater, TExprGreaterVmOp)
QEL_EXPR_DEFINE_BINARY(CompareGreaterEqual, TExprGreaterEqualVmOp)
QEL_EXPR_DEFINE_BINARY(LogicalAnd, TExprLogicalAndVmOp)
QEL_EXPR_DEFINE_BINARY(LogicalOr, TExprLogicalOrVmOp)
QEL_EXPR_DEFINE_BINARY(LogicalXor, TExprLogicalXorVmOp)
QEL_EXPR_DEFINE_BINARY(BitwiseAnd, TExprBitwiseAndVmOp)
QEL_EXPR_DEFINE_BINARY(BitwiseOr, TExprBitwiseOrVmOp)
QEL_EXPR_DEFINE_BINARY(BitwiseXor, TExprBitwiseXorVmOp)
QEL_EXPR_DEFINE_BINARY(ShiftLeft, TExprShiftLeftVmOp)
QEL_EXPR_DEFINE_BINARY(ShiftRight, TExprShiftRightVmOp)
#undef QEL_EXPR_DEFINE_BINARY

#define QEL_EXPR_DEFINE_UNARY(Op)                                                                  \
  TExprNode* TExprVirtMachNodeFactory::Op(TExprNode* value) {                                     \
    return AddNode(std::make_unique<TExprUnaryVmNode>(MakeUnaryVmOp<TExpr##Op##VmOp>, value)); \
  }
QEL_EXPR_UNARY_OPS(QEL_EXPR_DEFINE_UNARY)
#undef QEL_EXPR_DEFINE_UNARY

void TExprVirtMachNodeFactory::GenCode(TExprVirtMach& virtMach) {
  DoClean(virtMach);
  DoConsts(virtMach);
  DoCode(virtMach);
}

void TExprVirtMachNodeFactory::DoClean(TExprVirtMach& virtMach) {
  virtMach.Clear();
  for (const auto& node : FNodeList) node->ResetVmCode();
}

void TExprVirtMachNodeFactory::DoConsts(TExprVirtMach& virtMach) {
  for (const auto& node : FNodeList)
    if (!node->ExprVmCode() && dynamic_cast<TExprConstVmNode*>(node.get())) node->GenCode(virtMach);
}

void TExprVirtMachNodeFactory::DoCode(TExprVirtMach& virtMach) {
  for (const auto& node : FNodeList)
    if (!node->ExprVmCode()) node->GenCode(virtMach);
}


}  // namespace qel

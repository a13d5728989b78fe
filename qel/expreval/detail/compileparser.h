// The compiling parser: reads the language of the evaluating parser and, instead of values,
// asks a node factory for one node per constant, variable, call and operator. Nodes are
// requested in post-order, operands (left first) before their operator, the root last.
#pragma once

#include "qel/expreval/contexts.h"
#include "qel/expreval/lexer.h"
#include "qel/expreval/nodes.h"

namespace qel {

class TExprCompileParser {
 public:
  TExprCompileParser(TExprLexer* lexer, TExprNodeFactory* nodeFactory) : FLexer(lexer), FNodeFactory(nodeFactory) {}
  virtual ~TExprCompileParser() = default;

  TExprLexer* GetLexer() const { return FLexer; }
  TExprNodeFactory* GetNodeFactory() const { return FNodeFactory; }
  TExprContext* GetContext() const { return FContext; }
  void SetContext(TExprContext* context) { FContext = context; }

  virtual TExprNode* CompileExprLevel0(bool skip);
  virtual TExprNode* CompileExprLevel1(bool skip);
  virtual TExprNode* CompileExprLevel2(bool skip);
  virtual TExprNode* CompileExprLevel3(bool skip);
  virtual TExprNode* CompileFactor();
  virtual TExprNode* CompileIdentFactor();
  // One expression from the current token; what follows a complete expression is left
  // unread.
  virtual TExprNode* Compile();

 private:
  TExprNode* CompileBinaryLevel(int level, bool skip);
  TExprNode* CompileOperand(int level, bool skip);

  TExprContext* FContext = nullptr;
  int FDepth = 0;  // of the levels being read now
  TExprLexer* FLexer;
  TExprNodeFactory* FNodeFactory;
};

}  // namespace qel

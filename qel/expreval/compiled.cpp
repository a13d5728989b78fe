#include "qel/expreval/compiled.h"

#include "qel/core/format.h"
#include "qel/core/object.h"
#include "qel/expreval/detail/compileparser.h"
#include "qel/expreval/detail/vmfactory.h"
#include "qel/resources/expreval.h"

namespace qel {

namespace {

// The count starts at 1 for the Compile call that creates the entry. Deriving from TObject gives
// the map's untyped pointers one common type to be cast through and freed by.
class TInternalCompiledExpression final : public TObject {
 public:
  explicit TInternalCompiledExpression(std::unique_ptr<TExprVirtMach> virtMach) : FVirtMach(std::move(virtMach)) {}
  TExprVirtMach* VirtMach() const { return FVirtMach.get(); }
  int FRefCount = 1;

 private:
  std::unique_ptr<TExprVirtMach> FVirtMach;
};

struct TIceFindResult {
  bool Found = false;
  TCompiledExpression Ce;
  TInternalCompiledExpression* Ice = nullptr;
  std::string Expr;
};

bool findIce(void* userData, const std::string& key, void* data) {
  auto& result = *static_cast<TIceFindResult*>(userData);
  auto* ice = static_cast<TInternalCompiledExpression*>(static_cast<TObject*>(data));
  // True goes on to the next entry; false ends the search at the match.
  if (result.Ce.VirtMach() != ice->VirtMach()) return true;
  result.Found = true;
  result.Ice = ice;
  result.Expr = key;
  return false;
}

TInternalCompiledExpression* findEntry(const TStringHashMap& map, const std::string& expr) {
  void* data = nullptr;
  return map.Find(expr, data) ? static_cast<TInternalCompiledExpression*>(static_cast<TObject*>(data)) : nullptr;
}

}  // namespace

bool CompileExpression(const std::string& expr, TExprContext* context, TExprVirtMach& virtMach,
                       std::string* leftover, std::size_t* leftoverStart) {
  TExprSimpleLexer lexer(expr);
  TExprVirtMachNodeFactory factory;
  TExprCompileParser parser(&lexer, &factory);
  parser.SetContext(context);
  parser.Compile();
  // A syntax error leaves through Compile above, before virtMach is touched.
  // TCompiledEvaluator::Compile therefore clears its machine first.
  factory.GenCode(virtMach);
  virtMach.SetOperationsPrivate(true);  // the factory, the one other holder, goes now
  if (lexer.GetCurrTok() == TExprToken::etEof) return true;
  if (leftover) *leftover = lexer.GetTokenAsString();
  if (leftoverStart) *leftoverStart = lexer.GetTokenStart();
  return false;
}

TCompiledEvaluator::TCompiledEvaluator() : FVirtMach(std::make_unique<TExprVirtMach>()) {}
TCompiledEvaluator::~TCompiledEvaluator() = default;

void TCompiledEvaluator::Compile(const std::string& expr) {
  if (FCompiled && expr == FExpr) return;
  FExpr = expr;
  FCompiled = false;
  FVirtMach->Clear();
  CompileExpression(FExpr, InternalContext(), *FVirtMach);
  FCompiled = true;
}

TExpressionCompiler::TExpressionCompiler() : FExprHash(CaseInsensitiveTraits(), 127) {}

TExpressionCompiler::~TExpressionCompiler() { ClearExpressions(); }

TCompiledExpression TExpressionCompiler::Compile(const std::string& expr) {
  if (TInternalCompiledExpression* held = findEntry(FExprHash, expr)) {
    ++held->FRefCount;
    return TCompiledExpression(held->VirtMach());
  }
  auto virtMach = std::make_unique<TExprVirtMach>();
  // Compiling comes before the map is changed, so a failing text leaves no entry behind.
  CompileExpression(expr, InternalContext(), *virtMach);
  auto entry = std::make_unique<TInternalCompiledExpression>(std::move(virtMach));
  const TCompiledExpression result(entry->VirtMach());
  FExprHash.Add(expr, static_cast<TObject*>(entry.release()));
  return result;
}

void TExpressionCompiler::Remove(const std::string& expr) {
  TInternalCompiledExpression* entry = findEntry(FExprHash, expr);
  if (!entry) throw EQelExprEvalError(Format(RsExprEvalExprNotFound, {expr}));
  if (--entry->FRefCount > 0) return;
  FExprHash.Remove(expr);
  // From here on, copies of the TCompiledExpression still held by callers point to a freed
  // machine.
  delete entry;
}

void TExpressionCompiler::Delete(TCompiledExpression compiledExpression) {
  TIceFindResult result;
  result.Ce = compiledExpression;
  // The map is keyed by text, so finding a machine means walking the entries. The key found is
  // then passed to Remove, which drops just one reference.
  FExprHash.Iterate(&result, findIce);
  if (!result.Found) throw EQelExprEvalError(RsExprEvalExprPtrNotFound);
  Remove(result.Expr);
}

// Frees entries whatever their reference count. The objects go first, because after Clear nothing
// would point to them.
void TExpressionCompiler::ClearExpressions() {
  FExprHash.Iterate(nullptr, Iterate_FreeObjects);
  FExprHash.Clear();
}

void TExpressionCompiler::Clear() {
  ClearExpressions();
  TEasyEvaluator::Clear();
}

}  // namespace qel

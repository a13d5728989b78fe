#include "qel/expreval/contexts.h"

#include <algorithm>

#include "qel/core/errors.h"
#include "qel/core/format.h"
#include "qel/resources/core.h"

namespace qel {

TExprHashContext::TExprHashContext(bool caseSensitive, int hashSize)
    : FHashMap(caseSensitive ? CaseSensitiveTraits() : CaseInsensitiveTraits(),
               static_cast<std::size_t>(std::max(hashSize, 1))) {}

TExprHashContext::~TExprHashContext() { Clear(); }

TExprSym* TExprHashContext::Add(std::unique_ptr<TExprSym> symbol) {
  TExprSym* added = symbol.release();
  void* old = nullptr;
  // The map replaces the pointer of a name it holds; free the symbol it would lose.
  const bool replacing = FHashMap.Find(added->GetIdent(), old) && old != added;
  FHashMap.Add(added->GetIdent(), added);
  if (replacing) delete static_cast<TObject*>(old);
  return added;
}

void TExprHashContext::Remove(const std::string& name) { delete static_cast<TObject*>(FHashMap.Remove(name)); }

void TExprHashContext::Clear() {
  FHashMap.Iterate(nullptr, Iterate_FreeObjects);
  FHashMap.Clear();
}

TExprSym* TExprHashContext::Find(const std::string& name) const {
  void* data = nullptr;
  return FHashMap.Find(name, data) ? static_cast<TExprSym*>(static_cast<TObject*>(data)) : nullptr;
}

TExprSetContext::~TExprSetContext() {
  if (FOwnsContexts)
    for (TExprContext* context : FList) delete context;
}

void TExprSetContext::Add(TExprContext* context) { FList.push_back(context); }

TExprContext* TExprSetContext::GetContexts(int index) const {
  if (index < 0 || index >= GetCount())
    throw EListError(Format(SListIndexError, {index}));
  return FList[static_cast<std::size_t>(index)];
}

void TExprSetContext::Delete(int index) {
  TExprContext* context = GetContexts(index);
  FList.erase(FList.begin() + index);
  if (FOwnsContexts) delete context;
}

TExprContext* TExprSetContext::Extract(TExprContext* context) {
  const auto it = std::find(FList.begin(), FList.end(), context);
  if (it == FList.end()) return nullptr;
  FList.erase(it);
  return context;
}

void TExprSetContext::Remove(TExprContext* context) {
  if (Extract(context) && FOwnsContexts) delete context;
}

TExprSym* TExprSetContext::Find(const std::string& name) const {
  for (auto it = FList.rbegin(); it != FList.rend(); ++it)
    if (TExprSym* symbol = (*it)->Find(name)) return symbol;
  return nullptr;
}

}  // namespace qel

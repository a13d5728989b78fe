/*
 * Stores symbols by name and chains such stores for lookup. TExprHashContext keeps plain pointers
 * in its map and frees them itself, while TExprSetContext leaves freeing to the MaybeOwned entries
 * of its list. Lookup in a set walks the list backwards, whereas taking a context out searches
 * from the front.
 */
#include "qel/expreval/contexts.h"

#include <algorithm>

#include "qel/core/errors.h"
#include "qel/core/format.h"
#include "qel/resources/core.h"

namespace qel {

// A hashSize below 1 is raised to 1, so 0 or a negative size still gives a usable map.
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
  // Deleted only once the map holds the new pointer, so the map never refers to a freed symbol.
  if (replacing) delete static_cast<TObject*>(old);
  return added;
}

void TExprHashContext::Remove(const std::string& name) { delete static_cast<TObject*>(FHashMap.Remove(name)); }

void TExprHashContext::Clear() {
  // The map does not free what it points to, so the symbols go first; until the map is cleared its
  // pointers dangle and must not be looked up.
  FHashMap.Iterate(nullptr, Iterate_FreeObjects);
  FHashMap.Clear();
}

TExprSym* TExprHashContext::Find(const std::string& name) const {
  void* data = nullptr;
  return FHashMap.Find(name, data) ? static_cast<TExprSym*>(static_cast<TObject*>(data)) : nullptr;
}

namespace {

// Compares addresses, not contents, and gives the earliest match when a context was added twice,
// or end() when there is none.
std::vector<MaybeOwned<TExprContext>>::iterator findContext(std::vector<MaybeOwned<TExprContext>>& list,
                                                             const TExprContext* context) {
  return std::find_if(list.begin(), list.end(), [&](const auto& held) { return held.get() == context; });
}

}  // namespace

void TExprSetContext::Add(TExprContext* context) {
  MaybeOwned<TExprContext> held(context, FOwnsContexts);  // held first: freed even when storing fails
  FList.push_back(std::move(held));
}

TExprContext* TExprSetContext::GetContexts(int index) const {
  if (index < 0 || index >= GetCount())
    throw EListError(Format(SListIndexError, {index}));
  return FList[static_cast<std::size_t>(index)].get();
}

std::vector<TExprContext*> TExprSetContext::InternalList() const {
  std::vector<TExprContext*> list;
  list.reserve(FList.size());
  for (const auto& context : FList) list.push_back(context.get());
  return list;
}

void TExprSetContext::Delete(int index) {
  GetContexts(index);  // raises for an index out of range
  FList.erase(FList.begin() + index);
}

TExprContext* TExprSetContext::Extract(TExprContext* context) {
  const auto it = findContext(FList, context);
  if (it == FList.end()) return nullptr;
  // Ownership is given up before the erase, which would otherwise free the context the caller is
  // about to receive.
  it->release();
  FList.erase(it);
  return context;
}

void TExprSetContext::Remove(TExprContext* context) {
  const auto it = findContext(FList, context);
  if (it != FList.end()) FList.erase(it);
}

TExprSym* TExprSetContext::Find(const std::string& name) const {
  // A context that is itself a set is searched completely before the walk moves on to the one
  // added before it.
  for (auto it = FList.rbegin(); it != FList.rend(); ++it)
    if (TExprSym* symbol = (*it)->Find(name)) return symbol;
  return nullptr;
}

}  // namespace qel

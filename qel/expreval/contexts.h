// Contexts: where the parsers look names up. A hash context owns its symbols; a set context
// chains contexts and searches the last added first, so a later context hides an earlier one.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "qel/containers/hashmap.h"
#include "qel/core/maybe_owned.h"
#include "qel/expreval/symbols.h"

namespace qel {

class TExprContext {
 public:
  virtual ~TExprContext() = default;
  // The symbol of that name, or nullptr; never raises.
  virtual TExprSym* Find(const std::string& name) const = 0;
};

class TExprHashContext : public TExprContext {
 public:
  TExprHashContext(bool caseSensitive, int hashSize);
  ~TExprHashContext() override;
  TExprHashContext(const TExprHashContext&) = delete;
  TExprHashContext& operator=(const TExprHashContext&) = delete;

  // Takes ownership; a symbol already held under the same name is freed and replaced.
  TExprSym* Add(std::unique_ptr<TExprSym> symbol);
  // Frees the symbol of that name; an absent name does nothing.
  void Remove(const std::string& name);
  // Frees every symbol.
  void Clear();
  std::size_t GetCount() const { return FHashMap.GetCount(); }
  TExprSym* Find(const std::string& name) const override;

 private:
  TStringHashMap FHashMap;
};

class TExprSetContext : public TExprContext {
 public:
  explicit TExprSetContext(bool ownsContexts) : FOwnsContexts(ownsContexts) {}
  TExprSetContext(const TExprSetContext&) = delete;
  TExprSetContext& operator=(const TExprSetContext&) = delete;

  // The set frees the context later only when it owns its contexts.
  void Add(TExprContext* context);
  void Delete(int index);
  // Takes out the first occurrence, freeing it when owning; an absent context does nothing.
  void Remove(TExprContext* context);
  // Takes out the first occurrence without freeing it; nullptr when absent.
  TExprContext* Extract(TExprContext* context);

  int GetCount() const { return static_cast<int>(FList.size()); }
  TExprContext* GetContexts(int index) const;
  // The contexts in the order added.
  std::vector<TExprContext*> InternalList() const;
  bool OwnsContexts() const { return FOwnsContexts; }

  TExprSym* Find(const std::string& name) const override;

 private:
  std::vector<MaybeOwned<TExprContext>> FList;  // owned or borrowed as FOwnsContexts says
  const bool FOwnsContexts;
};

}  // namespace qel

// Runs an action when the scope ends, on every path out: the guard of "put it back"
// steps (the current folder, a file moved aside, a temporary file) that must happen also
// when something on the way throws.
#pragma once

#include <utility>

namespace qel {

template <class Action>
class ScopeExit {
 public:
  explicit ScopeExit(Action action) : action_(std::move(action)) {}
  ~ScopeExit() {
    if (active_) action_();
  }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  // The action is not needed any more (it was done on the way, or is not wanted).
  void Release() { active_ = false; }

 private:
  Action action_;
  bool active_ = true;
};

}  // namespace qel

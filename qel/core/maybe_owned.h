// MaybeOwned<T>: an object that is either borrowed (the caller keeps it alive and frees it)
// or owned (freed with the holder). It carries an "owns" flag, for where whether an object
// handed in is freed is decided at run time, without a delete written by hand.
#pragma once

#include <memory>
#include <utility>

namespace qel {

template <typename T>
class MaybeOwned {
 public:
  MaybeOwned() noexcept = default;
  explicit MaybeOwned(T& borrowed) noexcept : object_(&borrowed) {}
  explicit MaybeOwned(std::unique_ptr<T> owned) noexcept : owned_(std::move(owned)), object_(owned_.get()) {}
  // A pointer (null for none) and whether it is handed over, as the owning constructors take them.
  MaybeOwned(T* object, bool owns) noexcept : owned_(owns ? object : nullptr), object_(object) {}

  MaybeOwned(MaybeOwned&& other) noexcept
      : owned_(std::move(other.owned_)), object_(std::exchange(other.object_, nullptr)) {}
  MaybeOwned& operator=(MaybeOwned&& other) noexcept {
    owned_ = std::move(other.owned_);
    object_ = std::exchange(other.object_, nullptr);
    return *this;
  }
  MaybeOwned(const MaybeOwned&) = delete;
  MaybeOwned& operator=(const MaybeOwned&) = delete;

  T* get() const noexcept { return object_; }
  T& operator*() const noexcept { return *object_; }
  T* operator->() const noexcept { return object_; }
  explicit operator bool() const noexcept { return object_ != nullptr; }
  bool Owns() const noexcept { return owned_ != nullptr; }

  // Frees the object when owned and holds nothing.
  void reset() noexcept {
    owned_.reset();
    object_ = nullptr;
  }
  // Gives the object back without freeing it and holds nothing; the caller now decides.
  T* release() noexcept {
    (void)owned_.release();
    return std::exchange(object_, nullptr);
  }

 private:
  std::unique_ptr<T> owned_;
  T* object_ = nullptr;
};

}  // namespace qel

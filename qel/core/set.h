// Set<E>: the Pascal "set of" an enumeration, a bit set with bit n for ordinal n.
#pragma once

#include <bitset>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <type_traits>

namespace qel {

// A value type over a fixed 256-bit set: the operators +, - and * return new sets for union,
// difference and intersection, while Include and Exclude change the set and return it for
// chaining.
template <typename E>
class Set {
  static_assert(std::is_enum_v<E>, "Set<E> needs an enumeration");

 public:
  static constexpr std::size_t kCapacity = 256;  // Pascal sets hold ordinals 0 to 255

  constexpr Set() = default;
  Set(std::initializer_list<E> members) {
    for (E member : members) Include(member);
  }

  // Both ends belong to the range, and a first above last gives the empty set.
  static Set Range(E first, E last) {
    Set result;
    for (auto i = ordinal(first); i <= ordinal(last); ++i) result.bits_.set(i);
    return result;
  }

  // An ordinal of 256 or more makes the bitset throw std::out_of_range, here and in Include and
  // Exclude.
  bool Contains(E member) const { return bits_.test(ordinal(member)); }
  Set& Include(E member) {
    bits_.set(ordinal(member));
    return *this;
  }
  Set& Exclude(E member) {
    bits_.reset(ordinal(member));
    return *this;
  }
  bool Empty() const { return bits_.none(); }
  std::size_t Count() const { return bits_.count(); }

  Set operator+(const Set& other) const { return Set(bits_ | other.bits_); }
  // With ordinals, {0,1,2} - {1} is 111 & ~010 = 101, that is {0,2}.
  Set operator-(const Set& other) const { return Set(bits_ & ~other.bits_); }
  Set operator*(const Set& other) const { return Set(bits_ & other.bits_); }
  Set& operator+=(const Set& other) { bits_ |= other.bits_; return *this; }
  Set& operator-=(const Set& other) { bits_ &= ~other.bits_; return *this; }
  bool operator==(const Set& other) const = default;
  // a <= b: every member of a is in b.
  bool operator<=(const Set& other) const { return (bits_ & ~other.bits_).none(); }

  // The members in ordinal order.
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = E;
    using difference_type = std::ptrdiff_t;
    using pointer = const E*;
    using reference = E;
    iterator() = default;
    // Skipping at once puts begin() on the first member, or on end() for an empty set.
    iterator(const std::bitset<kCapacity>* bits, std::size_t index) : bits_(bits), index_(index) { skip(); }
    E operator*() const { return static_cast<E>(index_); }
    iterator operator++(int) {
      iterator old = *this;
      ++*this;
      return old;
    }
    // Must not be called on end(): the index would pass kCapacity and no longer equal it.
    iterator& operator++() {
      ++index_;
      skip();
      return *this;
    }
    // Compares positions only, so both iterators should come from the same set.
    bool operator==(const iterator& other) const { return index_ == other.index_; }

   private:
    // The bound is tested first because test() throws at kCapacity.
    void skip() {
      while (index_ < kCapacity && !bits_->test(index_)) ++index_;
    }
    // Points into the set being walked, which must outlive the iterator.
    const std::bitset<kCapacity>* bits_ = nullptr;
    std::size_t index_ = kCapacity;
  };
  iterator begin() const { return iterator(&bits_, 0); }
  iterator end() const { return iterator(&bits_, kCapacity); }

  // The set as an integer mask of its first 64 ordinals, the form stored in the registry.
  unsigned long long ToMask() const { return (bits_ & std::bitset<kCapacity>(~0ULL)).to_ullong(); }
  // Can only yield ordinals 0 to 63, so a member such as 200 does not survive a round trip through
  // ToMask.
  static Set FromMask(unsigned long long mask) { return Set(std::bitset<kCapacity>(mask)); }

 private:
  explicit Set(const std::bitset<kCapacity>& bits) : bits_(bits) {}
  static std::size_t ordinal(E member) { return static_cast<std::size_t>(member); }

  std::bitset<kCapacity> bits_;
};

}  // namespace qel

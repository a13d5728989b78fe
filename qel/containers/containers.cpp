/*
 * Implements the string list, the snapshot iterator, the case-folding hash and the object stack.
 * Iterators walk a copy of the strings, so changing a container does not disturb a walk in
 * progress. The stack holds raw pointers, and its ownership flag decides whether destruction, Pop
 * and cloning treat the objects as its own.
 */
#include "qel/containers/containers.h"

#include "qel/containers/hashmap.h"
#include "qel/core/format.h"
#include "qel/resources/core.h"

namespace qel {

// ---- TQelUnicodeStrArrayList ----

TQelUnicodeStrArrayList::TQelUnicodeStrArrayList(int capacity) { items_.reserve(capacity > 0 ? capacity : 0); }

void TQelUnicodeStrArrayList::checkIndex(int index) const {
  if (index < 0 || index >= Size()) throw EListError(Format(SListIndexError, {index}));
}

void TQelUnicodeStrArrayList::Insert(int index, std::string value) {
  // Size() itself is allowed here, unlike in checkIndex, and appends the string.
  if (index < 0 || index > Size()) throw EListError(Format(SListIndexError, {index}));
  items_.insert(items_.begin() + index, std::move(value));
}

void TQelUnicodeStrArrayList::Delete(int index) {
  checkIndex(index);
  items_.erase(items_.begin() + index);
}

const std::string& TQelUnicodeStrArrayList::GetString(int index) const {
  checkIndex(index);
  return items_[index];
}

void TQelUnicodeStrArrayList::SetString(int index, std::string value) {
  checkIndex(index);
  items_[index] = std::move(value);
}

int TQelUnicodeStrArrayList::IndexOf(const std::string& value) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i] == value) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<IQelUnicodeStrList> TQelUnicodeStrArrayList::SubList(int first, int count) const {
  auto list = std::make_shared<TQelUnicodeStrArrayList>(count > 0 ? count : 0);
  // With three strings, SubList(2, 10) yields one, and SubList(-1, 2) also yields one, because the
  // end is still counted from -1.
  for (int i = std::max(first, 0); i < Size() && i < first + count; ++i) list->Add(items_[i]);
  return list;
}

std::unique_ptr<IQelUnicodeStrIterator> TQelUnicodeStrArrayList::First() const {
  return std::make_unique<detail::StringSnapshotIterator>(items_);
}

std::shared_ptr<IQelInterface> TQelUnicodeStrArrayList::IntfClone() const {
  return std::make_shared<TQelUnicodeStrArrayList>(*this);
}

// ---- helpers ----

namespace detail {

std::string StringSnapshotIterator::Next() {
  if (next_ >= strings_.size()) throw EListError(Format(SListIndexError, {static_cast<std::int64_t>(next_)}));
  return strings_[next_++];
}

// Has to agree with FoldedEqual: keys that match without regard to case must hash alike, or the
// map would miss them.
std::size_t FoldedHash::operator()(const std::string& key) const { return CaseInsensitiveTraits().Hash(key); }

}  // namespace detail

// ---- TQelStack ----

TQelStack::TQelStack(int capacity, bool ownsObjects) : ownsObjects_(ownsObjects) {
  items_.reserve(capacity > 0 ? capacity : 0);
}

TQelStack::~TQelStack() {
  if (ownsObjects_)
    for (TObject* object : items_) delete object;
}

TObject* TQelStack::Pop() {
  if (items_.empty()) return nullptr;
  TObject* top = items_.back();
  // The entry leaves the stack before an owned object is destroyed, so its destructor no longer
  // finds it there.
  items_.pop_back();
  if (!ownsObjects_) return top;
  delete top;
  return nullptr;
}

std::unique_ptr<TObject> TQelStack::Extract() {
  if (items_.empty()) return nullptr;
  TObject* top = items_.back();
  items_.pop_back();
  return std::unique_ptr<TObject>(top);
}

std::shared_ptr<IQelInterface> TQelStack::IntfClone() const {
  auto copy = std::make_shared<TQelStack>(Size(), ownsObjects_);
  for (TObject* object : items_) {
    if (!ownsObjects_) {
      copy->Push(object);
      continue;
    }
    auto* cloneable = dynamic_cast<const TQelCloneableObject*>(object);
    // A null entry fails here too. The clones pushed so far belong to the copy, whose destructor
    // frees them.
    if (!cloneable) throw EInvalidCast(SInvalidCast);
    // The copy reserved Size() slots, so this push need not allocate while the released clone has
    // no owner.
    copy->Push(cloneable->CloneObject().release());
  }
  return copy;
}

}  // namespace qel

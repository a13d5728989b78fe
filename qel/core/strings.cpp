/*
 * Implements string lists in two layers, plus splitting and joining by a separator. TStrings
 * builds its searching, name and value access, text and file handling on a few basic operations
 * such as Get, Insert and Delete, and TStringList supplies these over a vector of lines with their
 * objects. TStringList adds sorting, duplicate rules, optional ownership of the objects and a
 * cached index of names. Code that changes its lines must call changed(), because the index counts
 * as current only while indexedStamp_ equals stamp_.
 */
#include "qel/core/strings.h"

#include <algorithm>

#include "qel/core/errors.h"
#include "qel/core/format.h"
#include "qel/core/text.h"
#include "qel/resources/core.h"

namespace qel {

// ---- TStrings ----

TObject* TStrings::GetObject(int index) const {
  // This base version keeps no objects: a valid index gives nullptr, and PutObject below likewise
  // only checks the index.
  CheckIndex(index, GetCount());
  return nullptr;
}

void TStrings::Put(int index, const std::string& line) {
  // The object is fetched first because Delete drops it together with the line.
  TObject* object = GetObject(index);
  Delete(index);
  InsertObject(index, line, object);
}

void TStrings::PutObject(int index, TObject*) { CheckIndex(index, GetCount()); }

int TStrings::IndexOf(std::string_view line) const {
  for (int i = 0, n = GetCount(); i < n; ++i)
    if (AnsiSameText(Get(i), line)) return i;
  return -1;
}

int TStrings::Add(const std::string& line) {
  const int index = GetCount();
  Insert(index, line);
  return index;
}

int TStrings::AddObject(const std::string& line, TObject* object) {
  // Uses the index Add returns instead of assuming the end, since a list may place the line
  // elsewhere.
  const int index = Add(line);
  PutObject(index, object);
  return index;
}

void TStrings::InsertObject(int index, const std::string& line, TObject* object) {
  Insert(index, line);
  PutObject(index, object);
}

int TStrings::IndexOfObject(const TObject* object) const {
  for (int i = 0, n = GetCount(); i < n; ++i)
    if (GetObject(i) == object) return i;
  return -1;
}

void TStrings::Move(int fromIndex, int toIndex) {
  if (fromIndex == toIndex) return;
  // Checked before Delete, so that a bad target cannot lose the line. The target is the position
  // after removal: in A B C, moving 0 to 2 gives B C A.
  CheckIndex(toIndex, GetCount());
  const std::string line = Get(fromIndex);
  TObject* object = GetObject(fromIndex);
  Delete(fromIndex);
  InsertObject(toIndex, line, object);
}

void TStrings::Exchange(int index1, int index2) {
  // Line and object at index1 are kept aside, as the next two calls overwrite them.
  const std::string line1 = Get(index1);
  TObject* object1 = GetObject(index1);
  Put(index1, Get(index2));
  PutObject(index1, GetObject(index2));
  Put(index2, line1);
  PutObject(index2, object1);
}

void TStrings::Assign(const TStrings& source) {
  // Without this test, Clear would empty the source before it is copied.
  if (&source == this) return;
  Clear();
  AddStrings(source);
  nameValueSeparator_ = source.nameValueSeparator_;
}

void TStrings::AddStrings(const TStrings& source) {
  // The count is taken before the loop, so adding a list to itself comes to an end.
  for (int i = 0, n = source.GetCount(); i < n; ++i) AddObject(source.Get(i), source.GetObject(i));
}

// Compares the lines exactly, case included, and ignores the objects.
bool TStrings::Equals(const TStrings& other) const {
  const int count = GetCount();
  if (count != other.GetCount()) return false;
  for (int i = 0; i < count; ++i)
    if (Get(i) != other.Get(i)) return false;
  return true;
}

std::vector<std::string> TStrings::ToVector() const {
  std::vector<std::string> lines;
  lines.reserve(GetCount());
  for (int i = 0, n = GetCount(); i < n; ++i) lines.push_back(Get(i));
  return lines;
}

std::string TStrings::GetName(int index) const {
  const std::string line = Get(index);
  // The first separator counts: with '=' the line "a=b=c" has the name "a" and the value "b=c". A
  // line without one has neither, and both getters return an empty string.
  const std::size_t separator = line.find(nameValueSeparator_);
  return separator == std::string::npos ? std::string() : line.substr(0, separator);
}

std::string TStrings::GetValueFromIndex(int index) const {
  const std::string line = Get(index);
  const std::size_t separator = line.find(nameValueSeparator_);
  return separator == std::string::npos ? std::string() : line.substr(separator + 1);
}

void TStrings::SetValueFromIndex(int index, const std::string& value) {
  // An empty value removes the whole line, so later indexes move down by one.
  if (value.empty()) {
    Delete(index);
    return;
  }
  std::string name = GetName(index);
  // A line without a separator becomes the name: "Width" set to "5" turns into "Width=5". A line
  // such as "=x" does have a separator and keeps its empty name.
  if (name.empty() && Get(index).find(nameValueSeparator_) == std::string::npos) name = Get(index);
  Put(index, name + nameValueSeparator_ + value);
}

bool TStrings::SameName(std::string_view a, std::string_view b) { return AnsiSameText(a, b); }

int TStrings::IndexOfName(std::string_view name) const {
  for (int i = 0, n = GetCount(); i < n; ++i) {
    const std::string line = Get(i);
    const std::size_t separator = line.find(nameValueSeparator_);
    // Lines without a separator are passed over, so an empty name matches "=x" but not "x".
    if (separator != std::string::npos && SameName(std::string_view(line).substr(0, separator), name)) return i;
  }
  return -1;
}

std::string TStrings::GetValue(std::string_view name) const {
  const int index = IndexOfName(name);
  return index < 0 ? std::string() : GetValueFromIndex(index);
}

void TStrings::SetValue(std::string_view name, const std::string& value) {
  const int index = IndexOfName(name);
  // An empty value means removal here too, and for an unknown name nothing happens.
  if (value.empty()) {
    if (index >= 0) Delete(index);
    return;
  }
  const std::string line = std::string(name) + nameValueSeparator_ + value;
  if (index < 0)
    Add(line);
  else
    Put(index, line);
}

std::string TStrings::GetText() const {
  std::string text;
  for (int i = 0, n = GetCount(); i < n; ++i) {
    text += Get(i);
    // The last line gets its break as well, whatever finalLineBreak_ says; that field only matters
    // when saving.
    text += lineBreak_;
  }
  return text;
}

void TStrings::SetText(std::string_view text) {
  Clear();
  for (std::string& line : SplitLines(text).lines) Add(line);
}

std::string TStrings::GetDelimitedText(char delimiter) const {
  std::string text;
  for (int i = 0, n = GetCount(); i < n; ++i) {
    if (i > 0) text += delimiter;
    const std::string line = Get(i);
    // An empty line is quoted so that it differs from no line at all. The cast to unsigned char
    // keeps bytes from 0x80 up from counting as control characters where char is signed. Example:
    // say "hi" becomes "say ""hi""".
    const bool quote = line.empty() || line.find_first_of(std::string(" \"") + delimiter) != std::string::npos ||
                       std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; });
    text += quote ? '"' + StringReplace(line, "\"", "\"\"", {TReplaceFlag::rfReplaceAll}) + '"' : line;
  }
  return text;
}

void TStrings::LoadFromFile(const std::string& fileName) {
  // Loaded before Clear, so that a load that throws leaves the list as it was.
  TTextLines file = LoadTextFile(fileName);
  Clear();
  for (std::string& line : file.lines) Add(line);
  lineBreak_ = file.lineBreak;
  encoding_ = file.encoding;
  // An empty file counts as ending in a break, so lines added later are saved with one at the end.
  finalLineBreak_ = file.finalLineBreak || file.lines.empty();
}

void TStrings::SaveToFile(const std::string& fileName) const {
  TTextLines file;
  // Line break, encoding and final break go back as the last load set them, so a loaded file keeps
  // its form.
  file.lines = ToVector();
  file.lineBreak = lineBreak_;
  file.encoding = encoding_;
  file.finalLineBreak = finalLineBreak_;
  SaveTextFile(fileName, file);
}

void TStrings::CheckIndex(int index, int count) const {
  if (index < 0 || index >= count) throw EListError(Format(SListIndexError, {index}));
}

// ---- TStringList ----

TStringList::TStringList(const TStringList& other) : TStrings(other) {
  items_ = other.items_;
  sorted_ = other.sorted_;
  caseSensitive_ = other.caseSensitive_;
  duplicates_ = other.duplicates_;
  ownsObjects_ = false;  // a copy shares the objects, so only the original may free them
}

TStringList& TStringList::operator=(const TStringList& other) {
  if (this == &other) return *this;
  // Must come before ownsObjects_ is reset below, so that objects this list owns are still freed.
  Clear();
  TStrings::operator=(other);
  items_ = other.items_;
  sorted_ = other.sorted_;
  caseSensitive_ = other.caseSensitive_;
  duplicates_ = other.duplicates_;
  ownsObjects_ = false;
  changed();
  return *this;
}

TStringList::~TStringList() {
  for (Item& item : items_) freeObject(item.object);
}

void TStringList::freeObject(TObject* object) const {
  if (ownsObjects_) delete object;
}

std::string TStringList::Get(int index) const {
  CheckIndex(index, GetCount());
  return items_[index].line;
}

TObject* TStringList::GetObject(int index) const {
  CheckIndex(index, GetCount());
  return items_[index].object;
}

void TStringList::Put(int index, const std::string& line) {
  // A replaced line could break the order that Find relies on.
  if (sorted_) throw EListError(SSortedListError);
  CheckIndex(index, GetCount());
  // A line that keeps its name keeps the name index valid.
  bool hadName, hasName;
  // The two flags tell "x" from "=x", which both give an empty key. They are read only after both
  // nameKey calls have set them, as && works from left to right.
  const bool sameName = indexedStamp_ == stamp_ && nameKey(items_[index].line, hadName) == nameKey(line, hasName) &&
                        hadName == hasName;
  items_[index].line = line;
  changed();
  if (sameName) indexedStamp_ = stamp_;
}

void TStringList::PutObject(int index, TObject* object) {
  CheckIndex(index, GetCount());
  // Putting the same object again must not free it, or the list would keep a dangling pointer.
  if (items_[index].object != object) freeObject(items_[index].object);
  items_[index].object = object;
}

void TStringList::Clear() {
  changed();
  std::vector<Item> old;
  // The items are moved out first, so the list is already empty while the objects are being
  // destroyed.
  old.swap(items_);
  for (Item& item : old) freeObject(item.object);
}

void TStringList::Delete(int index) {
  CheckIndex(index, GetCount());
  // Kept aside because the item is erased before its object is freed.
  TObject* object = items_[index].object;
  items_.erase(items_.begin() + index);
  changed();
  freeObject(object);
}

// The one comparison behind IndexOf, Find and Sort; they must agree, or the binary search misses
// lines.
int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
  return caseSensitive_ ? CompareStr(a, b) : AnsiCompareText(a, b);
}

int TStringList::IndexOf(std::string_view line) const {
  if (sorted_) {
    int index;
    return Find(line, index) ? index : -1;
  }
  for (int i = 0, n = GetCount(); i < n; ++i)
    if (CompareStrings(items_[i].line, line) == 0) return i;
  return -1;
}

void TStringList::insertItem(int index, const std::string& line, TObject* object) {
  // CheckIndex does not fit here, since an index equal to the count is valid and appends.
  if (index < 0 || index > GetCount()) throw EListError(Format(SListIndexError, {index}));
  // Worked out before the insertion, which changes both the count and the stamp. Inserting
  // anywhere but the end shifts later lines, so the index is then left to be rebuilt.
  const bool append = index == GetCount() && indexedStamp_ == stamp_ && indexedSeparator_ == GetNameValueSeparator();
  items_.insert(items_.begin() + index, Item{line, object});
  changed();
  if (append) {
    // An appended line extends the index in place: the first line of a name stays first.
    bool hasName;
    std::string key = nameKey(line, hasName);
    if (hasName) nameIndex_.emplace(std::move(key), index);
    indexedStamp_ = stamp_;
  }
}

// Returns the key of the name index. Case is folded whatever caseSensitive_ says, so names match
// without regard to case.
std::string TStringList::nameKey(std::string_view line, bool& hasName) const {
  const std::size_t separator = line.find(GetNameValueSeparator());
  hasName = separator != std::string_view::npos;
  return hasName ? FoldCase(line.substr(0, separator)) : std::string();
}

int TStringList::IndexOfName(std::string_view name) const {
  // The index is rebuilt only when the lines or the separator have changed since it was made;
  // otherwise a lookup goes straight to the map. As emplace does not replace an existing key, the
  // first line of a name wins.
  if (indexedStamp_ != stamp_ || indexedSeparator_ != GetNameValueSeparator()) {
    nameIndex_.clear();
    indexedSeparator_ = GetNameValueSeparator();
    for (int i = 0, n = GetCount(); i < n; ++i) {
      bool hasName;
      std::string key = nameKey(items_[i].line, hasName);
      if (hasName) nameIndex_.emplace(std::move(key), i);
    }
    indexedStamp_ = stamp_;
  }
  const auto it = nameIndex_.find(FoldCase(name));
  return it == nameIndex_.end() ? -1 : it->second;
}

void TStringList::Insert(int index, const std::string& line) {
  if (sorted_) throw EListError(SSortedListError);
  insertItem(index, line, nullptr);
}

int TStringList::Add(const std::string& line) {
  if (!sorted_) {
    insertItem(GetCount(), line, nullptr);
    return GetCount() - 1;
  }
  int index;
  // Find sets index even when it finds nothing, to the place where the line belongs: adding "b" to
  // "a", "c" gives 1. An accepted duplicate goes in before its equals.
  if (Find(line, index)) {
    switch (duplicates_) {
      case TDuplicates::dupIgnore: return index;
      case TDuplicates::dupError: throw EListError(SDuplicateString);
      case TDuplicates::dupAccept: break;
    }
  }
  // Calls insertItem directly, because Insert refuses a sorted list.
  insertItem(index, line, nullptr);
  return index;
}

void TStringList::Move(int fromIndex, int toIndex) {
  CheckIndex(fromIndex, GetCount());
  CheckIndex(toIndex, GetCount());
  changed();
  // The item moves with its object, so nothing is freed, as would happen to an owned object if the
  // line were deleted and inserted again.
  Item item = std::move(items_[fromIndex]);
  items_.erase(items_.begin() + fromIndex);
  items_.insert(items_.begin() + toIndex, std::move(item));
}

void TStringList::Exchange(int index1, int index2) {
  CheckIndex(index1, GetCount());
  CheckIndex(index2, GetCount());
  changed();
  std::swap(items_[index1], items_[index2]);
}

bool TStringList::Find(std::string_view line, int& index) const {
  // The first of equal lines, so that duplicates are found where they begin.
  int low = 0, high = GetCount();
  // Needs a list sorted by CompareStrings. Lines before low are less than the one sought, and
  // lines from high on are not. Seeking "b" in a, b, b, d: high goes from 4 to 2 to 1, then low
  // becomes 1, the first "b".
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (CompareStrings(items_[middle].line, line) < 0)
      low = middle + 1;
    else
      high = middle;
  }
  index = low;
  return low < GetCount() && CompareStrings(items_[low].line, line) == 0;
}

void TStringList::Sort() {
  changed();
  // A stable sort, so equal lines keep their order.
  std::stable_sort(items_.begin(), items_.end(),
                   [this](const Item& a, const Item& b) { return CompareStrings(a.line, b.line) < 0; });
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare) {
  if (sorted_) throw EListError(SSortedListError);
  // Sorts a permutation, since the comparison reads the list by index.
  std::vector<int> order(items_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // The items stay untouched until the swap below, so indexes given to compare remain valid, and a
  // compare that throws leaves the list unchanged.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(items_.size());
  for (int i : order) sorted.push_back(items_[i]);
  items_.swap(sorted);
  changed();
}

void TStringList::SetSorted(bool sorted) {
  // Sorts only when switching on; switching off leaves the lines in their present order.
  if (sorted && !sorted_) Sort();
  sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive) {
  if (caseSensitive == caseSensitive_) return;
  caseSensitive_ = caseSensitive;
  // The setting changes what CompareStrings returns, so the old order may no longer suit Find.
  if (sorted_) Sort();
}

// ---- splitting and joining ----

void StrToStrings(std::string_view text, std::string_view separator, TStrings& list, bool allowEmpty) {
  list.Clear();
  // An empty text gives no line, even when empty items are allowed.
  if (text.empty()) return;
  // An empty separator would be found at start each time, and the loop below would never advance.
  if (separator.empty()) {
    list.Add(std::string(text));
    return;
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t hit = text.find(separator, start);
    const std::string_view item = text.substr(start, hit == std::string_view::npos ? std::string_view::npos : hit - start);
    // "a,,b" split at "," gives a, an empty item and b, or just a and b without allowEmpty. A
    // separator at the end yields one last empty item.
    if (allowEmpty || !item.empty()) list.Add(std::string(item));
    if (hit == std::string_view::npos) break;
    start = hit + separator.size();
  }
}

std::string StringsToStr(const TStrings& list, std::string_view separator, bool allowEmpty) {
  std::string text;
  bool first = true;
  for (int i = 0, n = list.GetCount(); i < n; ++i) {
    const std::string item = list.Get(i);
    if (!allowEmpty && item.empty()) continue;
    // A flag instead of i > 0, because skipped items must not leave a separator: "", "a", "b"
    // joins to "a,b" when empty items are left out.
    if (!first) text += separator;
    text += item;
    first = false;
  }
  return text;
}

}  // namespace qel

// String lists: ordered lines, each with an object slot, read and written as name=value
// pairs. TStrings is the abstract list: its primitives (Get, GetCount, GetObject, Put,
// PutObject, Clear, Delete, IndexOf, Insert) are virtual, and everything else, name=value
// access included, is built on them, so a derived store (the MSBuild property store) only
// supplies the primitives. TStringList keeps its lines in memory, optionally sorted.
//
// Names compare without regard to case (Unicode simple case folding), a lookup returns the
// first line with that name, setting an empty value deletes the line and setting an absent
// name appends one. Indexes are 0-based; an index out of range raises EListError.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

#include "qel/core/object.h"
#include "qel/core/textfile.h"

namespace qel {

class TStrings {
 public:
  virtual ~TStrings() = default;

  // ---- the primitives ----
  virtual std::string Get(int index) const = 0;
  virtual int GetCount() const = 0;
  virtual TObject* GetObject(int index) const;
  virtual void Put(int index, const std::string& line);
  virtual void PutObject(int index, TObject* object);
  virtual void Clear() = 0;
  virtual void Delete(int index) = 0;
  virtual int IndexOf(std::string_view line) const;  // -1 when absent
  virtual void Insert(int index, const std::string& line) = 0;

  // ---- built on them ----
  virtual int Add(const std::string& line);
  int AddObject(const std::string& line, TObject* object);
  void InsertObject(int index, const std::string& line, TObject* object);
  int IndexOfObject(const TObject* object) const;
  virtual void Move(int fromIndex, int toIndex);
  virtual void Exchange(int index1, int index2);
  void Assign(const TStrings& source);  // lines and objects
  void AddStrings(const TStrings& source);
  bool Equals(const TStrings& other) const;  // same lines in the same order
  std::vector<std::string> ToVector() const;

  std::string operator[](int index) const { return Get(index); }

  // ---- name=value lines ----
  char GetNameValueSeparator() const { return nameValueSeparator_; }
  void SetNameValueSeparator(char separator) { nameValueSeparator_ = separator; }
  std::string GetName(int index) const;            // empty when the line has no separator
  std::string GetValueFromIndex(int index) const;  // the text after the first separator
  void SetValueFromIndex(int index, const std::string& value);
  virtual int IndexOfName(std::string_view name) const;  // -1 when absent
  std::string GetValue(std::string_view name) const;
  void SetValue(std::string_view name, const std::string& value);

  // ---- the list as one text ----
  // Every line followed by the line break; reading splits at CR LF, LF and CR.
  std::string GetText() const;
  void SetText(std::string_view text);
  const std::string& GetLineBreak() const { return lineBreak_; }
  void SetLineBreak(std::string lineBreak) { lineBreak_ = std::move(lineBreak); }
  // The lines separated by the delimiter; a line with a blank, the quote or the delimiter
  // in it is double-quoted.
  std::string GetDelimitedText(char delimiter = ',') const;
  std::string GetCommaText() const { return GetDelimitedText(','); }

  // ---- files ----
  // The lines of a text file (textfile.h): loading detects the encoding and takes the
  // file's line break as the list's; saving writes that encoding and line break back, so a
  // file loaded and saved unchanged is unchanged. A new list saves UTF-8 without BOM.
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName) const;
  TTextEncoding GetEncoding() const { return encoding_; }
  void SetEncoding(TTextEncoding encoding) { encoding_ = encoding; }

 protected:
  void CheckIndex(int index, int count) const;
  // Whether two names are the same name.
  static bool SameName(std::string_view a, std::string_view b);

 private:
  char nameValueSeparator_ = '=';
  std::string lineBreak_ = "\r\n";
  TTextEncoding encoding_ = TTextEncoding::teUtf8;
  bool finalLineBreak_ = true;
};

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
 public:
  TStringList() = default;
  explicit TStringList(bool ownsObjects) : ownsObjects_(ownsObjects) {}
  TStringList(const TStringList& other);
  TStringList& operator=(const TStringList& other);
  ~TStringList() override;

  std::string Get(int index) const override;
  int GetCount() const override { return static_cast<int>(items_.size()); }
  TObject* GetObject(int index) const override;
  void Put(int index, const std::string& line) override;
  void PutObject(int index, TObject* object) override;
  void Clear() override;
  void Delete(int index) override;
  int IndexOf(std::string_view line) const override;
  void Insert(int index, const std::string& line) override;
  int Add(const std::string& line) override;
  // Constant time on average: a name index kept beside the lines, rebuilt after changes
  // that move lines and extended in place by appends.
  int IndexOfName(std::string_view name) const override;
  // Moving lines never frees their objects, also in a list that owns them.
  void Move(int fromIndex, int toIndex) override;
  void Exchange(int index1, int index2) override;

  // Binary search of a sorted list: true when found; `index` is the line's position or
  // the position where it would be inserted.
  bool Find(std::string_view line, int& index) const;
  void Sort();
  void CustomSort(const std::function<int(const TStringList&, int, int)>& compare);

  bool GetSorted() const { return sorted_; }
  void SetSorted(bool sorted);
  bool GetCaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool caseSensitive);
  TDuplicates GetDuplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates duplicates) { duplicates_ = duplicates; }
  bool GetOwnsObjects() const { return ownsObjects_; }
  void SetOwnsObjects(bool ownsObjects) { ownsObjects_ = ownsObjects; }

 protected:
  virtual int CompareStrings(std::string_view a, std::string_view b) const;

 private:
  struct Item {
    std::string line;
    TObject* object = nullptr;
  };
  void freeObject(TObject* object) const;
  void insertItem(int index, const std::string& line, TObject* object);
  void changed() { ++stamp_; }
  std::string nameKey(std::string_view line, bool& hasName) const;

  std::vector<Item> items_;
  bool sorted_ = false;
  bool caseSensitive_ = false;
  bool ownsObjects_ = false;
  TDuplicates duplicates_ = TDuplicates::dupIgnore;
  // The name index: folded name to the first line with that name, valid while
  // indexedStamp_ equals stamp_.
  std::uint64_t stamp_ = 0;
  mutable std::uint64_t indexedStamp_ = ~0ULL;
  mutable std::unordered_map<std::string, int> nameIndex_;
  mutable char indexedSeparator_ = '=';
};

// Splits `text` at `separator` into `list`, replacing its content; empty items are kept
// only when `allowEmpty`.
void StrToStrings(std::string_view text, std::string_view separator, TStrings& list, bool allowEmpty = true);
// Joins the lines of `list` with `separator`, leaving out empty lines unless `allowEmpty`.
std::string StringsToStr(const TStrings& list, std::string_view separator, bool allowEmpty = true);

}  // namespace qel

/*
 * Checks the string list behaviour that callers rely on, case by case. Most tests drive a
 * TStringList through edits and compare its lines, lookups or errors after each step, so the
 * statements within a test depend on their order. The last one uses a small list with little more
 * than storage of its own, to show that name=value access works through the virtual primitives of
 * the base class.
 */
#include "qel/core/strings.h"

#include <gtest/gtest.h>

#include "qel/core/errors.h"

namespace qel {
namespace {

TEST(StringList, NameValueLines) {
  TStringList list;
  list.SetText("Path=C:\\a\nDelphi=7\nnoequals\npath=second\n");
  EXPECT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list.GetValue("PATH"), "C:\\a");  // names ignore case, the first line wins
  EXPECT_EQ(list.GetName(1), "Delphi");
  EXPECT_EQ(list.GetName(2), "");
  EXPECT_EQ(list.GetValue("missing"), "");
  EXPECT_EQ(list.IndexOfName("DELPHI"), 1);
  list.SetValue("delphi", "2005");  // replaces the line in place
  EXPECT_EQ(list.Get(1), "delphi=2005");
  list.SetValue("New", "x");  // an absent name appends a line
  EXPECT_EQ(list.Get(4), "New=x");
  list.SetValue("Path", "");  // an empty value deletes the (first) line
  EXPECT_EQ(list.GetValue("path"), "second");
  EXPECT_EQ(list.GetCount(), 4);
  list.SetValue("absent", "");
  EXPECT_EQ(list.GetCount(), 4);
  // The first Path line is gone, so the Delphi line has moved up to index 0.
  EXPECT_EQ(list.GetValueFromIndex(0), "2005");
  // The text was read with bare LF but is written with CR LF: SetText splits lines without taking
  // over their break.
  EXPECT_EQ(list.GetText(), "delphi=2005\r\nnoequals\r\npath=second\r\nNew=x\r\n");
}

TEST(StringList, TheNameIndexFollowsEveryChange) {
  TStringList list;
  for (int i = 0; i < 1000; ++i) list.SetValue("Name" + std::to_string(i), std::to_string(i));
  // This lookup builds the name index, so the edits that follow would expose an index left stale.
  EXPECT_EQ(list.IndexOfName("NAME999"), 999);
  list.Delete(0);
  EXPECT_EQ(list.IndexOfName("name999"), 998);
  list.Insert(0, "name999=first");
  EXPECT_EQ(list.GetValue("Name999"), "first");  // the first line with the name wins
  list.Put(0, "other=x");
  EXPECT_EQ(list.GetValue("Name999"), "999");
  list.Add("Name999=late");
  EXPECT_EQ(list.IndexOfName("Name999"), 999);
  list.Exchange(0, 999);
  EXPECT_EQ(list.IndexOfName("Name999"), 0);
  TStringList copy;
  copy.SetValue("a", "1");
  // Fills the copy's own index before the assignment, which must not survive it.
  copy.IndexOfName("a");
  copy = list;
  EXPECT_EQ(copy.IndexOfName("other"), 999);
  // The index was built with '=' as separator; k is found only if the new separator forces a
  // rebuild.
  list.SetNameValueSeparator(':');
  list.Add("k:v");
  EXPECT_EQ(list.GetValue("k"), "v");
}

TEST(StringList, IndexErrors) {
  TStringList list;
  list.Add("a");
  // With one line, -1 and 1 are the nearest indexes on either side of the valid 0.
  for (int bad : {-1, 1}) {
    try {
      list.Get(bad);
      ADD_FAILURE();
    } catch (const EListError& e) {
      EXPECT_EQ(std::string(e.what()), "List index out of bounds (" + std::to_string(bad) + ")");
    }
  }
  EXPECT_THROW(list.Delete(5), EListError);
  EXPECT_THROW(list.Insert(3, "x"), EListError);
  EXPECT_THROW(list.GetObject(1), EListError);
}

// Adding "standard" leaves the earlier "Standard" in place, as dupIgnore is the default and case
// is ignored.
TEST(StringList, SortedModeIgnoresDuplicatesAndCase) {
  TStringList list;
  list.SetSorted(true);
  for (const char* line : {"Standard", "additional", "ActiveX", "standard", "Win32"}) list.Add(line);
  EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"ActiveX", "additional", "Standard", "Win32"}));
  EXPECT_EQ(list.IndexOf("WIN32"), 3);
  int index;
  EXPECT_FALSE(list.Find("Data", index));
  // "Data" belongs after "additional" at 1 and before "Standard", hence position 2.
  EXPECT_EQ(index, 2);
  // A sorted list chooses positions itself, so placing or overwriting a line by index is refused.
  EXPECT_THROW(list.Insert(0, "x"), EListError);
  EXPECT_THROW(list.Put(0, "x"), EListError);
  list.SetDuplicates(TDuplicates::dupError);
  EXPECT_THROW(list.Add("activex"), EListError);
  // Now "activex" differs from "ActiveX" and is added as a fifth line.
  list.SetCaseSensitive(true);
  list.SetDuplicates(TDuplicates::dupIgnore);
  list.Add("activex");
  EXPECT_EQ(list.GetCount(), 5);
}

// Counts its own destruction in an outside counter, which must outlive the object.
struct Tracked : TObject {
  explicit Tracked(int* counter) : counter(counter) {}
  ~Tracked() override { ++*counter; }
  int* counter;
};

TEST(StringList, ObjectSlotsAndOwnership) {
  int destroyed = 0;
  {
    TStringList list(true);
    list.AddObject("a", new Tracked(&destroyed));
    list.AddObject("b", new Tracked(&destroyed));
    list.AddObject("c", nullptr);
    EXPECT_EQ(list.IndexOfObject(list.GetObject(1)), 1);
    list.Delete(0);
    EXPECT_EQ(destroyed, 1);
    list.Move(0, 1);
    EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"c", "b"}));
    EXPECT_NE(list.GetObject(1), nullptr);
  }
  // Delete freed one object and the list's destructor the other; Move freed none and the null slot
  // adds nothing.
  EXPECT_EQ(destroyed, 2);
}

TEST(StringList, SplitAndJoin) {
  TStringList list;
  StrToStrings("a;;b;", ";", list);
  EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(StringsToStr(list, ";"), "a;;b;");
  EXPECT_EQ(StringsToStr(list, ";", false), "a;b");
  StrToStrings("a;;b;", ";", list, false);
  EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"a", "b"}));
  // Empty text gives no lines at all, not one empty line, even though empty items are allowed
  // here.
  StrToStrings("", ";", list);
  EXPECT_EQ(list.GetCount(), 0);
  list.SetText("one\r\ntwo words\r\n");
  EXPECT_EQ(list.GetCommaText(), "one,\"two words\"");
}

// A list that supplies only the primitives, as a derived store does: name=value access
// must work through them alone.
class VectorStrings : public TStrings {
 public:
  std::string Get(int index) const override {
    CheckIndex(index, GetCount());
    return lines[index];
  }
  int GetCount() const override { return static_cast<int>(lines.size()); }
  void Clear() override { lines.clear(); }
  void Delete(int index) override {
    CheckIndex(index, GetCount());
    lines.erase(lines.begin() + index);
  }
  void Insert(int index, const std::string& line) override { lines.insert(lines.begin() + index, line); }
  std::vector<std::string> lines;
};

// Put and IndexOfName come from the base class here. Setting "a" finds A=1 and rewrites it as a=3,
// and the empty value removes B.
TEST(Strings, NameValueAccessRestsOnThePrimitives) {
  VectorStrings list;
  list.SetValue("A", "1");
  list.SetValue("B", "2");
  list.SetValue("a", "3");
  list.SetValue("B", "");
  EXPECT_EQ(list.lines, (std::vector<std::string>{"a=3"}));
  EXPECT_EQ(list.GetValue("A"), "3");
}

}  // namespace
}  // namespace qel

#include "qel/preprocessor/state.h"

#include <gtest/gtest.h>

#include <random>

#include "qel/core/errors.h"
#include "qel/core/fileio.h"
#include "qel/core/text.h"
#include "qel/preprocessor/state_fixture_test.h"
#include "tests/support/test_support.h"

namespace qel {
namespace {

using qel::testing::TTestPppState;
using S = TTriState;

// Gives an empty string when nothing is thrown, so comparing with a message also fails if the call
// succeeds. Exceptions not derived from EQelError pass through to the test framework.
template <typename F>
std::string errorOf(F f) {
  try {
    f();
  } catch (const EQelError& e) {
    return e.what();
  }
  return "";
}

TEST(PppState, SymbolsAndLevels) {
  TTestPppState state;
  EXPECT_EQ(state.GetDefine("X"), S::ttUnknown);
  EXPECT_EQ(state.GetTriState(), S::ttDefined);
  EXPECT_TRUE(state.GetOptions().Empty());

  state.Define("X");
  EXPECT_EQ(state.GetDefine("x"), S::ttDefined);
  state.Undef("x");
  EXPECT_EQ(state.GetDefine("X"), S::ttUndef);
  auto keys = state.PeekStateItem().DefinedKeywords->KeySet();
  ASSERT_TRUE(keys->HasNext());
  EXPECT_EQ(keys->Next(), "X") << "the first spelling stays";

  // An explicit ttUnknown is kept as an entry: GetDefine cannot tell it from a missing symbol, but
  // ContainsKey can.
  state.SetDefine("Y", S::ttUnknown);
  EXPECT_EQ(state.GetDefine("Y"), S::ttUnknown);
  EXPECT_TRUE(state.PeekStateItem().DefinedKeywords->ContainsKey("Y"));

  state.PushState();
  state.Define("Z");
  state.AddToSearchPath("inner");
  EXPECT_EQ(state.GetDefine("X"), S::ttUndef) << "a level starts as a copy";
  state.PopState();
  EXPECT_EQ(state.GetDefine("Z"), S::ttUnknown);
  EXPECT_EQ(state.PeekStateItem().SearchPath->Size(), 0);
  // The pushed level is already gone, so this pop would take the base level.
  EXPECT_EQ(errorOf([&] { state.PopState(); }), "Internal error: PPP State stack underflow");

  state.PushState();
  state.SetTriState(S::ttUndef);
  state.SetTriState(S::ttDefined);
  EXPECT_EQ(state.GetTriState(), S::ttUndef) << "an excluded level stays excluded";
  state.PopState();
  EXPECT_EQ(state.GetTriState(), S::ttDefined);
}

TEST(PppState, PropertiesAreSymbolsAndValues) {
  TTestPppState state;
  // The property starts as true, so the symbol is defined without any Define call, and its name is
  // found in any letter case.
  EXPECT_EQ(state.GetDefine("modaldialog"), S::ttDefined);
  state.PushState();
  // The map has no entry for this name, so the change goes to the property itself and outlives the
  // pop below.
  state.Undef("ModalDialog");
  state.PopState();
  EXPECT_FALSE(state.modalDialog) << "a property-backed symbol is not scoped";
  EXPECT_EQ(state.GetDefine("ModalDialog"), S::ttUndef);

  state.SetIntegerValue("Count", 3);
  state.SetStringValue("Name", "12");
  EXPECT_EQ(state.count, 3);
  // Typed reads convert: the string 12 comes back as an integer, and the integer 3 as a string.
  EXPECT_EQ(state.GetIntegerValue("Name"), 12);
  EXPECT_EQ(state.GetStringValue("count"), "3");
  EXPECT_FALSE(state.GetBoolValue("ModalDialog"));
  EXPECT_THROW(state.GetStringValue("Nothing"), EPropertyError);
  state.name = "x";
  EXPECT_THROW(state.GetIntegerValue("Name"), EConvertError);
}

TEST(PppState, Macros) {
  TTestPppState state;
  state.DefineMacro("M", {"A"}, "f(A)");
  auto record = state.FindMacro("M`1");
  ASSERT_EQ(record->Size(), 2);
  EXPECT_EQ(record->GetString(0), "A");
  EXPECT_EQ(record->GetString(1), "f(%0:s)");
  EXPECT_EQ(state.ExpandMacro("M", {"1"}), "f(1)");
  EXPECT_EQ(errorOf([&] { state.ExpandMacro("M", {}); }), "unknown macro \"M\" with 0 parameters");
  EXPECT_EQ(errorOf([&] { state.DefineMacro("m", {"B"}, ""); }), "macro \"m\" is already defined");

  // Plain replacement in parameter order: "A" hits the a of "bar", "s" the placeholder.
  state.DefineMacro("P", {"A", "s"}, "bar(A, s)");
  EXPECT_EQ(state.FindMacro("p`2")->GetString(2), "b%0:%1:sr(%0:%1:s, %1:s)");
  EXPECT_THROW(state.ExpandMacro("Q", {"1"}), EPppState);
  state.DefineMacro("Pct", {}, "100%");
  EXPECT_THROW(state.ExpandMacro("Pct", {}), EConvertError) << "the body is a format string";

  state.DefineMacro("Two", {"A", "B"}, "A-B");
  EXPECT_EQ(state.ExpandMacro("Two", {"B=2", "A=1"}), "1-2");
  EXPECT_EQ(state.ExpandMacro("Two", {"B=2", "x"}), "B=2-x");
  EXPECT_EQ(state.ExpandMacro("Two", {"A=1", " B=2"}), "A=1- B=2") << "no blank is trimmed";
  state.UndefMacro("TWO", {"x", "y"});
  EXPECT_THROW(state.FindMacro("Two`2"), EPppState);
  EXPECT_NO_THROW(state.UndefMacro("Two", {"x", "y"}));
}

// The stored body is what replacing the names one after the other gives, overlaps and
// names that hit placeholders included, for any names and body of a few letters.
TEST(PppState, MacroBodiesAreThePlainReplacementInParameterOrder) {
  std::mt19937 random(35);
  const std::string letters = "aAbBsS1_";
  const auto word = [&](std::size_t longest) {
    std::string text(1 + random() % longest, ' ');
    for (char& c : text) c = letters[random() % letters.size()];
    return text;
  };
  for (int round = 0; round < 2000; ++round) {
    TDynStringArray names;
    for (std::size_t n = random() % 6; n > 0; --n) names.push_back(word(3));
    std::string body = word(24), expected = body;
    for (std::size_t i = 0; i < names.size(); ++i)
      StrReplace(expected, names[i], "%" + std::to_string(i) + ":s", {TReplaceFlag::rfReplaceAll, TReplaceFlag::rfIgnoreCase});
    TTestPppState state;
    state.DefineMacro("M", names, body);
    ASSERT_EQ(state.FindMacro(MacroKey("M", names.size()))->GetString(static_cast<int>(names.size())), expected)
        << body << " with " << names.size() << " names";
  }
}

TEST(PppState, Files) {
  qel::testing::TempFolder folder;
  std::filesystem::create_directories(folder.Path() / "one");
  std::filesystem::create_directories(folder.Path() / "two");
  qel::testing::WriteBytes(folder.File("two/types.inc"), "second");
  qel::testing::WriteBytes(folder.File("one/both.inc"), "first");
  qel::testing::WriteBytes(folder.File("two/both.inc"), "not this");
  TTestPppState state;
  state.AddToSearchPath(folder.File("one"));
  state.AddToSearchPath(folder.File("two"));
  EXPECT_EQ(state.FindFile("types.inc"), "second");
  EXPECT_EQ(state.FindFile("both.inc"), "first");
  EXPECT_EQ(state.FindFile(folder.File("two/types.inc")), "second");
  EXPECT_EQ(errorOf([&] { state.FindFile("none.inc"); }), "File not found: none.inc");
  // What is there but is no file is named for what it is; a file further on the path wins.
  std::filesystem::create_directories(folder.Path() / "one" / "sub.inc");
  std::filesystem::create_directories(folder.Path() / "one" / "later.inc");
  qel::testing::WriteBytes(folder.File("two/later.inc"), "found");
  EXPECT_EQ(state.FindFile("later.inc"), "found");
  EXPECT_TRUE(errorOf([&] { state.FindFile("sub.inc"); }).ends_with("sub.inc is a folder"));
#ifndef _WIN32
  EXPECT_EQ(errorOf([&] { state.FindFile("/dev/zero"); }), "/dev/zero is a device");
#endif

  state.AddFileToExclusionList("types.inc");
  EXPECT_TRUE(state.IsFileExcluded("Types.inc"));
  EXPECT_FALSE(state.IsFileExcluded("one\\types.inc"));
}

}  // namespace
}  // namespace qel

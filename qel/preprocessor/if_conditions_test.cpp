#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "qel/core/errors.h"
#include "qel/preprocessor/detail/condition.h"
#include "qel/preprocessor/parser.h"
#include "qel/preprocessor/state_fixture_test.h"

namespace qel {
namespace {

using qel::testing::TTestPppState;
using O = TPppOption;

const TPppOptions kIf{O::poProcessDefines, O::poProcessIfConditions};

// X and Y defined, Z undefined, W and V unknown; CompilerVersion 36 when `versioned`.
std::string preprocess(const std::string& text, TPppOptions options = kIf, bool versioned = false) {
  TTestPppState state;
  state.SetOptions(options);
  state.Define("X");
  state.Define("Y");
  state.Undef("Z");
  if (versioned) state.SetConditionConstant("CompilerVersion", 36);
  try {
    TNoxParser parser("a\r\n" + text, state);
    return parser.Parse().substr(3);
  } catch (const EQelError& e) {
    return std::string("error: ") + e.what();
  }
}

struct Case {
  const char *text, *expected;
};

void runCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(preprocess(c.text), c.expected) << c.text;
}

TEST(IfConditions, DecidedConditionsKeepTheirLiveBranchAlone) {
  runCases({
      {"{$IF Defined(X)}b{$ELSE}c{$IFEND}", "b"},
      {"{$IF Defined(Z)}b{$ELSE}c{$ENDIF}", "c"},
      {"{$if defined(x)}b{$endif}", "b"},
      {"(*$IF Defined(X)*)b(*$ELSE*)c(*$IFEND*)", "b"},
      {"{$IF not Defined(Z) and (Defined(X) or Defined(W))}b{$IFEND}", "b"},
      {"{$IF Defined(W) and Defined(Z)}b{$IFEND}", ""},  // a false side decides
      {"{$IF Defined(W) or True}b{$IFEND}", "b"},
      {"{$IF False}b{$ELSE}c{$IFEND}", "c"},
      {"{$IF Defined(X) xor Defined(Y)}b{$ELSE}c{$IFEND}", "c"},
      {"{$IF Defined(Z)}1{$ELSEIF Defined(X)}2{$ELSEIF Defined(Y)}3{$ELSE}4{$IFEND}", "2"},
      {"{$IF Defined(Z)}1{$ELSEIF not Defined(X)}2{$ELSE}4{$IFEND}", "4"},
      // Nested in and around IFDEF.
      {"{$IFDEF X}{$IF Defined(Y)}a{$ELSE}b{$IFEND}{$ELSE}c{$ENDIF}", "a"},
      {"{$IF Defined(X)}{$IFDEF Y}y{$ELSE}n{$ENDIF}{$IFEND}", "y"},
      {"{$IFDEF Z}{$IF Defined(X)}b{$IFEND}{$ENDIF}c", "c"},  // excluded: nothing decided inside
      {"{$IFDEF Z}{$IF Defined(X}b{$IFEND}{$ENDIF}c", "c"},   // nor evaluated
  });
}

TEST(IfConditions, UndecidedConditionsKeepTheirDirectives) {
  runCases({
      {"{$IF Defined(W)}b{$ELSE}c{$IFEND}", "{$IF Defined(W)}b{$ELSE}c{$IFEND}"},
      {"{$IF Declared(Foo) and (FooVersion >= 2)}b{$IFEND}", "{$IF Declared(Foo) and (FooVersion >= 2)}b{$IFEND}"},
      {"{$IF SizeOf(Pointer) = 8}b{$IFEND}", "{$IF SizeOf(Pointer) = 8}b{$IFEND}"},
      {"{$IF Defined(X) and not Defined(Z))}b{$IFEND}", "{$IF Defined(X) and not Defined(Z))}b{$IFEND}"},  // text after it
      {"{$IF CompilerVersion >= 33}b{$ELSE}c{$IFEND}", "{$IF CompilerVersion >= 33}b{$ELSE}c{$IFEND}"},
      // What a decided branch before them leaves is rewritten: a first undecided ELSEIF opens
      // with IF, a true branch after an undecided one is its ELSE, false ones go.
      {"{$IF Defined(Z)}1{$ELSEIF Defined(W)}2{$ELSEIF Defined(X)}3{$ELSE}4{$IFEND}", "{$IF Defined(W)}2{$ELSE}3{$IFEND}"},
      {"{$IF Defined(W)}1{$ELSEIF Defined(Z)}2{$ELSEIF Defined(V)}3{$IFEND}", "{$IF Defined(W)}1{$ELSEIF Defined(V)}3{$IFEND}"},
      {"(*$IF Defined(W)*)1(*$ELSEIF Defined(X)*)2(*$ELSE*)3(*$ENDIF*)", "(*$IF Defined(W)*)1(*$ELSE*)2(*$ENDIF*)"},
      {"{$IFDEF X}{$IF Defined(Y)}a{$ELSE}b{$IFEND}{$ELSE}c{$ENDIF}", "a"},
      {"{$IFDEF W}{$IF Defined(X)}b{$IFEND}{$ENDIF}", "{$IFDEF W}b{$ENDIF}"},
      // What an undecided branch defines is forgotten after it.
      {"{$IF Defined(W)}{$DEFINE Q}{$IFEND}{$IFDEF Q}q{$ENDIF}", "{$IF Defined(W)}{$DEFINE Q}{$IFEND}{$IFDEF Q}q{$ENDIF}"},
  });
  // A compiler version given decides its comparisons.
  EXPECT_EQ(preprocess("{$IF CompilerVersion >= 33}b{$ELSE}c{$IFEND}", kIf, true), "b");
  EXPECT_EQ(preprocess("{$IF (CompilerVersion < 20.0) or Defined(Z)}b{$ELSE}c{$IFEND}", kIf, true), "c");
  EXPECT_EQ(preprocess("{$IF System.CompilerVersion = 36}b{$IFEND}", kIf, true), "b");
}

TEST(IfConditions, MalformedConditionsAndChainsAreErrorsWithTheirLine) {
  runCases({
      {"\r\n{$IF Defined(X}b{$IFEND}", "error: (3): Invalid $IF condition \"Defined(X\": a missing \")\" after Defined(X"},
      {"{$IF}b{$IFEND}", "error: (2): Invalid $IF condition \"\": an empty condition"},
      {"{$IF Defined(X) and}b{$IFEND}", "error: (2): Invalid $IF condition \"Defined(X) and\": a missing operand at the end"},
      {"{$IF 1 # 2}b{$IFEND}", "error: (2): Invalid $IF condition \"1 # 2\": the character '#'"},
      {"{$IF Defined(X)}b\r\n", "error: (3): $ENDIF expected"},
      {"{$IF Defined(X)}b{$ELSE}c{$ELSEIF Defined(Y)}d{$IFEND}", "error: (2): $ENDIF expected"},
      {"{$IFDEF X}b{$IFEND}", "error: (2): $ENDIF expected"},
  });
  std::string deep = "{$IF ";
  for (int i = 0; i < 100000; ++i) deep += "(";
  EXPECT_EQ(preprocess(deep + "}b{$IFEND}").substr(0, 33), "error: (2): Invalid $IF condition");
  // With errors ignored a malformed condition is undecided.
  EXPECT_EQ(preprocess("{$IF Defined(X}b{$IFEND}", {O::poProcessDefines, O::poProcessIfConditions, O::poIgnoreUnterminatedStrings}),
            "{$IF Defined(X}b{$IFEND}");
}

TEST(IfConditions, WithoutTheOptionTheyAreText) {
  EXPECT_EQ(preprocess("{$IF Defined(X)}b{$IFEND}", {O::poProcessDefines}), "{$IF Defined(X)}b{$IFEND}");
  // The closers of an IF then close the IFDEF around it.
  EXPECT_EQ(preprocess("{$IFDEF X}{$IF Defined(Y)}a{$ELSE}b{$IFEND}{$ELSE}c{$ENDIF}", {O::poProcessDefines}),
            "error: (2): $ENDIF expected");
  // With the option but without defines processed, they are copied as the other conditions are.
  EXPECT_EQ(preprocess("{$IF Defined(X)}b{$IFEND}", {O::poProcessIfConditions}), "{$IF Defined(X)}b{$IFEND}");
}

}  // namespace
}  // namespace qel

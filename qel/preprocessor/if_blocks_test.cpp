// {$IF} conditions checked from what a compiler sees: for every value the unknown symbols
// may take, the output processed again with those values equals the input processed with
// them; decided blocks, errors with their lines, nesting and size limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qel/core/errors.h"
#include "qel/preprocessor/parser.h"
#include "qel/preprocessor/state.h"
#include "tests/support/test_support.h"

namespace qel {
namespace {

using S = TTriState;

struct PpRun {
  std::vector<std::pair<std::string, S>> symbols;
  double compilerVersion = 0;  // 0: not given
  bool withIf = true;
  bool includes = false;
  std::string searchFolder;
};

std::string preprocess(const std::string& text, const PpRun& run) {
  TPppState state;
  TPppOptions options{TPppOption::poProcessDefines, TPppOption::poProcessMacros};
  if (run.withIf) options.Include(TPppOption::poProcessIfConditions);
  if (run.includes) options.Include(TPppOption::poProcessIncludes);
  state.SetOptions(options);
  for (const auto& [name, value] : run.symbols) state.SetDefine(name, value);
  if (run.compilerVersion != 0) state.SetConditionConstant("CompilerVersion", run.compilerVersion);
  if (!run.searchFolder.empty()) state.AddToSearchPath(run.searchFolder);
  try {
    return TNoxParser(text, state).Parse();
  } catch (const EQelError& e) {
    return std::string("error ") + e.what();
  }
}

PpRun symbols(std::vector<std::pair<std::string, S>> values) {
  PpRun run;
  run.symbols = std::move(values);
  return run;
}

PpRun compilerVersion(double value, std::vector<std::pair<std::string, S>> values = {}) {
  PpRun run = symbols(std::move(values));
  run.compilerVersion = value;
  return run;
}

PpRun withoutIf(std::vector<std::pair<std::string, S>> values) {
  PpRun run = symbols(std::move(values));
  run.withIf = false;
  return run;
}

constexpr S D = S::ttDefined, U = S::ttUndef;

struct Case {
  const char* text;
  PpRun run;
  const char* expected;
};

TEST(IfBlocks, DecidedAndUndecidedBlocks) {
  const std::string mustShow = "{$IFDEF X}{$IF Defined(Y)}a{$ELSE}b{$IFEND}{$ELSE}c{$ENDIF}";
  const std::string chain = "{$IF Defined(A)}a{$ELSEIF Defined(B)}b{$ELSE}c{$IFEND}";
  const Case cases[] = {
      {mustShow.c_str(), symbols({{"X", D}, {"Y", D}}), "a"},
      {mustShow.c_str(), symbols({{"X", D}, {"Y", U}}), "b"},
      {mustShow.c_str(), symbols({{"X", D}}), "{$IF Defined(Y)}a{$ELSE}b{$IFEND}"},
      {mustShow.c_str(), symbols({{"X", U}}), "c"},
      {"(*$if defined(x)*)a(*$else*)b(*$endif*)", symbols({{"X", D}}), "a"},
      {"{$If DEFINED(X)}a{$ElseIf Defined(Y)}b{$IfEnd}", symbols({{"X", U}, {"Y", D}}), "b"},
      {chain.c_str(), symbols({{"A", U}, {"B", U}}), "c"},
      {chain.c_str(), symbols({{"A", D}}), "a"},
      {chain.c_str(), symbols({{"A", U}, {"B", D}}), "b"},
      {chain.c_str(), symbols({{"B", D}}), "{$IF Defined(A)}a{$ELSE}b{$IFEND}"},
      {chain.c_str(), symbols({{"A", U}}), "{$IF Defined(B)}b{$ELSE}c{$IFEND}"},
      {chain.c_str(), symbols({{"B", U}}), "{$IF Defined(A)}a{$ELSE}c{$IFEND}"},
      {chain.c_str(), symbols({}), chain.c_str()},
      {"x{$IF Defined(A)}a{$ELSEIF Defined(B)}b{$IFEND}y", symbols({{"A", U}, {"B", U}}), "xy"},
      {"{$IF Defined(W) and Defined(Z)}a{$ELSE}b{$IFEND}", symbols({{"Z", U}}), "b"},
      {"{$IF Defined(W) or Defined(Z)}a{$ELSE}b{$IFEND}", symbols({{"Z", D}}), "a"},
      {"{$IF not Defined(W)}a{$ELSE}b{$IFEND}", symbols({{"W", U}}), "a"},
      {"{$IF Declared(Foo) and False}a{$ELSE}b{$IFEND}", symbols({}), "b"},
      {"{$IF SizeOf(Pointer) = 8}a{$IFEND}", symbols({}), "{$IF SizeOf(Pointer) = 8}a{$IFEND}"},
      {"{$IF CompilerVersion >= 33}a{$ELSE}b{$IFEND}", compilerVersion(36), "a"},
      {"{$IF CompilerVersion >= 33}a{$ELSE}b{$IFEND}", compilerVersion(30), "b"},
      {"{$IF CompilerVersion >= 33}a{$ELSE}b{$IFEND}", PpRun(), "{$IF CompilerVersion >= 33}a{$ELSE}b{$IFEND}"},
      // Pascal's precedence: comparisons bind loosest, "and" as tightly as "*", "or" as "+".
      {"{$IF Defined(A) = Defined(B) and Defined(C)}a{$ELSE}b{$IFEND}", symbols({{"A", U}, {"B", U}, {"C", U}}), "a"},
      {"{$IF Defined(A) or Defined(B) = Defined(C)}a{$ELSE}b{$IFEND}", symbols({{"A", D}, {"B", U}, {"C", U}}), "b"},
      {"{$IF 2 + 1 * 3 = 5}a{$ELSE}b{$IFEND}", symbols({}), "a"},
      // Delphi refuses a comparison as the operand of "and" without brackets: the compiler decides.
      {"{$IF CompilerVersion >= 33 and Defined(X)}a{$IFEND}", compilerVersion(36, {{"X", D}}),
       "{$IF CompilerVersion >= 33 and Defined(X)}a{$IFEND}"},
      // Closers of inner IFDEFs inside excluded and live IF branches stay with their blocks.
      {"{$IF False}{$IFDEF Y}a{$ELSE}b{$ENDIF}c{$IFEND}d", symbols({}), "d"},
      {"{$IF False}{$IF Defined(Q)}x{$ELSEIF Defined(R)}y{$ENDIF}{$ELSE}z{$IFEND}", symbols({}), "z"},
      {"{$IF Defined(X)}{$IFDEF Y}a{$ELSE}b{$ENDIF}{$ELSE}c{$IFEND}", symbols({{"X", D}}),
       "{$IFDEF Y}a{$ELSE}b{$ENDIF}"},
      // Inside an undecided Defined(X) branch X is taken as the branch says, as IFDEF does.
      {"{$IF Defined(X)}{$IFDEF X}a{$ELSE}b{$ENDIF}{$IFEND}{$IFDEF X}c{$ENDIF}", symbols({}),
       "{$IF Defined(X)}a{$IFEND}{$IFDEF X}c{$ENDIF}"},
      {"{$IF Defined(A)}a{$ELSEIF NOT defined(x)}{$IFNDEF X}b{$ENDIF}{$IFEND}", symbols({}),
       "{$IF Defined(A)}a{$ELSEIF NOT defined(x)}b{$IFEND}"},
      // Nothing is evaluated inside an excluded branch.
      {"{$IFDEF N}{$IF Defined(}{$IFEND}{$ENDIF}k", symbols({{"N", U}}), "k"},
      // A symbol defined inside a live branch is seen by the next condition.
      {"{$IF True}{$NOXDEFINE B}{$IFEND}{$IF Defined(B)}b{$IFEND}", symbols({}), "b"},
      // Without the option the directive language is the specified one: a stray ELSE ends.
      {"{$IF Defined(X)}a{$ELSE}b{$ENDIF}", withoutIf({{"X", D}}), "{$IF Defined(X)}a"},
      {"{$IFEND}{$ELSEIF X}a", withoutIf({}), "{$IFEND}{$ELSEIF X}a"},
  };
  for (const Case& c : cases) EXPECT_EQ(preprocess(c.text, c.run), c.expected) << c.text;
}

TEST(IfBlocks, ErrorsNameTheirLine) {
  const Case cases[] = {
      {"a\r\n{$IF Defined(}x{$IFEND}", PpRun(), "(2)"},
      {"a\r\nb\r\n{$IF }x{$IFEND}", PpRun(), "(3)"},
      {"{$IF Defined(X)}\r\n{$ELSEIF Defined(X) and}x{$IFEND}", PpRun(), "(2)"},
      {"{$IF True}a\r\nb", PpRun(), "$ENDIF expected"},
      {"{$IF True}a{$ELSE}b{$ELSE}c{$IFEND}", PpRun(), "$ENDIF expected"},
      {"{$IF False}a{$ELSE}b{$ELSEIF True}c{$IFEND}", PpRun(), "error"},
  };
  for (const Case& c : cases) {
    const std::string out = preprocess(c.text, c.run);
    EXPECT_EQ(out.rfind("error", 0), 0u) << c.text << " gave " << out;
    EXPECT_NE(out.find(c.expected), std::string::npos) << c.text << " gave " << out;
  }
}

// Every assignment of the symbols A, B and C to defined, undefined or unknown.
std::vector<PpRun> assignments(bool completeOnly) {
  std::vector<PpRun> runs;
  const std::vector<S> values = completeOnly ? std::vector<S>{D, U} : std::vector<S>{D, U, S::ttUnknown};
  for (S a : values)
    for (S b : values)
      for (S c : values) {
        PpRun run;
        const std::pair<const char*, S> given[] = {{"A", a}, {"B", b}, {"C", c}};
        for (const auto& [name, value] : given)
          if (value != S::ttUnknown) run.symbols.emplace_back(name, value);
        runs.push_back(run);
      }
  return runs;
}

bool agrees(const PpRun& partial, const PpRun& complete) {
  for (const auto& [name, value] : partial.symbols)
    for (const auto& [otherName, otherValue] : complete.symbols)
      if (name == otherName && value != otherValue) return false;
  return true;
}

TEST(IfBlocks, WhatTheCompilerSeesForEveryValue) {
  const char* texts[] = {
      "x{$IF Defined(A)}a{$ELSEIF Defined(B)}b{$ELSEIF Defined(C)}c{$ELSE}d{$IFEND}y",
      "x{$IF Defined(A)}a{$ELSEIF Defined(B)}b{$ELSEIF Defined(C)}c{$IFEND}y",
      "x(*$IF Defined(A) and not Defined(B)*)a(*$ELSEIF Defined(C) or Defined(B)*)b(*$ENDIF*)y",
      "x{$IFDEF A}{$IF Defined(B)}a{$ELSEIF Defined(C)}b{$ELSE}c{$IFEND}{$ELSE}d{$ENDIF}y",
      "x{$IF Defined(A)}{$IFNDEF B}a{$ELSE}b{$ENDIF}{$ELSEIF Defined(C)}{$IFDEF B}c{$ENDIF}{$IFEND}y",
      "x{$IF Defined(A) xor Defined(B)}a{$ELSE}b{$IFEND}y",
      "x{$IF Defined(A)}{$DEFINE E}{$IFEND}{$IF Defined(E)}c{$ELSE}n{$IFEND}y",
      "x{$IF Defined(A)}a{$ELSEIF Defined(B)}{$NOXUNDEF A}b{$ELSE}c{$IFEND}{$IFDEF A}z{$ENDIF}y",
      "x{$IFDEF A}{$DEFINE E}{$ENDIF}{$IF Defined(E) or Defined(C)}b{$ELSEIF True}t{$IFEND}y",
      "x{$IF Defined(A)}{$IFOPT R+}r{$ELSE}s{$ENDIF}{$ELSEIF not Defined(B)}u{$IFEND}y",
  };
  for (const char* text : texts)
    for (const PpRun& partial : assignments(false)) {
      const std::string out = preprocess(text, partial);
      for (const PpRun& complete : assignments(true)) {
        if (!agrees(partial, complete)) continue;
        EXPECT_EQ(preprocess(out, complete), preprocess(text, complete))
            << text << " gave " << out << " for " << partial.symbols.size() << " given";
      }
    }
}

TEST(IfBlocks, IncludesAndMacros) {
  qel::testing::TempFolder folder;
  qel::testing::WriteBytes(folder.File("part.inc"), "{$IF Defined(X)}inc{$ELSE}no{$IFEND}");
  PpRun run = symbols({{"X", D}});
  run.includes = true;
  run.searchFolder = folder.Path().string();
  EXPECT_EQ(preprocess("a{$I part.inc}b", run), "aincb");
  EXPECT_EQ(preprocess("{$NOXDEFINEMACRO M() (*$IF Defined(X)*)m(*$ELSE*)n(*$IFEND*)}{$NOXEXPANDMACRO M()}", run),
            " m");
}

TEST(IfBlocks, DeepAndLongInputsEnd) {
  std::string deep;
  for (int i = 0; i < 1000; ++i) deep += "{$IF True}";
  EXPECT_NE(preprocess(deep, PpRun()).find("error"), std::string::npos);
  const std::string parens(200000, '(');
  EXPECT_EQ(preprocess("{$IF " + parens + "}a{$IFEND}", PpRun()).rfind("error", 0), 0u);
  std::string nots;
  for (int i = 0; i < 100000; ++i) nots += "not ";
  const std::string notsOut = preprocess("{$IF " + nots + "True}a{$ELSE}b{$IFEND}", PpRun());
  EXPECT_TRUE(notsOut == "a" || notsOut.find("nested too deep") != std::string::npos) << notsOut.substr(0, 80);
  std::string minus(200000, '-');
  const std::string minusOut = preprocess("{$IF " + minus + "1 = 1}a{$ELSE}b{$IFEND}", PpRun());
  EXPECT_TRUE(minusOut == "a" || minusOut.find("nested too deep") != std::string::npos) << minusOut.substr(0, 80);
  std::string longText;
  for (int i = 0; i < 100000; ++i) longText += "{$IF Defined(A)}a{$ELSEIF Defined(B)}b{$IFEND}\n";
  EXPECT_EQ(preprocess(longText, symbols({{"A", U}, {"B", D}})).size(), 200000u);
}

}  // namespace
}  // namespace qel

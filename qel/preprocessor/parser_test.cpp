#include "qel/preprocessor/parser.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "qel/core/errors.h"
#include "qel/preprocessor/state_fixture_test.h"
#include "tests/support/test_support.h"

namespace qel {
namespace {

using qel::testing::TTestPppState;
using O = TPppOption;

const TPppOptions kNone;
// With this option alone, macro and value directives are copied like ordinary text; the two sets
// below add one kind each and keep conditionals working inside expansions and inserted text.
const TPppOptions kDefines{O::poProcessDefines};
const TPppOptions kMacros{O::poProcessDefines, O::poProcessMacros};
const TPppOptions kValues{O::poProcessDefines, O::poProcessValues};

// The output of a run, or the message of the error it raised.
std::string preprocess(const std::string& text, TPppOptions options, const std::function<void(TTestPppState&)>& setup = {}) {
  // Declared before the parser, which keeps a reference to it and so must be destroyed first.
  TTestPppState state;
  state.SetOptions(options);
  // Runs before the parser is built. The parser's constructor undefines PROTOTYPE, so a setup that
  // defined that symbol would have no effect.
  if (setup) setup(state);
  try {
    TNoxParser parser(text, state);
    return parser.Parse();
  } catch (const EQelError& e) {
    // Only the project's own errors become text; any other exception leaves the helper and fails
    // the test.
    return std::string("error: ") + e.what();
  }
}

// Makes X decided. Without it X is neither defined nor undefined, and a condition on it is copied
// with both branches.
const auto defineX = [](TTestPppState& state) { state.Define("X"); };

struct Case {
  const char* text;
  TPppOptions options;
  std::function<void(TTestPppState&)> setup;
  const char* expected;
};

// A mismatch doesn't stop the loop, so one run reports each failing row; the source text is
// printed because rows have no names.
void runCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(preprocess(c.text, c.options, c.setup), c.expected) << c.text;
}

// Line cleanup works even with no options, unless poKeepTabAndSpaces is set. An unmatched IFEND is
// copied even while defines are processed, unlike a stray ENDIF. A stripped comment takes its line
// along only if nothing else is on it: "b { x } c" keeps both spaces around the gap.
TEST(NoxParser, CopiesWhatItDoesNotProcess) {
  runCases({
      {"unit a;\r\n{$IFDEF X}b{$ELSE}c{$ENDIF}\r\n// d\r\n{$I x.inc}(*$NOXLOOP I N x*)\r\n", kNone, {},
       "unit a;\r\n{$IFDEF X}b{$ELSE}c{$ENDIF}\r\n// d\r\n{$I x.inc}(*$NOXLOOP I N x*)\r\n"},
      {"  \t\r\nx\r\n", kNone, {}, "x\r\n"},  // a blank first line goes
      {"\r\nx", kNone, {}, "x"},
      {"\n\nx", kNone, {}, "\nx"},
      {"  \r\nx", {O::poKeepTabAndSpaces}, {}, "  \r\nx"},
      {"{$R *.res}\r\n{$IFEND}", kDefines, {}, "{$R *.res}\r\n{$IFEND}"},
      {"a\r\n// only a comment\r\nb { x } c\r\n", {O::poStripComments}, {}, "a\r\nb  c\r\n"},
  });
}

// Symbols have three states: defined, undefined and undecided. Most texts start with "a" and a
// line break because a blank first line is treated specially. DEFINE and UNDEF are copied only if
// they change what is known, so the second of two equal ones goes, while the NOX forms change the
// state and leave no output.
TEST(NoxParser, Conditions) {
  runCases({
      // A line of directives goes; an excluded block leaves the line of its last directive.
      {"a\r\n{$NOXUNDEF X}\r\n{$IFDEF X}\r\ntext\r\n{$ENDIF}\r\nb", kDefines, {}, "a\r\n\r\nb"},
      {"a\r\n{$IFDEF X}\r\ntext\r\n{$ENDIF}\r\nb", kDefines, defineX, "a\r\ntext\r\nb"},
      {"a\r\n{$IFDEF X}\r\nx\r\n{$ELSE}\r\ny\r\n{$ENDIF}\r\nb", kDefines, defineX, "a\r\nx\r\n\r\nb"},
      {"a\r\n{$IFNDEF X}\r\nx\r\n{$ELSE}\r\ny\r\n{$ENDIF}\r\nb", kDefines, defineX, "a\r\n\r\ny\r\nb"},
      {"a\r\n{$IFDEF X}a{$ELSE}b{$ENDIF}\r\n", kDefines, {}, "a\r\n{$IFDEF X}a{$ELSE}b{$ENDIF}\r\n"},
      {"a\r\n{$IFOPT R+}x{$ELSE}y{$ENDIF}\r\n", kDefines, defineX, "a\r\n{$IFOPT R+}x{$ELSE}y{$ENDIF}\r\n"},
      {"a\r\n{$IFDEF PROTOTYPE}\r\np\r\n{$ENDIF}\r\n{$IFNDEF PROTOTYPE}\r\nq\r\n{$ENDIF}\r\n", kDefines, {},
       "a\r\n\r\nq\r\n"},
      // Inside an undecided branch the symbol is taken as the branch says.
      {"a\r\n{$IFDEF X}{$IFDEF X}in{$ENDIF}{$ENDIF}\r\n", kDefines, {}, "a\r\n{$IFDEF X}in{$ENDIF}\r\n"},
      {"a\r\n{$IFDEF X}{$ELSE}{$IFDEF X}no{$ENDIF}{$ENDIF}", kDefines, {}, "a\r\n{$IFDEF X}{$ELSE}{$ENDIF}"},
      // What an undecided branch defines is forgotten after it; a decided one's stays.
      {"a\r\n{$IFDEF X}{$DEFINE Y}{$ENDIF}{$IFDEF Y}y{$ENDIF}", kDefines, {},
       "a\r\n{$IFDEF X}{$DEFINE Y}{$ENDIF}{$IFDEF Y}y{$ENDIF}"},
      {"a\r\n{$IFDEF X}{$DEFINE Y}{$ENDIF}{$IFDEF Y}y{$ENDIF}", kDefines, defineX, "a\r\n{$DEFINE Y}y"},
      {"a\r\n{$DEFINE X}{$DEFINE X}\r\n", kDefines, {}, "a\r\n{$DEFINE X}\r\n"},
      {"a\r\n{$DEFINE X}\r\nb", kDefines, defineX, "a\r\nb"},
      {"a\r\n{$UNDEF X}{$UNDEF X}{$NOXDEFINE X}{$NOXUNDEF X}|", kDefines, defineX, "a\r\n{$UNDEF X}|"},
      {"a\r\n{$IFDEF X}\r\nb", kDefines, {}, "error: (3): $ENDIF expected"},
      {"a\r\n{$IFDEF X}\r\nb", {O::poProcessDefines, O::poIgnoreUnterminatedStrings}, {}, "a\r\n{$IFDEF X}\r\nb"},
      {"a\r\n{$IFDEF X}b{$ELSE}c{$ELSE}d{$ENDIF}", kDefines, {}, "error: (2): $ENDIF expected"},
      {"a\r\n{$ENDIF}\r\nb", kDefines, {}, "a\r\n"},  // a stray ENDIF ends the whole text
      {"a\r\n{$ENDIF}\r\nb", kNone, {}, "a\r\n{$ENDIF}\r\nb"},
      {"a\r\n{$IFDEF ModalDialog}m{$ENDIF}{$UNDEF ModalDialog}{$IFDEF ModalDialog}n{$ENDIF}", kDefines, {},
       "a\r\nm{$UNDEF ModalDialog}"},
  });
}

TEST(NoxParser, Macros) {
  runCases({
      // The expansion takes the indent of its line; its empty last line goes.
      {"a\r\n{$NOXDEFINEMACRO M(A)\r\nx := A;\r\ny := A;\r\n}\r\n    {$NOXEXPANDMACRO M(1)} // end\r\n", kMacros, {},
       "a\r\n    x := 1;\r\n    y := 1; // end\r\n"},
      {"a\r\n{$NOXDEFINEMACRO M(A) A!}[{$NOXEXPANDMACRO M(1)}]", kMacros, {}, "a\r\n[ 1!]"},
      {"a\r\n{$NOXDEFINEMACRO J[A|B|C]<A><B><C>}{$NOXEXPANDMACRO J(f(x, y), 'a,b', c\\,d)}", kMacros, {},
       "a\r\n<f(x, y)>< 'a,b'>< c,d>"},
      {"a\r\n{$NOXDEFINEMACRO K(A,B)<A><B>}{$NOXEXPANDMACRO K[x, y | z]}", kMacros, {}, "a\r\n<x, y >< z>"},
      {"a\r\n{$NOXDEFINEMACRO K(A,B)<A><B>}{$NOXEXPANDMACRO K(B=2,A=1)}", kMacros, {}, "a\r\n<1><2>"},
      // An expansion is processed again; what it defines does not outlive it.
      {"a\r\n(*$NOXDEFINEMACRO M {$IFDEF X}yes{$ENDIF}{$DEFINE Y}*){$NOXEXPANDMACRO M}{$IFDEF Y}y{$ENDIF}", kMacros,
       defineX, "a\r\nyes{$DEFINE Y}{$IFDEF Y}y{$ENDIF}"},
      {"a\r\n{$NOXDEFINEMACRO M x}{$NOXUNDEFMACRO M}{$NOXEXPANDMACRO M}", kMacros, {}, "error: unknown macro \"M\" with 0 parameters"},
      {"a\r\n{$NOXEXPANDMACRO N(1)}", kMacros, {}, "error: unknown macro \"N\" with 1 parameters"},
      // The name as written, with the count the call gives, never the key it is stored under.
      {"a\r\n{$NOXDEFINEMACRO My(A) x}{$NOXEXPANDMACRO My(1,2,3,4,5)}", kMacros, {},
       "error: unknown macro \"My\" with 5 parameters"},
      {"a\r\n{$IFDEF X}{$NOXEXPANDMACRO N}{$ENDIF}b", kMacros, {}, "error: unknown macro \"N\" with 0 parameters"},  // undecided: live
      {"a\r\n{$NOXUNDEF X}{$IFDEF X}{$NOXEXPANDMACRO N}{$ENDIF}b", kMacros, {}, "a\r\nb"},  // ...and excluded
      {"a\r\n{$NOXDEFINEMACRO M(A B)}", kMacros, {},
       "error: invalid parameter declaration in macro \"{$NOXDEFINEMACRO M(A B)}\""},
      {"a\r\n{$NOXDEFINEMACRO M(A) body\r\nb\r\n", kMacros, {},
       "error: (2): Unterminated directive {$NOXDEFINEMACRO: it has no closing delimiter"},
      {"a\r\n{$NOXEXPANDMACRO M(1}", kMacros, {},
       "error: Unterminated list of arguments for macro \"{$NOXEXPANDMACRO M(1}\""},
      {"a\r\n{$NOXDEFINEMACRO M x}{$NOXEXPANDMACRO M}", kDefines, {},
       "a\r\n{$NOXDEFINEMACRO M x}{$NOXEXPANDMACRO M}"},
      {"a\r\n(*$NOXDEFINEMACRO R {$NOXEXPANDMACRO R}*){$NOXEXPANDMACRO R}", kMacros, {},
       "error: Macro \"R\" nested more than 200 levels deep (does its expansion expand it again?)"},
  });
}

TEST(NoxParser, Values) {
  const auto count3 = [](TTestPppState& state) {
    state.count = 3;
    state.name = "x";
  };
  runCases({
      {"a\r\n{$NOXLOOP I Count(*$NOXGETINTVALUE I*),}", kValues, count3, "a\r\n0,1,2,"},
      {"a\r\n{$NOXLOOP I Count (*$NOXGETINTVALUE I*)}", kValues, count3, "a\r\n 0 1 2"},
      {"a\r\n(*$NOXLOOP I Count i*)", kValues, count3, "a\r\n i i i"},
      // A brace directive inside a brace loop: its body ends inside the inner one, which the
      // loop's closer closed.
      {"a\r\n{$NOXLOOP I Count {$NOXINTVALUE I}}", kValues, count3, "a\r\n 0 1 2}"},
      {"a\r\n{$NOXGETSTRVALUE Name} {$NOXINTVALUE Count} {$NOXBOOLVALUE ModalDialog}", kValues, count3,
       "a\r\nx 3 True"},
      {"a\r\n{$NOXSETSTRVALUE Name hello world }[{$NOXSTRVALUE Name}]", kValues, {}, "a\r\n[hello world ]"},
      {"a\r\n{$NOXSETINTVALUE Count 5}{$NOXSETBOOLVALUE ModalDialog no}{$NOXINTVALUE Count}{$NOXBOOLVALUE ModalDialog}",
       kValues, {}, "a\r\n5False"},
      {"a\r\n{$NOXSETINTVALUE Count 5 }", kValues, {}, "error: '5 ' is not a valid integer value"},
      {"a\r\n{$NOXGETSTRVALUE Nothing}", kValues, {}, "error: Property Nothing does not exist"},
      {"a\r\n{$NOXGETSTRVALUE Name}", kValues, [](TTestPppState& s) { s.name = "{$NOXINTVALUE Count}!"; }, "a\r\n0!"},
      {"a\r\n{$NOXGETSTRVALUE Name}", kDefines, count3, "a\r\n{$NOXGETSTRVALUE Name}"},
      {"a\r\n{$NOXGETSTRVALUE Name}", kValues, [](TTestPppState& s) { s.name = "{$NOXGETSTRVALUE Name}"; },
       "error: Inserted text processed again more than 200 levels deep (does a value insert itself?)"},
      // A text whose processing fails goes in as it was.
      {"a\r\n{$NOXGETSTRVALUE Name}", kValues, [](TTestPppState& s) { s.name = "{$NOXGETSTRVALUE Nothing}"; },
       "a\r\n{$NOXGETSTRVALUE Nothing}"},
  });
  TTestPppState state;
  state.SetOptions(kValues);
  state.count = 2;
  TNoxParser parser("{$NOXLOOP I Count x}", state);
  parser.Parse();
  EXPECT_EQ(state.i, -1);
}

TEST(NoxParser, Includes) {
  qel::testing::TempFolder folder;
  qel::testing::WriteBytes(folder.File("one.inc"), "x\r\ny");
  qel::testing::WriteBytes(folder.File("self.inc"), "s{$I self.inc}");
  qel::testing::WriteBytes(folder.File("ends.inc"), "p{$ENDIF}q");
  // A lone E9 byte is not valid UTF-8, so the file has to be read as a single-byte encoding; its
  // row expects the two-byte UTF-8 form in the output.
  qel::testing::WriteBytes(folder.File("latin.inc"), "caf\xe9");
  // Captures the folder by reference, so it may be used only while this test's folder exists. The
  // excluded name differs in case from the one in the text, which shows that the match ignores
  // case.
  const auto searchFolder = [&](TTestPppState& state) {
    state.AddToSearchPath(folder.File(""));
    state.AddFileToExclusionList("Types.inc");
  };
  // Defines are needed too, since only then does the ENDIF in ends.inc end that file's text: "p"
  // is kept, "q" dropped, and the outer text goes on with "r". An include is opened even in an
  // excluded branch, so a missing file still raises there.
  const TPppOptions includes{O::poProcessIncludes, O::poProcessDefines};
  runCases({
      {"a\r\n{$I one.inc}\r\nb", includes, searchFolder, "a\r\nx\r\ny\r\nb"},
      {"a\r\n{$INCLUDE latin.inc}", includes, searchFolder, "a\r\ncaf\xc3\xa9"},
      {"a\r\n{$I+}{$I types.inc}{$I-}", includes, searchFolder, "a\r\n{$I+}{$I types.inc}{$I-}"},
      {"a\r\n{$I ends.inc}r", includes, searchFolder, "a\r\npr"},  // an ENDIF ends the included text
      {"a\r\n{$I none.inc}", includes, searchFolder, "error: (2): File not found: none.inc"},
      {"a\r\n{$I none.inc}", {O::poProcessIncludes, O::poIgnoreUnterminatedStrings}, searchFolder,
       "a\r\n{$I none.inc}"},
      {"a\r\n{$NOXUNDEF X}{$IFDEF X}{$I none.inc}{$ENDIF}", includes, searchFolder,
       "error: (2): File not found: none.inc"},
      {"a\r\n{$I self.inc}", includes, searchFolder,
       "error: Include files nested more than 200 levels deep at \"self.inc\" (does it include itself?)"},
  });
}

TEST(NoxParser, DeepNestingIsAnErrorNotAStackOverflow) {
  std::string text = "a\r\n";
  // No ENDIF is ever supplied, but the depth limit of 200 is passed long before the end of the
  // text could report that. X is undecided, so copied conditions count towards the depth as well.
  for (int i = 0; i < 100000; ++i) text += "{$IFDEF X}";
  EXPECT_EQ(preprocess(text, kDefines), "error: Conditional directives nested more than 200 levels deep");
  EXPECT_EQ(preprocess(text, kNone), text) << "not processed, nothing nests";
}

TEST(NoxParser, MultipliedTextIsAnErrorNotAnEndlessRun) {
  // Each macro doubles the one before: 2^40 copies of "x" unless the output is bounded.
  std::string text = "a\r\n(*$NOXDEFINEMACRO M0 xxxxxxxxxxxxxxxx*)";
  for (int i = 1; i <= 40; ++i)
    text += "(*$NOXDEFINEMACRO M" + std::to_string(i) + " {$NOXEXPANDMACRO M" + std::to_string(i - 1) +
            "}{$NOXEXPANDMACRO M" + std::to_string(i - 1) + "}*)";
  text += "{$NOXEXPANDMACRO M40}";
  EXPECT_EQ(preprocess(text, kMacros),
            "error: More than 100000 texts processed again in one run (does a macro multiply its text?)");
  const std::string body320(320, 'x');
  EXPECT_EQ(preprocess("a\r\n{$NOXSETINTVALUE Count 1000000}{$NOXLOOP I Count " + body320 + "}", kValues),
            "error: The output grows beyond 256 MiB (does a loop or a macro multiply its text?)");
  // A loop's count is held to the run's budget before the loop starts, whatever its body;
  // the loops of a run share it.
  const std::pair<std::string, std::string> loops[] = {
      {"a\r\n{$NOXSETINTVALUE Count 48000000}\r\n{$NOXLOOP I Count}",
       "error: (3): Loop \"I\" repeats 48000000 times: the loops of one run may repeat 1000000 times together"},
      {"a\r\n{$NOXSETINTVALUE Count 600000}{$NOXLOOP I Count}{$NOXLOOP I Count}",
       "error: (2): Loop \"I\" repeats 600000 times: the loops of one run may repeat 1000000 times together"},
      {"a\r\n{$NOXSETINTVALUE Count 500000}{$NOXLOOP I Count}{$NOXLOOP I Count}b", "a\r\nb"},
  };
  for (const auto& [text, expected] : loops) EXPECT_EQ(preprocess(text, kValues), expected) << text;
}

TEST(NoxParser, OutputGrowsPastItsFirstBuffer) {
  std::string text = "a\r\n";
  for (int i = 0; i < 20000; ++i) text += "line {$IFDEF X}x{$ENDIF} of text\r\n";
  std::string expected = "a\r\n";
  for (int i = 0; i < 20000; ++i) expected += "line x of text\r\n";
  EXPECT_EQ(preprocess(text, kDefines, defineX), expected);
}

}  // namespace
}  // namespace qel

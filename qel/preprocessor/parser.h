// The directive preprocessor: turns Pascal source with preprocessor directives into new
// source. It copies ordinary text, decides conditional blocks from the symbols of a state,
// pulls in include files, expands macros, inserts and changes typed values and repeats text
// in loops. What it cannot decide it copies unchanged, so that the output is again source
// the compiler finishes; lines that held only directives disappear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qel/core/errors.h"
#include "qel/preprocessor/lexer.h"
#include "qel/preprocessor/state.h"

namespace qel {

QEL_DECLARE_ERROR(EPppParserError, EQelError);
// Includes, macro expansions, re-processed texts or conditions nested beyond the limit (an
// include that includes itself, a macro that expands itself), or output beyond its limit.
// Never swallowed.
QEL_DECLARE_ERROR(EPppNestingError, EPppParserError);

class TNoxParser {
 public:
  // How deep includes, expansions, re-processed texts and conditions may nest together.
  static constexpr int kMaxDepth = 200;
  // How long the output of one parser may grow: loops and macros can multiply text.
  static constexpr std::size_t kMaxOutput = std::size_t{256} << 20;
  // How many texts one run may process again (expansions, inserted values, loop bodies).
  static constexpr std::size_t kMaxReprocessed = 100000;
  // How often the loops of one run may repeat their bodies together: a loop whose count
  // goes beyond it is refused before it starts, however short its body.
  static constexpr std::int64_t kMaxLoopRepetitions = 1000000;

  // Undefines PROTOTYPE in the state: every parser drops IFDEF PROTOTYPE blocks.
  TNoxParser(std::string buffer, TPppState& state);
  TNoxParser(const TNoxParser&) = delete;
  TNoxParser& operator=(const TNoxParser&) = delete;

  std::string Parse();

  TNoxLexer& GetLexer() { return *FLexer; }
  TPppState& GetState() { return FState; }

 protected:
  // Processes tokens up to the end of the text or, while defines are processed, an ELSE or
  // ENDIF, which it leaves current.
  void ParseText();
  void NextToken();
  // Appends a text to the output, processing it again first when it holds work for the
  // options (always examined when `forceReparse`, else only when it holds "$NOX").
  void AddResult(std::string_view text, bool reindent = false, bool forceReparse = false);
  bool IsExcludedInclude(const std::string& name) { return FState.IsFileExcluded(name); }

  void ParseCondition(TNoxToken token);
  void ParseIfCondition();
  void ParseDecidedBranch(bool live);
  void ParseDefine(bool noOutput);
  void ParseUndef(bool noOutput);
  std::string ParseInclude();
  void ParseDefineMacro();
  void ParseExpandMacro();
  void ParseUndefMacro();
  void ParseGetStrValue();
  void ParseGetIntValue();
  void ParseGetBoolValue();
  void ParseSetStrValue();
  void ParseSetIntValue();
  void ParseSetBoolValue();
  void ParseLoop();

 private:
  friend class TNoxDepthGuard;
  // What a run has done so far, shared by the parsers it makes for inserted texts.
  struct TRunCounts {
    std::size_t reprocessed = 0;
    std::int64_t loopRepetitions = 0;
  };
  TNoxParser(std::string buffer, TPppState& state, int depth, TRunCounts* counts);

  bool Has(TPppOption option) const { return FState.GetOptions().Contains(option); }
  bool IsBlank(std::string_view text) const;
  bool NeedsProcessing(std::string_view text);
  std::string Reindent(std::string_view text) const;
  void Append(std::string_view text);
  void LineCleanup();
  void CopyDirective();
  // The current {$IF}/{$ELSEIF}'s condition; nullopt when undecided.
  std::optional<bool> IfConditionValue();
  void TakeSoleDefinedSymbol();

  std::unique_ptr<TNoxLexer> FOwnLexer;
  TNoxLexer* FLexer;  // the own lexer, or an include file's while it is read
  TPppState& FState;
  std::string FResult;  // longer than the output: only the first FResultLen characters count
  std::size_t FResultLen = 0;
  std::size_t FLineBreakPos = 1;  // 1-based start of the current output line
  bool FAllWhiteSpaceIn = false;
  bool FAllWhiteSpaceOut = true;
  int FDepth;  // nesting, counted on from the parser that made this one
  TRunCounts FOwnCounts;
  TRunCounts* FCounts;  // the counts of the run's first parser
};

// The head of a macro directive: its name, then the parameter names (declaration) or the
// argument values (call), and where the text after the head starts.
struct TNoxMacroHead {
  std::string name;
  std::vector<std::string> items;
  std::size_t next = 0;
};
TNoxMacroHead ParseMacroHead(std::string_view directive, bool call);

}  // namespace qel

#include "qel/preprocessor/parser.h"

#include <cstring>
#include <optional>

#include "qel/core/convert.h"
#include "qel/core/format.h"
#include "qel/core/text.h"
#include "qel/core/textfile.h"
#include "qel/preprocessor/detail/condition.h"
#include "qel/resources/core.h"
#include "qel/resources/preprocessor.h"

namespace qel {

namespace {

using T = TNoxToken;

constexpr std::size_t kInitialResultSize = 65536;
constexpr std::size_t kInitialNestedSize = 256;

// Whether a text holds the marker "$NOX" in any letter case: a "$" found by memchr, then
// three letters, as the marker is rare and the test runs for every piece of output.
bool hasNoxMarker(std::string_view text) {
  for (const char* p = text.data(), *end = p + text.size();
       (p = static_cast<const char*>(std::memchr(p, '$', static_cast<std::size_t>(end - p)))) != nullptr; ++p)
    if (end - p >= 4 && AsciiUpper(p[1]) == 'N' && AsciiUpper(p[2]) == 'O' && AsciiUpper(p[3]) == 'X') return true;
  return false;
}

// A pushed level of the state, popped on every way out.
class TStateLevel {
 public:
  explicit TStateLevel(TPppState& state) : FState(state) { FState.PushState(); }
  ~TStateLevel() { FState.PopState(); }
  TStateLevel(const TStateLevel&) = delete;
  TStateLevel& operator=(const TStateLevel&) = delete;

 private:
  TPppState& FState;
};

// The length of a comment's closing delimiter: "}" or "*)".
std::size_t closingLength(std::string_view comment) {
  if (comment.empty()) return 0;
  return comment.back() == ')' && comment.size() >= 2 ? 2 : 1;
}

// The text of a directive from `pos` up to its closing delimiter.
std::string_view upToClosing(std::string_view comment, std::size_t pos) {
  const std::size_t end = comment.size() - closingLength(comment);
  return pos < end ? comment.substr(pos, end - pos) : std::string_view();
}

std::size_t skipTo(std::string_view text, std::size_t pos, CharPredicate stop) {
  while (pos < text.size()) {
    const DecodedChar c = DecodeUtf8(text, pos);
    if (stop(c.code)) break;
    pos += c.length;
  }
  return pos;
}

// The words of a value or loop directive: past the keyword, then identifiers separated by
// white space.
struct TDirectiveWords {
  std::string_view directive;
  std::size_t pos;
  explicit TDirectiveWords(std::string_view text) : directive(text) {
    pos = StrSkipChars(directive, skipTo(directive, 0, CharIsWhiteSpace), CharIsWhiteSpace);
  }
  std::string Ident() { return StrIdent(directive, pos); }
  void SkipWhiteSpace() { pos = StrSkipChars(directive, pos, CharIsWhiteSpace); }
};

}  // namespace

// Counts one more level of nesting and fails with the message `describe` gives when there
// are too many: an include or macro that brings itself in again would never end.
class TNoxDepthGuard {
 public:
  template <typename Describe>
  TNoxDepthGuard(TNoxParser& parser, Describe describe) : FParser(parser) {
    if (FParser.FDepth >= TNoxParser::kMaxDepth) throw EPppNestingError(describe());
    ++FParser.FDepth;
  }
  ~TNoxDepthGuard() { --FParser.FDepth; }
  TNoxDepthGuard(const TNoxDepthGuard&) = delete;
  TNoxDepthGuard& operator=(const TNoxDepthGuard&) = delete;

 private:
  TNoxParser& FParser;
};

// ---- macro heads ----

TNoxMacroHead ParseMacroHead(std::string_view s, bool call) {
  TNoxMacroHead head;
  std::size_t pos = StrSkipChars(s, skipTo(s, 0, CharIsSpace), CharIsSpace);
  head.name = StrIdent(s, pos);
  if (pos >= s.size()) {
    head.next = pos;
    return head;
  }
  const char open = s[pos];
  if (open != '(' && open != '[') {
    head.next = StrSkipChars(s, pos, CharIsSpace);
    return head;
  }
  const char separator = open == '(' ? ',' : '|';
  const char close = open == '(' ? ')' : ']';
  ++pos;
  const auto unterminated = [&] { return EPppParserError(Format(RsPppUnterminatedArguments, {s})); };
  for (;;) {
    if (!call) {
      pos = StrSkipChars(s, pos, CharIsSpace);
      head.items.push_back(StrIdent(s, pos));
      pos = StrSkipChars(s, pos, CharIsSpace);
      if (pos >= s.size()) throw unterminated();
      if (s[pos] == close) break;
      if (s[pos] != separator) throw EPppParserError(Format(RsPppInvalidParameters, {s}));
      ++pos;
      continue;
    }
    // One argument: up to a separator or the closing bracket outside quotes and
    // parentheses; "\," keeps its comma.
    const std::size_t start = pos;
    bool quoted = false;
    int depth = 0;
    for (; pos < s.size(); ++pos) {
      const char c = s[pos];
      if (c == '\'') quoted = !quoted;
      if (quoted) continue;
      if (depth == 0 && (c == separator || c == close)) break;
      if (depth == 0 && c == '\\' && pos + 1 < s.size() && s[pos + 1] == ',') {
        ++pos;
        continue;
      }
      if (c == '(') ++depth;
      if (c == ')') --depth;
    }
    std::string argument(s.substr(start, pos - start));
    StrReplace(argument, "\\,", ",", {TReplaceFlag::rfReplaceAll});
    head.items.push_back(std::move(argument));
    if (pos >= s.size()) throw unterminated();
    if (s[pos] == close) break;
    ++pos;
  }
  head.next = pos + 1;
  return head;
}

// ---- the parser ----

TNoxParser::TNoxParser(std::string buffer, TPppState& state) : TNoxParser(std::move(buffer), state, 0, nullptr) {}

TNoxParser::TNoxParser(std::string buffer, TPppState& state, int depth, TRunCounts* counts)
    : FOwnLexer(std::make_unique<TNoxLexer>(std::move(buffer),
                                            state.GetOptions().Contains(TPppOption::poIgnoreUnterminatedStrings),
                                            state.GetOptions().Contains(TPppOption::poProcessIfConditions),
                                            counts != nullptr)),  // made by a parser: an inserted text
      FLexer(FOwnLexer.get()),
      FState(state),
      FDepth(depth),
      FCounts(counts ? counts : &FOwnCounts) {
  FState.Undef("PROTOTYPE");
}

std::string TNoxParser::Parse() {
  FLexer->Reset();
  // 65536 characters (a small buffer for a text processed again), doubled as often as the
  // text needs: most output is about as long as the input, and growing to it at once saves
  // the copies of the doublings on the way.
  std::size_t size = FCounts == &FOwnCounts ? kInitialResultSize : kInitialNestedSize;
  while (size < FLexer->BufferSize()) size *= 2;
  FResult.assign(size, '\0');
  FResultLen = 0;
  FLineBreakPos = 1;
  FAllWhiteSpaceOut = true;  // the in-line flag is left as it is: a blank first line goes
  ParseText();
  FResult.resize(FResultLen);  // cut to length once; the buffer goes to the caller
  return std::move(FResult);
}

void TNoxParser::ParseText() {
  using O = TPppOption;
  for (;;) {
    const T token = FLexer->CurrTok();
    switch (token) {
      case T::ptEof:
        LineCleanup();
        return;
      case T::ptComment:
        if (!Has(O::poStripComments)) AddResult(FLexer->TokenAsString());
        NextToken();
        break;
      case T::ptText:
        AddResult(FLexer->TokenAsString());
        NextToken();
        break;
      case T::ptEol:
        AddResult(FLexer->TokenAsString());
        LineCleanup();
        FLineBreakPos = FResultLen + 1;
        FAllWhiteSpaceIn = FAllWhiteSpaceOut = true;
        NextToken();
        break;
      case T::ptElse: case T::ptEndif: case T::ptElseIf: case T::ptIfEnd:
        if (Has(O::poProcessDefines)) return;
        CopyDirective();
        break;
      case T::ptIf:
        if (Has(O::poProcessDefines)) ParseIfCondition();
        else CopyDirective();
        break;
      case T::ptInclude:
        if (Has(O::poProcessIncludes)) AddResult(ParseInclude());
        else CopyDirective();
        break;
      case T::ptNoxDefineMacro: case T::ptNoxExpandMacro: case T::ptNoxUndefMacro:
        if (FState.GetTriState() == TTriState::ttUndef) NextToken();
        else if (!Has(O::poProcessMacros)) CopyDirective();
        else if (token == T::ptNoxDefineMacro) ParseDefineMacro();
        else if (token == T::ptNoxExpandMacro) ParseExpandMacro();
        else ParseUndefMacro();
        break;
      case T::ptNoxGetStrValue: case T::ptNoxGetIntValue: case T::ptNoxGetBoolValue: case T::ptNoxSetStrValue:
      case T::ptNoxSetIntValue: case T::ptNoxSetBoolValue: case T::ptNoxLoop:
        if (FState.GetTriState() == TTriState::ttUndef) {
          NextToken();
          break;
        }
        if (!Has(O::poProcessValues)) {
          CopyDirective();
          break;
        }
        switch (token) {
          case T::ptNoxGetStrValue: ParseGetStrValue(); break;
          case T::ptNoxGetIntValue: ParseGetIntValue(); break;
          case T::ptNoxGetBoolValue: ParseGetBoolValue(); break;
          case T::ptNoxSetStrValue: ParseSetStrValue(); break;
          case T::ptNoxSetIntValue: ParseSetIntValue(); break;
          case T::ptNoxSetBoolValue: ParseSetBoolValue(); break;
          default: ParseLoop(); break;
        }
        break;
      case T::ptDefine: case T::ptUndef: case T::ptIfdef: case T::ptIfndef: case T::ptIfopt: case T::ptNoxDefine:
      case T::ptNoxUndef:
        if (!Has(O::poProcessDefines)) CopyDirective();
        else if (token == T::ptDefine || token == T::ptNoxDefine) ParseDefine(token == T::ptNoxDefine);
        else if (token == T::ptUndef || token == T::ptNoxUndef) ParseUndef(token == T::ptNoxUndef);
        else ParseCondition(token);
        break;
    }
  }
}

void TNoxParser::NextToken() {
  FLexer->NextTok();
  if (FState.GetTriState() == TTriState::ttUndef) return;  // excluded text leaves the flag alone
  switch (FLexer->CurrTok()) {
    case T::ptText: FAllWhiteSpaceIn = FAllWhiteSpaceIn && IsBlank(FLexer->TokenAsString()); break;
    case T::ptEol: case T::ptEof: break;
    default: FAllWhiteSpaceIn = false; break;
  }
}

void TNoxParser::CopyDirective() {
  AddResult(FLexer->RawComment());
  NextToken();
}

bool TNoxParser::IsBlank(std::string_view text) const {
  const bool keep = Has(TPppOption::poKeepTabAndSpaces);
  for (char c : text)
    if (c != '\r' && c != '\n' && (keep || (c != ' ' && c != '\t'))) return false;
  return true;
}

// A line whose input held more than blank text (a directive, a comment) but whose output
// is blank goes, line break included; moving the length back is all it takes.
void TNoxParser::LineCleanup() {
  if (!FAllWhiteSpaceIn && FAllWhiteSpaceOut && FResultLen >= FLineBreakPos) FResultLen = FLineBreakPos - 1;
}

void TNoxParser::AddResult(std::string_view text, bool reindent, bool forceReparse) {
  if (FState.GetTriState() == TTriState::ttUndef) return;
  std::string processed;
  if (!text.empty() && (forceReparse || hasNoxMarker(text))) {
    try {
      if (NeedsProcessing(text)) {
        // A macro expansion is guarded where it is expanded; any other text inserted again
        // counts a level here.
        std::optional<TNoxDepthGuard> guard;
        if (!forceReparse) guard.emplace(*this, [] { return Format(RsPppInsertTooDeep, {TNoxParser::kMaxDepth}); });
        if (++FCounts->reprocessed > kMaxReprocessed)
          throw EPppNestingError(Format(RsPppTooMuchWork, {static_cast<std::int64_t>(kMaxReprocessed)}));
        TNoxParser nested(std::string(text), FState, FDepth, FCounts);
        processed = nested.Parse();
        text = processed;
      }
    } catch (const EPppNestingError&) {
      throw;
    } catch (const std::exception&) {
      // The text goes in as it was.
    }
  }
  std::string indented;
  if (reindent && !text.empty()) {
    indented = Reindent(text);
    text = indented;
  }
  if (!text.empty()) Append(text);
}

// Reads the state without changing it, so it needs no level of its own.
bool TNoxParser::NeedsProcessing(std::string_view text) {
  using O = TPppOption;
  TNoxLexer lexer{std::string(text), Has(O::poIgnoreUnterminatedStrings), Has(O::poProcessIfConditions), true};
  for (; lexer.CurrTok() != T::ptEof; lexer.NextTok()) {
    switch (lexer.CurrTok()) {
      case T::ptDefine: case T::ptUndef: case T::ptNoxDefine: case T::ptNoxUndef:
        if (Has(O::poProcessDefines)) return true;
        break;
      case T::ptIfdef: case T::ptIfndef:
        if (Has(O::poProcessDefines) && FState.GetDefine(std::string(lexer.TokenAsString())) != TTriState::ttUnknown)
          return true;
        break;
      case T::ptIf:
        if (Has(O::poProcessDefines)) return true;
        break;
      case T::ptNoxDefineMacro: case T::ptNoxExpandMacro: case T::ptNoxUndefMacro:
        if (Has(O::poProcessMacros)) return true;
        break;
      case T::ptNoxGetStrValue: case T::ptNoxGetIntValue: case T::ptNoxGetBoolValue: case T::ptNoxSetStrValue:
      case T::ptNoxSetIntValue: case T::ptNoxSetBoolValue: case T::ptNoxLoop:
        if (Has(O::poProcessValues)) return true;
        break;
      default: break;
    }
  }
  return false;
}

// Indents every line of `text` but the first as deep as the current output line begins.
std::string TNoxParser::Reindent(std::string_view text) const {
  const std::string_view out(FResult.data(), FResultLen);
  const std::size_t lastBreak = out.find_last_of("\r\n");
  std::size_t pos = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
  const std::size_t lineStart = pos;
  while (pos < out.size() && CharIsWhiteSpace(static_cast<unsigned char>(out[pos]))) ++pos;
  const std::string indent(pos - lineStart, ' ');

  std::vector<std::string_view> lines;
  for (std::size_t start = 0;;) {
    const std::size_t lineBreak = text.find("\r\n", start);
    lines.push_back(text.substr(start, lineBreak == std::string_view::npos ? std::string_view::npos : lineBreak - start));
    if (lineBreak == std::string_view::npos) break;
    start = lineBreak + 2;
  }
  std::size_t first = 0, last = lines.size();
  if (!Has(TPppOption::poKeepTabAndSpaces)) {
    while (first < last && lines[first].empty()) ++first;
    while (last > first && lines[last - 1].empty()) --last;
  }
  std::string result;
  for (std::size_t i = first; i < last; ++i) {
    if (i > first) result += "\r\n";
    if (i > first && !lines[i].empty()) result += indent;
    result += lines[i];
  }
  return result;
}

void TNoxParser::Append(std::string_view text) {
  if (FResultLen + text.size() > kMaxOutput)
    throw EPppNestingError(Format(RsPppOutputTooLong, {static_cast<std::int64_t>(kMaxOutput >> 20)}));
  std::size_t size = FResult.size();
  if (size < FResultLen + text.size()) {
    while (size < FResultLen + text.size()) size *= 2;
    FResult.resize(size);
  }
  std::memcpy(FResult.data() + FResultLen, text.data(), text.size());
  FAllWhiteSpaceOut = FAllWhiteSpaceOut && IsBlank(text);
  FResultLen += text.size();
}

// ---- directives ----

void TNoxParser::ParseCondition(TNoxToken token) {
  const std::string name(FLexer->TokenAsString());
  const TTriState defined = FState.GetDefine(name);
  TNoxDepthGuard guard(*this, [] { return Format(RsPppConditionTooDeep, {TNoxParser::kMaxDepth}); });
  const auto branch = [&](bool first) {
    if (defined == TTriState::ttUnknown) {
      // Undecided: the directives stay, and inside the branch the symbol is taken as the
      // branch says.
      TStateLevel level(FState);
      AddResult(FLexer->RawComment());
      if (token == T::ptIfdef || token == T::ptIfndef) {
        const bool define = (token == T::ptIfdef) == first;
        if (define) FState.Define(name);
        else FState.Undef(name);
      }
      NextToken();
      ParseText();
      return;
    }
    const bool live = (token == T::ptIfdef && defined == TTriState::ttDefined) ||
                      (token == T::ptIfndef && defined == TTriState::ttUndef);
    ParseDecidedBranch(live == first);
  };
  branch(true);
  if (FLexer->CurrTok() == T::ptElse) branch(false);
  if (FLexer->CurrTok() != T::ptEndif) FLexer->Error(RsPppEndifExpected);
  if (defined == TTriState::ttUnknown && FLexer->CurrTok() == T::ptEndif) AddResult(FLexer->RawComment());
  NextToken();
}

namespace {

// The parts of an {$IF}/{$ELSEIF} directive: its opening ("{$" or "(*$"), its keyword and
// the condition up to the closing delimiter.
struct IfDirective {
  std::string_view opening, keyword, condition;
};

IfDirective splitIfDirective(std::string_view raw) {
  const std::size_t keywordStart = raw.substr(0, 1) == "{" ? 2 : 3;
  const std::size_t keywordEnd = StrSkipChars(raw, keywordStart, CharIsValidIdentifierLetter);
  return {raw.substr(0, keywordStart), raw.substr(keywordStart, keywordEnd - keywordStart), upToClosing(raw, keywordEnd)};
}

// An {$ELSEIF} that opens what stays of a chain becomes an {$IF}; one decided true where a
// branch before it stays undecided becomes the {$ELSE} of what stays.
std::string asIf(std::string_view raw) {
  const IfDirective parts = splitIfDirective(raw);
  return std::string(parts.opening) + "IF" + std::string(raw.substr(parts.opening.size() + parts.keyword.size()));
}

std::string asElse(std::string_view raw) { return raw.substr(0, 1) == "{" ? "{$ELSE}" : "(*$ELSE*)"; }

}  // namespace

std::optional<bool> TNoxParser::IfConditionValue() {
  try {
    return EvaluateIfCondition(splitIfDirective(FLexer->RawComment()).condition, FState);
  } catch (const EPppConditionError& e) {
    FLexer->Error(e.what());  // returns only while errors are ignored: the condition stays undecided
    return std::nullopt;
  }
}

// Inside the branch of an undecided Defined(X) or not Defined(X), X is taken as the branch
// says, as IFDEF takes its symbol.
void TNoxParser::TakeSoleDefinedSymbol() {
  const auto sole = SoleDefinedSymbol(splitIfDirective(FLexer->RawComment()).condition, FState);
  if (!sole) return;
  if (sole->second) FState.Define(sole->first);
  else FState.Undef(sole->first);
}

// {$IF} with its {$ELSEIF} branches and one {$ELSE}, to {$IFEND} or {$ENDIF}. Decided
// conditions go with their directives, and of their branches only the first true one
// stays; from the first undecided condition on the directives stay (rewritten where a
// decided branch before them went), and so do the branches that may be live.
void TNoxParser::ParseIfCondition() {
  TNoxDepthGuard guard(*this, [] { return Format(RsPppConditionTooDeep, {TNoxParser::kMaxDepth}); });
  enum class Chain { kSearching, kTaken, kKept, kKeptAndTaken };
  // Inside an excluded branch nothing is decided: every branch stays excluded.
  Chain chain = FState.GetTriState() == TTriState::ttUndef ? Chain::kTaken : Chain::kSearching;
  for (;;) {
    const T token = FLexer->CurrTok();
    const bool sawElse = token == T::ptElse;
    std::optional<bool> value = true;
    if (!sawElse && (chain == Chain::kSearching || chain == Chain::kKept)) value = IfConditionValue();
    std::string directive;  // what stays in the output for this branch's directive
    bool live = false;
    switch (chain) {
      case Chain::kSearching:
        live = value.value_or(true);
        if (!value) {
          directive = token == T::ptElseIf ? asIf(FLexer->RawComment()) : std::string(FLexer->RawComment());
          chain = Chain::kKept;
        } else if (*value) {
          chain = Chain::kTaken;
        }
        break;
      case Chain::kKept:
        live = value.value_or(true);
        if (!value || sawElse) directive = FLexer->RawComment();
        else if (*value) directive = asElse(FLexer->RawComment());
        if (value && *value) chain = Chain::kKeptAndTaken;
        break;
      case Chain::kTaken: case Chain::kKeptAndTaken: break;
    }
    if (!directive.empty()) {
      // An undecided branch: the directive stays and what the branch defines is forgotten.
      TStateLevel level(FState);
      if (!value) TakeSoleDefinedSymbol();
      AddResult(directive);
      NextToken();
      ParseText();
    } else {
      ParseDecidedBranch(live);
    }
    const T next = FLexer->CurrTok();
    if (sawElse || (next != T::ptElseIf && next != T::ptElse)) break;
  }
  const T closer = FLexer->CurrTok();
  if (closer != T::ptEndif && closer != T::ptIfEnd) FLexer->Error(RsPppEndifExpected);
  if ((chain == Chain::kKept || chain == Chain::kKeptAndTaken) && (closer == T::ptEndif || closer == T::ptIfEnd))
    AddResult(FLexer->RawComment());
  NextToken();
}

// The branch after the current directive, of a condition that is decided: live, or
// excluded (a level of its own only when that changes the liveness, so that what a live
// branch defines stays, as the compiler sees it).
void TNoxParser::ParseDecidedBranch(bool live) {
  const TTriState liveness = live ? TTriState::ttDefined : TTriState::ttUndef;
  std::optional<TStateLevel> level;
  if (liveness != FState.GetTriState()) level.emplace(FState);
  FState.SetTriState(liveness);
  NextToken();
  ParseText();
}

void TNoxParser::ParseDefine(bool noOutput) {
  const std::string name(FLexer->TokenAsString());
  if (FState.GetDefine(name) != TTriState::ttDefined) {
    FState.SetDefine(name, TTriState::ttDefined);
    if (!noOutput) AddResult(FLexer->RawComment());
  }
  NextToken();
}

void TNoxParser::ParseUndef(bool noOutput) {
  const std::string name(FLexer->TokenAsString());
  if (FState.GetDefine(name) != TTriState::ttUndef) {
    FState.SetDefine(name, TTriState::ttUndef);
    if (!noOutput) AddResult(FLexer->RawComment());
  }
  NextToken();
}

std::string TNoxParser::ParseInclude() {
  const std::string name(FLexer->TokenAsString());
  std::string copied;
  if (StrHasPrefix(name, {"-", "+"}) || IsExcludedInclude(name)) {
    copied = FLexer->RawComment();
  } else {
    std::optional<std::string> bytes;
    try {
      bytes = FState.FindFile(name);
    } catch (const std::exception& e) {
      FLexer->Error(e.what());  // returns only while errors are ignored: the directive stays
      copied = FLexer->RawComment();
    }
    if (bytes) {
      TNoxDepthGuard guard(*this, [&] { return Format(RsPppIncludeTooDeep, {TNoxParser::kMaxDepth, name}); });
      TNoxLexer included(DecodeText(*bytes), Has(TPppOption::poIgnoreUnterminatedStrings),
                         Has(TPppOption::poProcessIfConditions));
      TNoxLexer* const outer = FLexer;
      FLexer = &included;
      struct Restore {
        TNoxLexer*& lexer;
        TNoxLexer* outer;
        ~Restore() { lexer = outer; }
      } restore{FLexer, outer};
      ParseText();
    }
  }
  NextToken();
  return copied;
}

void TNoxParser::ParseDefineMacro() {
  const std::string_view directive = FLexer->TokenAsString();
  const TNoxMacroHead head = ParseMacroHead(directive, false);
  if (head.next < directive.size()) {
    std::size_t pos = head.next;
    if (directive.substr(pos, 2) == "\r\n") pos += 2;
    FState.DefineMacro(head.name, head.items, std::string(upToClosing(directive, pos)));
  }
  NextToken();
}

void TNoxParser::ParseExpandMacro() {
  const TNoxMacroHead head = ParseMacroHead(FLexer->TokenAsString(), true);
  {
    TNoxDepthGuard guard(*this, [&] { return Format(RsPppMacroTooDeep, {head.name, TNoxParser::kMaxDepth}); });
    TStateLevel level(FState);
    const std::string expansion = FState.ExpandMacro(head.name, head.items);
    AddResult(expansion, true, true);
  }
  NextToken();
}

void TNoxParser::ParseUndefMacro() {
  const TNoxMacroHead head = ParseMacroHead(FLexer->TokenAsString(), false);
  FState.UndefMacro(head.name, head.items);
  NextToken();
}

void TNoxParser::ParseGetStrValue() {
  AddResult(FState.GetStringValue(std::string(FLexer->TokenAsString())));
  NextToken();
}

void TNoxParser::ParseGetIntValue() {
  AddResult(IntToStr(FState.GetIntegerValue(std::string(FLexer->TokenAsString()))));
  NextToken();
}

void TNoxParser::ParseGetBoolValue() {
  AddResult(BoolToStr(FState.GetBoolValue(std::string(FLexer->TokenAsString())), true));
  NextToken();
}

namespace {

// The name and the value of a Set directive; the value keeps its trailing blanks.
std::pair<std::string, std::string> nameAndValue(std::string_view directive) {
  TDirectiveWords words(directive);
  std::string name = words.Ident();
  words.SkipWhiteSpace();
  return {std::move(name), std::string(upToClosing(directive, words.pos))};
}

}  // namespace

void TNoxParser::ParseSetStrValue() {
  const auto [name, value] = nameAndValue(FLexer->RawComment());
  FState.SetStringValue(name, value);
  NextToken();
}

void TNoxParser::ParseSetIntValue() {
  const auto [name, value] = nameAndValue(FLexer->RawComment());
  // The run-time library takes no blank after the number; the value keeps its blanks.
  if (!value.empty() && CharIsWhiteSpace(static_cast<unsigned char>(value.back())))
    throw EConvertError(Format(SInvalidInteger, {value}));
  FState.SetIntegerValue(name, StrToInt(value));
  NextToken();
}

void TNoxParser::ParseSetBoolValue() {
  const auto [name, value] = nameAndValue(FLexer->RawComment());
  FState.SetBoolValue(name, StrToBoolean(value));
  NextToken();
}

void TNoxParser::ParseLoop() {
  const std::string_view directive = FLexer->RawComment();
  TDirectiveWords words(directive);
  const std::string variable = words.Ident();
  words.SkipWhiteSpace();
  const std::string countName = words.Ident();
  const std::string_view body = upToClosing(directive, words.pos);  // its leading blanks included
  const std::int32_t count = FState.GetIntegerValue(countName);
  if (count > 0 && (FCounts->loopRepetitions += count) > kMaxLoopRepetitions)
    throw EPppNestingError(Format(RsPppLoopTooLong, {FLexer->CurrLine(), variable, count, kMaxLoopRepetitions}));
  for (std::int32_t i = 0; i < count; ++i) {
    FState.SetIntegerValue(variable, i);
    AddResult(body);
  }
  FState.SetIntegerValue(variable, -1);
  NextToken();
}

}  // namespace qel

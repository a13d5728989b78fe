#include "qel/preprocessor/lexer.h"

#include <algorithm>
#include <array>
#include <optional>

#include "qel/core/format.h"
#include "qel/core/text.h"
#include "qel/resources/preprocessor.h"

namespace qel {

namespace {

using T = TNoxToken;

struct TKeyword {
  std::string_view name;
  TNoxToken token;
};
// In the order of their names, for the binary search of findKeyword.
constexpr TKeyword kKeywords[] = {
    {"define", T::ptDefine},
    {"else", T::ptElse},
    {"elseif", T::ptElseIf},
    {"endif", T::ptEndif},
    {"i", T::ptInclude},
    {"if", T::ptIf},
    {"ifdef", T::ptIfdef},
    {"ifend", T::ptIfEnd},
    {"ifndef", T::ptIfndef},
    {"ifopt", T::ptIfopt},
    {"include", T::ptInclude},
    {"noxboolvalue", T::ptNoxGetBoolValue},
    {"noxdefine", T::ptNoxDefine},
    {"noxdefinemacro", T::ptNoxDefineMacro},
    {"noxexpandmacro", T::ptNoxExpandMacro},
    {"noxgetboolvalue", T::ptNoxGetBoolValue},
    {"noxgetintvalue", T::ptNoxGetIntValue},
    {"noxgetstrvalue", T::ptNoxGetStrValue},
    {"noxintvalue", T::ptNoxGetIntValue},
    {"noxloop", T::ptNoxLoop},
    {"noxsetboolvalue", T::ptNoxSetBoolValue},
    {"noxsetintvalue", T::ptNoxSetIntValue},
    {"noxsetstrvalue", T::ptNoxSetStrValue},
    {"noxstrvalue", T::ptNoxGetStrValue},
    {"noxundef", T::ptNoxUndef},
    {"noxundefmacro", T::ptNoxUndefMacro},
    {"undef", T::ptUndef},
};
static_assert(std::ranges::is_sorted(kKeywords, {}, &TKeyword::name));
constexpr std::size_t kLongestKeyword =
    std::ranges::max(kKeywords, {}, [](const TKeyword& k) { return k.name.size(); }).name.size();

// The token of a directive keyword, whatever the case of its letters; nullopt for any other
// word. The keywords are ASCII: an ASCII word is lowered in a buffer; any other word is folded
// as a whole, since a few other letters fold to ASCII ones (U+017F to "s").
std::optional<TNoxToken> findKeyword(std::string_view word) {
  char lowered[kLongestKeyword];
  std::string folded;
  std::string_view key;
  if (std::ranges::all_of(word, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    if (word.size() > kLongestKeyword) return std::nullopt;
    std::ranges::transform(word, lowered, AsciiLower);
    key = std::string_view(lowered, word.size());
  } else {
    folded = FoldCase(word);
    key = folded;
  }
  const auto found = std::ranges::lower_bound(kKeywords, key, {}, &TKeyword::name);
  if (found == std::end(kKeywords) || found->name != key) return std::nullopt;
  return found->token;
}

// The bytes at which a run of ordinary text may end or a string begin.
constexpr std::array<bool, 256> kTextStops = [] {
  std::array<bool, 256> stops{};
  for (unsigned char c : {'\r', '\n', '{', '(', '/', '\''}) stops[c] = true;
  return stops;
}();

enum class TDirectiveText { tdIdent, tdFileName, tdWhole };

TDirectiveText directiveTextOf(TNoxToken token) {
  switch (token) {
    case T::ptInclude: return TDirectiveText::tdFileName;
    case T::ptIfopt: case T::ptElse: case T::ptEndif: case T::ptNoxDefineMacro: case T::ptNoxExpandMacro:
    case T::ptNoxUndefMacro: case T::ptNoxLoop: case T::ptIf: case T::ptElseIf: case T::ptIfEnd:
      return TDirectiveText::tdWhole;
    default: return TDirectiveText::tdIdent;
  }
}

}  // namespace

TNoxLexer::TNoxLexer(std::string buffer, bool ignoreUnterminatedStrings, bool ifDirectives, bool insertedText)
    : FBuf(std::move(buffer)),
      FIgnoreUnterminatedStrings(ignoreUnterminatedStrings),
      FIfDirectives(ifDirectives),
      FInsertedText(insertedText) {
  Reset();
}

void TNoxLexer::Reset() {
  FCurrPos = 0;
  FCurrLine = 1;
  NextTok();
}

void TNoxLexer::Error(std::string_view message) const {
  if (FIgnoreUnterminatedStrings) return;
  throw ENoxLexerError(Format(RsNoxLexerErrorFormat, {FCurrLine, message}));
}

void TNoxLexer::NextTok() {
  const std::size_t size = FBuf.size();
  const std::size_t start = FCurrPos;
  if (start >= size) {  // the end: nothing changes, however often it is asked for
    FCurrTok = T::ptEof;
    return;
  }
  const char* buf = FBuf.data();
  const char c = buf[start];
  const char n = start + 1 < size ? buf[start + 1] : '\0';
  int line = FCurrLine;
  std::size_t pos = start;
  bool closed = true;  // false for a comment that runs to the end of the text
  // Comments count the line feeds they hold; a lone carriage return is a line break only
  // as a token of its own.
  const auto scanComment = [&](std::size_t from, auto atClose) {
    pos = from;
    while (pos < size && !atClose(pos)) line += buf[pos++] == '\n';
  };
  if (c == '(' && n == '*') {
    scanComment(start + 2, [&](std::size_t p) { return buf[p] == '*' && p + 1 < size && buf[p + 1] == ')'; });
    closed = pos < size;
    if (closed) pos += 2;
    FCurrTok = T::ptComment;
  } else if (c == '/' && n == '/') {
    pos = start + 2;
    while (pos < size && buf[pos] != '\r' && buf[pos] != '\n') ++pos;
    FCurrTok = T::ptComment;
  } else if (c == '{') {
    scanComment(start, [&](std::size_t p) { return buf[p] == '}'; });
    closed = pos < size;
    if (closed) ++pos;
    FCurrTok = T::ptComment;
  } else if (c == '\r' || c == '\n') {
    pos += c == '\r';
    pos += pos < size && buf[pos] == '\n';
    ++line;
    FCurrTok = T::ptEol;
  } else {
    pos = ScanText(start);
    FCurrTok = T::ptText;
  }
  FTokenAsString = std::string_view(FBuf).substr(start, pos - start);
  if (FCurrTok == T::ptComment) {
    FRawComment = FTokenAsString;
    const bool brace = c == '{';
    if (c != '/' && FRawComment.size() > (brace ? 1u : 2u) && FRawComment[brace ? 1 : 2] == '$') {
      const std::size_t keywordStart = brace ? 2 : 3;
      ReadDirective(start + keywordStart);
      // A directive without its closer would take the rest of the text as its argument (a
      // macro's body, a loop's): the error names it and the line it starts on.
      if (FCurrTok != T::ptText && !closed && !FInsertedText) {
        const std::size_t keywordEnd = StrSkipChars(FRawComment, keywordStart, CharIsValidIdentifierLetter);
        Error(Format(RsNoxUnterminatedDirective, {FRawComment.substr(0, keywordEnd)}));
      }
    }
  }
  FCurrPos = pos;
  FCurrLine = line;
}

std::size_t TNoxLexer::ScanText(std::size_t pos) {
  const std::size_t size = FBuf.size();
  const char* buf = FBuf.data();
  while (pos < size) {
    const char c = buf[pos];
    if (!kTextStops[static_cast<unsigned char>(c)]) {
      ++pos;
      continue;
    }
    if (c == '\r' || c == '\n' || c == '{') break;
    const char n = pos + 1 < size ? buf[pos + 1] : '\0';
    if ((c == '(' && n == '*') || (c == '/' && n == '/')) break;
    if (c != '\'') {
      ++pos;
      continue;
    }
    // A string: to the next quote, so that comment openers inside it are text. A line feed
    // ends it unterminated, unless errors are ignored: then it runs on to the next quote.
    std::size_t close = pos + 1;
    while (close < size && buf[close] != '\'' && (buf[close] != '\n' || FIgnoreUnterminatedStrings)) ++close;
    if (close >= size || buf[close] != '\'') {
      Error(RsNoxStringNotTerminated);  // returns only while errors are ignored
      return size;
    }
    pos = close + 1;
  }
  return pos;
}

void TNoxLexer::ReadDirective(std::size_t keywordStart) {
  std::size_t pos = StrSkipChars(FBuf, keywordStart, CharIsValidIdentifierLetter);  // as StrIdent reads
  const std::optional<TNoxToken> keyword =
      findKeyword(std::string_view(FBuf).substr(keywordStart, pos - keywordStart));
  const bool ifDirective = keyword && (*keyword == T::ptIf || *keyword == T::ptElseIf || *keyword == T::ptIfEnd);
  if (!keyword || (ifDirective && !FIfDirectives)) {
    FCurrTok = T::ptText;  // an unknown directive or compiler switch: ordinary text
    return;
  }
  FCurrTok = *keyword;
  // The argument is read from the source itself, not from the comment: an unterminated
  // quoted name runs past the comment's end.
  switch (directiveTextOf(FCurrTok)) {
    case TDirectiveText::tdWhole: break;  // the whole comment, as read
    case TDirectiveText::tdIdent: {
      const std::size_t identStart = StrSkipChars(FBuf, pos, CharIsWhiteSpace);
      const std::size_t identEnd = StrSkipChars(FBuf, identStart, CharIsValidIdentifierLetter);  // as StrIdent reads
      FTokenAsString = std::string_view(FBuf).substr(identStart, identEnd - identStart);
      break;
    }
    case TDirectiveText::tdFileName: FTokenAsString = IncludeFileName(StrSkipChars(FBuf, pos, CharIsWhiteSpace)); break;
  }
}

std::string_view TNoxLexer::IncludeFileName(std::size_t pos) {
  const std::string_view buf(FBuf);
  if (pos < buf.size() && buf[pos] == '"') {
    const std::size_t close = buf.find_first_of("\"\r\n", pos + 1);
    if (close == std::string_view::npos || buf[close] != '"') {
      Error(RsNoxUnterminatedString);
      return buf.substr(pos + 1, close == std::string_view::npos ? std::string_view::npos : close - pos - 1);
    }
    return buf.substr(pos + 1, close - pos - 1);
  }
  const std::size_t end =
      StrSkipChars(buf, pos, [](char32_t c) { return !CharIsSpace(c) && c != '*' && c != '}'; });
  if (end >= buf.size()) Error(RsNoxUnterminatedString);
  return buf.substr(pos, end - pos);
}

}  // namespace qel

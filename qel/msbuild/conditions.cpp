// The condition language of the project elements: a chain of operands joined by "and" and
// "or" with equal precedence, read left to right; "!" negates everything to its right;
// "==" and "!=" compare exactly; "<", "<=", ">", ">=" compare as 64-bit integers; Exists
// and HasTrailingSlash are the two functions.
#include "qel/core/convert.h"
#include "qel/core/text.h"
#include "qel/msbuild/parser.h"
#include "qel/resources/msbuild.h"

namespace qel {

namespace {

// The character at a position, or one that matches nothing past the end.
char at(const std::string& text, std::size_t position, std::size_t length) {
  return position < length ? text[position] : '\0';
}

void skipBlanks(const std::string& text, std::size_t& position, std::size_t length) {
  while (position < length && CharIsWhiteSpace(static_cast<unsigned char>(text[position]))) ++position;
}

bool lettersAt(const std::string& text, std::size_t position, std::size_t length, std::string_view letters) {
  if (position + letters.size() > length) return false;
  for (std::size_t i = 0; i < letters.size(); ++i)
    if (AsciiLower(text[position + i]) != letters[i]) return false;
  return true;
}

[[noreturn]] void missingParenthesis(const std::string& condition) {
  throw EQelMsBuildError(Format(RsEMissingParenthesis, {condition}));
}

// Nesting far beyond any real project; deeper input would exhaust the stack.
constexpr int kMaxConditionDepth = 256;

bool isWordOperator(std::string_view text, std::string_view word) {
  if (text.size() < word.size() || !SameText(text.substr(text.size() - word.size()), word)) return false;
  return text.size() == word.size() || !CharIsValidIdentifierLetter(static_cast<unsigned char>(text[text.size() - word.size() - 1]));
}

// A condition that ends in an operator was cut short; read as written, its missing operand
// would count as empty and the condition would hold silently.
bool endsWithOperator(const std::string& condition) {
  const std::string text = TrimRight(condition);
  if (text.empty()) return false;
  const char last = text.back();
  if (last == '=' || last == '<' || last == '>' || last == '!') return true;
  return isWordOperator(text, "and") || isWordOperator(text, "or");
}

// StrToBool of the run-time library: a number (zero is false) or "True" / "False" in any
// case. An empty operand holds, as an empty condition does.
bool operandAsBoolean(const std::string& text) {
  if (text.empty() || SameText(text, "True")) return true;
  if (SameText(text, "False")) return false;
  if (const auto number = TryStrToFloat(text)) return *number != 0;
  throw EConvertError(Format(SInvalidBoolean, {text}));
}

}  // namespace

bool TQelMsBuildParser::ParseCondition(std::string_view conditionText) {
  const std::string condition(conditionText);
  if (endsWithOperator(condition)) throw EQelMsBuildError(Format(RsEEndOfString, {condition}));
  std::size_t position = 0;
  return ParseConditionLength(condition, position, condition.size());
}

bool TQelMsBuildParser::ParseConditionLength(const std::string& condition, std::size_t& position, std::size_t length) {
  if (condition.empty()) return true;
  if (FConditionDepth >= kMaxConditionDepth)
    throw EQelMsBuildError(Format(RsEConditionTooDeep, {kMaxConditionDepth, FCurrentFileName.empty() ? FProjectFileName : FCurrentFileName}));
  ++FConditionDepth;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{FConditionDepth};
  // An operand followed by "(" is replaced by the nested condition.
  const auto operand = [&] {
    bool value = ParseConditionOperand(condition, position, length);
    if (at(condition, position, length) == '(') {
      ++position;
      value = ParseConditionLength(condition, position, length);
      skipBlanks(condition, position, length);
      if (at(condition, position, length) != ')') missingParenthesis(condition);
      ++position;
    }
    skipBlanks(condition, position, length);
    return value;
  };
  bool value = operand();
  while (true) {
    bool isAnd;
    if (lettersAt(condition, position, length, "and")) {
      isAnd = true;
      position += 3;
    } else if (lettersAt(condition, position, length, "or")) {
      isAnd = false;
      position += 2;
    } else {
      return value;  // anything left here is ignored
    }
    const bool right = operand();  // both sides are always evaluated
    value = isAnd ? (value && right) : (value || right);
  }
}

bool TQelMsBuildParser::ParseConditionOperand(const std::string& condition, std::size_t& position, std::size_t length) {
  if (condition.empty()) return true;
  const auto side = [&] {
    std::string text = ParseConditionString(condition, position, length);
    if (text.empty() && at(condition, position, length) == '(') {
      ++position;
      const bool nested = ParseConditionLength(condition, position, length);
      skipBlanks(condition, position, length);
      if (at(condition, position, length) != ')') missingParenthesis(condition);
      ++position;
      text = nested ? "True" : "False";
    }
    skipBlanks(condition, position, length);
    return text;
  };
  const std::string left = side();
  std::string op;
  if (position + 2 <= length) {
    const std::string two = condition.substr(position, 2);
    if (two == "==" || two == "!=" || two == "<=" || two == ">=") op = two;
  }
  if (op.empty() && position + 1 <= length && (condition[position] == '<' || condition[position] == '>'))
    op = condition.substr(position, 1);
  if (op.empty()) return operandAsBoolean(left);
  position += op.size();
  const std::string right = side();
  if (op == "==") return left == right;
  if (op == "!=") return left != right;
  const std::int64_t a = StrToInt64(left), b = StrToInt64(right);
  if (op == "<") return a < b;
  if (op == "<=") return a <= b;
  if (op == ">") return a > b;
  return a >= b;
}

std::string TQelMsBuildParser::ParseConditionString(const std::string& condition, std::size_t& position, std::size_t length) {
  skipBlanks(condition, position, length);
  const std::size_t start = position;
  std::string text;
  const bool quoted = at(condition, position, length) == '\'';
  if (quoted) {
    const std::size_t close = condition.find('\'', position + 1);
    if (close == std::string::npos || close >= length) throw EQelMsBuildError(Format(RsEEndOfString, {condition}));
    text = condition.substr(position + 1, close - position - 1);
    position = close + 1;
  } else {
    position = std::min(StrSkipChars(std::string_view(condition).substr(0, length), position, CharIsValidIdentifierLetter), length);
    text = condition.substr(start, position - start);
    if (text.empty() && at(condition, start, length) == '!') {
      ++position;
      const bool negated = !ParseConditionLength(condition, position, length);
      skipBlanks(condition, position, length);
      return negated ? "-1" : "0";
    }
    if (SameText(text, "Exists")) {
      skipBlanks(condition, position, length);
      if (at(condition, position, length) != '(') missingParenthesis(condition);
      ++position;
      const std::string path = ParseConditionString(condition, position, length);
      FileSystem& files = FPlatform.GetFileSystem();
      const bool exists = !path.empty() && (files.FileExists(path) || files.DirectoryExists(path));
      skipBlanks(condition, position, length);
      // An unquoted reference as argument reads as empty; its characters are passed over.
      if (at(condition, position, length) == '$') ++position;
      if (at(condition, position, length) == '(') {
        const std::size_t close = condition.find(')', position);
        position = close == std::string::npos ? length : close + 1;
      }
      if (at(condition, position, length) != ')') missingParenthesis(condition);
      ++position;
      skipBlanks(condition, position, length);
      return exists ? "True" : "False";
    }
    if (SameText(text, "HasTrailingSlash")) {
      skipBlanks(condition, position, length);
      if (at(condition, position, length) != '(') missingParenthesis(condition);
      ++position;
      const std::string value = ParseConditionString(condition, position, length);
      skipBlanks(condition, position, length);
      if (at(condition, position, length) != ')') missingParenthesis(condition);
      ++position;
      skipBlanks(condition, position, length);
      return !value.empty() && value.back() == '\\' ? "True" : "False";
    }
  }
  text = EvaluateString(text);
  skipBlanks(condition, position, length);
  return text;
}

}  // namespace qel

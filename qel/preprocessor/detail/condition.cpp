#include "qel/preprocessor/detail/condition.h"

#include <cmath>
#include <string>

#include "qel/core/text.h"

namespace qel {

namespace {

// What a term is worth: unknown, a truth value or a number. Texts and the like count as
// unknown: only truth values and numbers are ever compared.
struct Value {
  enum class Kind { kUnknown, kBool, kNumber } kind = Kind::kUnknown;
  bool truth = false;
  double number = 0;

  static Value Unknown() { return {}; }
  static Value Bool(bool b) { return {Kind::kBool, b, 0}; }
  static Value Number(double n) { return {Kind::kNumber, false, n}; }
  bool IsBool() const { return kind == Kind::kBool; }
  bool IsNumber() const { return kind == Kind::kNumber; }
};

enum class Tok { kEnd, kName, kNumber, kString, kOpen, kClose, kComma, kOperator };

class ConditionParser {
 public:
  ConditionParser(std::string_view text, TPppState& state) : text_(text), state_(state) { next(); }

  std::optional<std::pair<std::string, bool>> SoleDefined() {
    const bool negated = isWord("not");
    if (negated) next();
    if (!isWord("Defined")) return std::nullopt;
    next();
    if (tok_ != Tok::kOpen) return std::nullopt;
    next();
    if (tok_ != Tok::kName) return std::nullopt;
    std::string symbol(word_);
    next();
    if (tok_ != Tok::kClose) return std::nullopt;
    next();
    if (tok_ != Tok::kEnd) return std::nullopt;
    return std::make_pair(std::move(symbol), !negated);
  }

  std::optional<bool> Evaluate() {
    if (tok_ == Tok::kEnd) fail("an empty condition");
    const Value value = expression();
    // Text after a whole condition (an extra ")"): Free Pascal reads past it, Delphi refuses
    // it; either way the compiler decides, so the condition stays undecided.
    if (tok_ != Tok::kEnd || !value.IsBool()) return std::nullopt;
    return value.truth;
  }

 private:
  static constexpr int kMaxDepth = 200;

  [[noreturn]] void fail(const std::string& what) const {
    throw EPppConditionError("Invalid $IF condition \"" + std::string(Trim(text_)) + "\": " + what);
  }

  // ---- tokens ----

  void next() {
    while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= ' ') ++pos_;
    const std::size_t start = pos_;
    if (pos_ >= text_.size()) {
      tok_ = Tok::kEnd;
      word_ = {};
      return;
    }
    const char c = text_[pos_];
    const auto isIdent = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; };
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '&') {
      ++pos_;
      // A qualified name (System.RTLVersion) is one name.
      while (pos_ < text_.size() && (isIdent(text_[pos_]) || (text_[pos_] == '.' && pos_ + 1 < text_.size() && isIdent(text_[pos_ + 1]))))
        ++pos_;
      tok_ = Tok::kName;
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '$') {
      ++pos_;
      while (pos_ < text_.size() && (std::isxdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.' ||
                                     ((text_[pos_] == '+' || text_[pos_] == '-') && AsciiUpper(text_[pos_ - 1]) == 'E' && c != '$')))
        ++pos_;
      tok_ = Tok::kNumber;
    } else if (c == '\'') {
      const std::size_t close = text_.find('\'', pos_ + 1);
      if (close == std::string_view::npos) fail("an unterminated string");
      pos_ = close + 1;
      tok_ = Tok::kString;
    } else if (c == '(' || c == '[') {
      ++pos_;
      tok_ = Tok::kOpen;
    } else if (c == ')' || c == ']') {
      ++pos_;
      tok_ = Tok::kClose;
    } else if (c == ',') {
      ++pos_;
      tok_ = Tok::kComma;
    } else if (c == '<' || c == '>') {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '=' || (c == '<' && text_[pos_] == '>'))) ++pos_;
      tok_ = Tok::kOperator;
    } else if (c == '=' || c == '+' || c == '-' || c == '*' || c == '/') {
      ++pos_;
      tok_ = Tok::kOperator;
    } else {
      fail("the character '" + std::string(1, c) + "'");
    }
    word_ = text_.substr(start, pos_ - start);
  }

  bool isWord(std::string_view keyword) const { return tok_ == Tok::kName && SameText(word_, keyword); }
  bool isOperator(std::string_view op) const { return tok_ == Tok::kOperator && word_ == op; }

  // ---- the grammar, Pascal's: a comparison of sums, "or" and "xor" as tight as "+", "and"
  // as "*", "not" and signs tightest (so "A = B and C" compares A with "B and C") ----

  Value expression() {
    DepthGuard guard(*this);
    const Value left = sum();
    if (tok_ != Tok::kOperator || !(word_ == "=" || word_ == "<>" || word_ == "<" || word_ == ">" || word_ == "<=" || word_ == ">="))
      return left;
    const std::string op(word_);
    next();
    return compare(left, op, sum());
  }

  Value sum() {
    Value left = product();
    while (isOperator("+") || isOperator("-") || isWord("or") || isWord("xor")) {
      const std::string op = LowerCase(word_);
      next();
      const Value right = product();
      if (op == "or") left = orOf(left, right);
      else if (op == "xor") left = xorOf(left, right);
      else if (left.IsNumber() && right.IsNumber()) left = Value::Number(op == "+" ? left.number + right.number : left.number - right.number);
      else left = Value::Unknown();
    }
    return left;
  }

  Value product() {
    Value left = unary();
    while (isOperator("*") || isOperator("/") || isWord("and") || isWord("div") || isWord("mod") || isWord("shl") ||
           isWord("shr")) {
      const std::string op = LowerCase(word_);
      next();
      const Value right = unary();
      if (op == "and") {
        left = andOf(left, right);
      } else if (!left.IsNumber() || !right.IsNumber()) {
        left = Value::Unknown();
      } else if (op == "*") {
        left = Value::Number(left.number * right.number);
      } else if (op == "/" && right.number != 0) {
        left = Value::Number(left.number / right.number);
      } else {
        left = Value::Unknown();  // integer operators and a division by zero: the compiler's to decide
      }
    }
    return left;
  }

  Value unary() {
    if (!isOperator("-") && !isOperator("+") && !isWord("not")) return term();
    DepthGuard guard(*this);
    const bool negate = !isOperator("+");
    const bool logical = isWord("not");
    next();
    const Value operand = unary();
    if (logical) return operand.IsBool() ? Value::Bool(!operand.truth) : Value::Unknown();
    if (!operand.IsNumber()) return Value::Unknown();
    return Value::Number(negate ? -operand.number : operand.number);
  }

  Value term() {
    switch (tok_) {
      case Tok::kNumber: {
        const std::string text(word_);
        next();
        return numberOf(text);
      }
      case Tok::kString: next(); return Value::Unknown();
      case Tok::kOpen: {
        next();
        const Value inner = expression();
        if (tok_ != Tok::kClose) fail("a missing \")\"");
        next();
        return inner;
      }
      case Tok::kName: return named();
      case Tok::kEnd: fail("a missing operand at the end");
      default: fail("\"" + std::string(word_) + "\" where an operand should be");
    }
  }

  // A name: True, False, Defined(SYMBOL), a condition constant, or a term the preprocessor
  // cannot know (with its arguments, if any).
  Value named() {
    const std::string name(word_);
    if (SameText(name, "and") || SameText(name, "or") || SameText(name, "xor") || SameText(name, "div") ||
        SameText(name, "mod"))
      fail("\"" + name + "\" where an operand should be");
    next();
    if (SameText(name, "True")) return Value::Bool(true);
    if (SameText(name, "False")) return Value::Bool(false);
    if (SameText(name, "Defined")) return defined();
    if (tok_ == Tok::kOpen) {
      skipArguments();
      return Value::Unknown();
    }
    const std::size_t dot = name.rfind('.');
    if (const auto constant = state_.GetConditionConstant(dot == std::string::npos ? name : name.substr(dot + 1)))
      return Value::Number(*constant);
    return Value::Unknown();
  }

  Value defined() {
    if (tok_ != Tok::kOpen) fail("Defined without \"(\"");
    next();
    if (tok_ != Tok::kName) fail("Defined without a symbol");
    const std::string symbol(word_);
    next();
    if (tok_ != Tok::kClose) fail("a missing \")\" after Defined(" + symbol);
    next();
    const TTriState state = state_.GetDefine(symbol);
    if (state == TTriState::ttUnknown) return Value::Unknown();
    return Value::Bool(state == TTriState::ttDefined);
  }

  // The balanced argument list of a function the preprocessor does not evaluate.
  void skipArguments() {
    int depth = 0;
    do {
      if (tok_ == Tok::kOpen) ++depth;
      else if (tok_ == Tok::kClose) --depth;
      else if (tok_ == Tok::kEnd) fail("a missing \")\"");
      if (depth > kMaxDepth) fail("brackets nested too deep");
      next();
    } while (depth > 0);
  }

  Value numberOf(const std::string& text) {
    try {
      if (text[0] == '$') return Value::Number(static_cast<double>(std::stoll(text.substr(1), nullptr, 16)));
      std::size_t used = 0;
      const double number = std::stod(text, &used);
      if (used == text.size()) return Value::Number(number);
    } catch (const std::exception&) {
    }
    fail("the number \"" + text + "\"");
  }

  static Value compare(const Value& left, const std::string& op, const Value& right) {
    if (left.kind != right.kind || left.kind == Value::Kind::kUnknown) return Value::Unknown();
    const double a = left.IsNumber() ? left.number : left.truth;
    const double b = right.IsNumber() ? right.number : right.truth;
    if (op == "=") return Value::Bool(a == b);
    if (op == "<>") return Value::Bool(a != b);
    if (op == "<") return Value::Bool(a < b);
    if (op == ">") return Value::Bool(a > b);
    if (op == "<=") return Value::Bool(a <= b);
    return Value::Bool(a >= b);
  }

  // Three-valued logic: a decided side can decide the whole (false and x, true or x). A
  // number beside them is the compiler's to judge (bitwise, or an error).
  static Value andOf(const Value& a, const Value& b) {
    if (a.IsNumber() || b.IsNumber()) return Value::Unknown();
    if ((a.IsBool() && !a.truth) || (b.IsBool() && !b.truth)) return Value::Bool(false);
    if (a.IsBool() && b.IsBool()) return Value::Bool(true);
    return Value::Unknown();
  }
  static Value orOf(const Value& a, const Value& b) {
    if (a.IsNumber() || b.IsNumber()) return Value::Unknown();
    if ((a.IsBool() && a.truth) || (b.IsBool() && b.truth)) return Value::Bool(true);
    if (a.IsBool() && b.IsBool()) return Value::Bool(false);
    return Value::Unknown();
  }
  static Value xorOf(const Value& a, const Value& b) {
    if (a.IsBool() && b.IsBool()) return Value::Bool(a.truth != b.truth);
    return Value::Unknown();
  }

  // Bounds the recursion: a condition of thousands of brackets is an error, not a crash.
  class DepthGuard {
   public:
    explicit DepthGuard(ConditionParser& parser) : parser_(parser) {
      if (++parser_.depth_ > kMaxDepth) parser_.fail("nested too deep");
    }
    ~DepthGuard() { --parser_.depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

   private:
    ConditionParser& parser_;
  };

  std::string_view text_;
  TPppState& state_;
  std::size_t pos_ = 0;
  Tok tok_ = Tok::kEnd;
  std::string_view word_;
  int depth_ = 0;
};

}  // namespace

std::optional<bool> EvaluateIfCondition(std::string_view expression, TPppState& state) {
  return ConditionParser(expression, state).Evaluate();
}

std::optional<std::pair<std::string, bool>> SoleDefinedSymbol(std::string_view expression, TPppState& state) {
  try {
    return ConditionParser(expression, state).SoleDefined();
  } catch (const EPppConditionError&) {
    return std::nullopt;
  }
}

}  // namespace qel

#include "tools/qeldev/expr_commands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <cmath>
#include <deque>
#include <iostream>
#include <memory>
#include <numbers>

#include "qel/core/format.h"
#include "qel/expreval/compiled.h"
#include "qel/expreval/evalparser.h"
#include "qel/resources/expreval.h"

namespace qeldev {

using qel::Extended;

namespace {

struct ExprOptions {
  bool direct = false;
  bool compiled = false;
  std::vector<std::string> constants, variables, expressions;
  // Zero means --repeat was not given: the expression runs once and no time is shown.
  long long repeat = 0;
};

// The usual functions and constants, in every evaluator the command builds.
void addStandardSymbols(qel::TEasyEvaluator& evaluator) {
  using Unary = Extended (*)(Extended);
  using Binary = Extended (*)(Extended, Extended);
  // The lambdas capture nothing, which lets them convert to plain function pointers. In the
  // default rounding mode round takes halves to the even neighbour, so 2.5 gives 2 and 3.5 gives
  // 4. frac keeps the sign: -1.25 gives -0.25.
  const std::pair<const char*, Unary> unary[] = {
      {"sin", [](Extended x) { return std::sin(x); }},     {"cos", [](Extended x) { return std::cos(x); }},
      {"tan", [](Extended x) { return std::tan(x); }},     {"arcsin", [](Extended x) { return std::asin(x); }},
      {"arccos", [](Extended x) { return std::acos(x); }}, {"arctan", [](Extended x) { return std::atan(x); }},
      {"sinh", [](Extended x) { return std::sinh(x); }},   {"cosh", [](Extended x) { return std::cosh(x); }},
      {"tanh", [](Extended x) { return std::tanh(x); }},   {"sqrt", [](Extended x) { return std::sqrt(x); }},
      {"sqr", [](Extended x) { return x * x; }},           {"exp", [](Extended x) { return std::exp(x); }},
      {"ln", [](Extended x) { return std::log(x); }},      {"log10", [](Extended x) { return std::log10(x); }},
      {"log2", [](Extended x) { return std::log2(x); }},   {"abs", [](Extended x) { return std::fabs(x); }},
      {"floor", [](Extended x) { return std::floor(x); }}, {"ceil", [](Extended x) { return std::ceil(x); }},
      {"trunc", [](Extended x) { return std::trunc(x); }}, {"round", [](Extended x) { return std::nearbyint(x); }},
      {"frac", [](Extended x) { return x - std::trunc(x); }},
      {"sign", [](Extended x) -> Extended { return x > 0 ? 1 : x < 0 ? -1 : 0; }}};
  // arctan2 takes y before x, as std::atan2 does. With fmin and fmax a nan operand loses to a
  // number.
  const std::pair<const char*, Binary> binary[] = {
      {"min", [](Extended x, Extended y) { return std::fmin(x, y); }},
      {"max", [](Extended x, Extended y) { return std::fmax(x, y); }},
      {"power", [](Extended x, Extended y) { return std::pow(x, y); }},
      {"hypot", [](Extended x, Extended y) { return std::hypot(x, y); }},
      {"arctan2", [](Extended y, Extended x) { return std::atan2(y, x); }}};
  for (const auto& [name, f] : unary) evaluator.AddFunc(name, f);
  for (const auto& [name, f] : binary) evaluator.AddFunc(name, f);
  evaluator.AddConst("pi", std::numbers::pi_v<Extended>);
  evaluator.AddConst("e", std::numbers::e_v<Extended>);
}

// The shortest form of up to 20 significant digits that reads back as the same value.
std::string formatValue(Extended value) {
  // A nan is unequal even to itself, so the loop below would never accept it.
  if (std::isnan(value)) return "nan";
  char buffer[64];
  std::to_chars_result last{};
  // Tries one digit more each time until the text reads back equal: 0.125 fails as 0.1 and 0.12
  // and stops at 0.125. If no length passes, the text with 20 digits stands. Infinity reads back
  // at once as inf.
  for (int precision = 1; precision <= 20; ++precision) {
    last = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    Extended back = 0;
    if (std::from_chars(buffer, last.ptr, back).ec == std::errc() && back == value) break;
  }
  return std::string(buffer, last.ptr);
}

// As --json gives a value: a number, exactly for an integer that 64 bits hold, else the
// nearest double; what JSON has no number for (inf, -inf, nan, a magnitude beyond the
// double range) as its text.
nlohmann::json jsonValue(Extended value) {
  constexpr Extended kTwoTo63 = 9223372036854775808.0L;
  // The upper bound is exclusive because 2^63 is one more than a signed 64-bit integer holds,
  // while -2^63 just fits; a cast outside the range would be undefined. Nan fails the first
  // comparison and the infinities fail the bounds. 3.0 is thus given as 3, and 2^63 goes on as a
  // double.
  if (value == std::trunc(value) && value >= -kTwoTo63 && value < kTwoTo63) return static_cast<std::int64_t>(value);
  const auto nearest = static_cast<double>(value);
  if (!std::isfinite(nearest)) return formatValue(value);
  return nearest;
}

double nsPerEvaluation(std::chrono::steady_clock::duration elapsed, long long count) {
  return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(count);
}

// Text after a complete expression is an error in both forms: at a command line it is a
// mistake, not something to ignore (the library's compiled form ignores it).
[[noreturn]] void unexpectedText(const std::string& expr, std::size_t start) {
  // Trailing blanks are cut from the quoted text, and the position is reported counting from one:
  // in "1+2 3" the leftover starts at index 4, so the message gets "3" and 5.
  const std::size_t end = expr.find_last_not_of(" \t\n\v\f\r") + 1;
  throw qel::EQelExprEvalError(
      qel::Format(qel::RsExprEvalUnexpectedText, {expr.substr(start, end - start), static_cast<int>(start + 1)}));
}

// Evaluated while it is read, `times` times, as TEvaluator does.
Extended evaluateDirect(const std::string& expr, qel::TExprContext* context, long long times) {
  qel::TExprSimpleLexer lexer(expr);
  qel::TExprEvalParser parser(&lexer);
  parser.SetContext(context);
  Extended value = 0;
  for (long long i = 0; i < times; ++i) {
    // Each pass reads the text to its end, so the lexer must go back to the start before the next
    // one. With times below 1 the text would not be read at all; run passes at least 1.
    lexer.Reset();
    value = parser.EvalExprLevel0(false);
    if (lexer.GetCurrTok() != qel::TExprToken::etEof) unexpectedText(expr, lexer.GetTokenStart());
  }
  return value;
}

// Compiled once, then run `times` times.
Extended evaluateCompiled(const std::string& expr, qel::TExprContext* context, long long times) {
  qel::TExprVirtMach machine;
  std::size_t leftoverStart = 0;
  // Compilation comes before the loop, so leftover text is refused before anything is executed.
  if (!qel::CompileExpression(expr, context, machine, nullptr, &leftoverStart)) unexpectedText(expr, leftoverStart);
  Extended value = 0;
  for (long long i = 0; i < times; ++i) value = machine.Execute();
  return value;
}

int run(const ExprOptions& options, const OutputOptions& output) {
  // Definitions are expressions too, over the symbols defined before them.
  qel::TEasyEvaluator definitions, target;
  // Two evaluators are needed because a variable is entered as a constant in the first, for later
  // definitions to use, and as a true variable in the second, where the expressions are evaluated.
  addStandardSymbols(definitions);
  addStandardSymbols(target);
  std::deque<Extended> variables;  // stable addresses for the variable symbols
  const auto define = [&](const std::string& definition, bool variable) {
    const auto [name, text] = SplitNameValue(definition, variable ? "-v" : "-c");
    const Extended value = evaluateDirect(text, definitions.InternalContext(), 1);
    definitions.AddConst(name, value);
    if (variable)
      target.AddVar(name, variables.emplace_back(value));
    else
      target.AddConst(name, value);
  };
  // All constants come before all variables, whatever their order on the command line: with -v
  // b=a*3 -c a=2, b is 6, but a constant can't use a variable. Within each kind the given order
  // counts.
  for (const std::string& definition : options.constants) define(definition, false);
  for (const std::string& definition : options.variables) define(definition, true);

  const long long repeat = std::max(options.repeat, 1LL);
  nlohmann::json results = nlohmann::json::array();
  for (const std::string& expr : options.expressions) {
    // The measured time includes setting up the lexer and parser, or compiling, so its share in
    // the figure shrinks as the repeat count grows.
    const auto start = std::chrono::steady_clock::now();
    const Extended value = options.compiled ? evaluateCompiled(expr, target.InternalContext(), repeat)
                                            : evaluateDirect(expr, target.InternalContext(), repeat);
    const double ns = nsPerEvaluation(std::chrono::steady_clock::now() - start, repeat);
    // JSON results are collected and printed at the end, so a failing expression means no JSON
    // output, while in text form the values before it are already printed.
    if (output.json) {
      nlohmann::json result = {{"expression", expr}, {"value", jsonValue(value)}};
      if (options.repeat > 0) result["nsPerEvaluation"] = ns;
      results.push_back(std::move(result));
      continue;
    }
    // Times go to the error stream, which leaves just the values on standard output for a script
    // to read.
    if (options.repeat > 0) std::cerr << expr << ": " << qel::Format("%.1f", {ns}) << " ns per evaluation\n";
    std::cout << formatValue(value) << "\n";
  }
  // The text writer is empty because text values were printed in the loop.
  if (output.json) output.Print(results, [](std::ostream&) {});
  return kSuccess;
}

// How often --repeat may evaluate: enough for a steady time per evaluation, and a run that
// ends within minutes even for a slow expression.
constexpr long long kMaxRepeat = 100'000'000;

// A whole number from 1 to kMaxRepeat; anything else (0, a negative, a fraction, a number
// beyond the range, even one beyond 64 bits) gets the same message with the range.
const CLI::Validator kRepeatCount(
    [](const std::string& text) {
      long long count = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
      if (error == std::errc() && end == text.data() + text.size() && count >= 1 && count <= kMaxRepeat) return std::string();
      return "'" + text + "' is not a count from 1 to " + std::to_string(kMaxRepeat);
    },
    "1.." + std::to_string(kMaxRepeat));

}  // namespace

void AddExprCommands(CLI::App& app, const GlobalOptions& global, int& status) {
  auto options = std::make_shared<ExprOptions>();
  CLI::App* expr = app.add_subcommand("expr", "evaluate arithmetic expressions");
  auto* direct = expr->add_flag("--direct", options->direct, "evaluate while parsing (the default)");
  expr->add_flag("--compiled", options->compiled, "compile once into the virtual machine, then run it")
      ->excludes(direct);
  expr->add_option("-c", options->constants, "a constant NAME=VALUE")->allow_extra_args(false);
  expr->add_option("-v", options->variables, "a variable NAME=VALUE")->allow_extra_args(false);
  expr->add_option("--repeat", options->repeat, "evaluate N times and print the time per evaluation")
      ->check(kRepeatCount);
  expr->add_option("EXPR", options->expressions, "the expressions")->required();
  expr->callback([&status, &global, options] {
    try {
      status = run(*options, global.output);
    } catch (const qel::EQelExprEvalError& e) {
      throw CommandError(kBadUsage, e.what());  // not an expression, or a bad integer operand
    } catch (const qel::EConvertError& e) {
      throw CommandError(kBadUsage, e.what());  // a number beyond the range
    } catch (const qel::EQelError& e) {
      throw CommandError(kFailure, e.what());
    }
  });
}

}  // namespace qeldev

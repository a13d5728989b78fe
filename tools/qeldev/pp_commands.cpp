#include "tools/qeldev/pp_commands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>

#include "qel/core/convert.h"
#include "qel/core/strings.h"
#include "qel/core/text.h"
#include "qel/core/textfile.h"
#include "qel/preprocessor/parser.h"

namespace qeldev {

namespace {

// Flags and lists as given on the command line; optionsOf turns the flags into the library's
// option set. The two versions are optional so that "not given" differs from 0: without a value no
// constant is set.
struct PpOptions {
  bool all = false, defines = false, includes = false, macros = false, values = false;
  bool stripComments = false, keepSpaces = false, ignoreUnterminated = false, noIf = false;
  std::optional<double> compilerVersion, rtlVersion;
  std::vector<std::string> define, undef, searchPath, exclude, value;
  std::string file;
};

// A state whose typed values are named at run time: given with --value, or made by the
// text's own NOXSET directives and loops. A value read before it is set is an error.
class TValueState final : public qel::TPppState {
 public:
  using TPppState::TPppState;

  // The typed getters convert the stored text at each read, so a value set as a string can be read
  // as an integer if its text is one, and otherwise fails in the conversion.
  bool GetBoolValue(const std::string& name) override { return qel::StrToBoolean(Value(name)); }
  std::int32_t GetIntegerValue(const std::string& name) override { return qel::StrToInt(Value(name)); }
  std::string GetStringValue(const std::string& name) override { return Value(name); }
  // The typed setters go through SetStringValue, which leaves a single place that writes to the
  // list.
  void SetBoolValue(const std::string& name, bool value) override { SetStringValue(name, qel::BoolToStr(value, true)); }
  void SetIntegerValue(const std::string& name, std::int32_t value) override { SetStringValue(name, qel::IntToStr(value)); }
  // Stored as the line itself: the string list's value setters take an empty value for a
  // removal, and an empty string is a value here.
  void SetStringValue(const std::string& name, const std::string& value) override {
    // An existing name is replaced in place, so each name has one line. Setting X to 1 and then to
    // an empty string leaves the line "X=", and X still counts as set.
    const std::string line = name + "=" + value;
    if (const int index = values_.IndexOfName(name); index >= 0) values_.Put(index, line);
    else values_.Add(line);
  }

 private:
  std::string Value(const std::string& name) {
    const int index = values_.IndexOfName(name);
    // Only a name that was never set gets here; one with an empty value has an index and returns
    // the empty string.
    if (index < 0) return TPppState::GetStringValue(name);  // the unknown-property error
    return values_.GetValueFromIndex(index);
  }
  // One NAME=VALUE line for each value, whatever its type.
  qel::TStringList values_;
};

// Translates the flags through a table of condition and option. --all switches on the four kinds
// of processing only, not comment stripping or the other adjustments; --no-if is inverted, so
// {$IF} conditions are handled unless it is given.
qel::TPppOptions optionsOf(const PpOptions& options) {
  using O = qel::TPppOption;
  qel::TPppOptions set;
  const std::pair<bool, O> flags[] = {{options.all || options.includes, O::poProcessIncludes},
                                      {options.all || options.defines, O::poProcessDefines},
                                      {options.all || options.macros, O::poProcessMacros},
                                      {options.all || options.values, O::poProcessValues},
                                      {options.stripComments, O::poStripComments},
                                      {options.keepSpaces, O::poKeepTabAndSpaces},
                                      {options.ignoreUnterminated, O::poIgnoreUnterminatedStrings},
                                      {!options.noIf, O::poProcessIfConditions}};
  for (const auto& [on, option] : flags)
    if (on) set.Include(option);
  return set;
}

std::string readInput(const MachineSession& session, const std::string& file) {
  // Stream-buffer iterators take each byte as it is, blanks and line breaks included, where
  // formatted extraction would skip them.
  if (file == "-") return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  return session.ReadFile(file);
}

int run(const GlobalOptions& global, const PpOptions& options) {
  UseBinaryStandardStreams();  // the source and the result pass as bytes
  // The source and its include files are this system's own files, whatever machine the
  // other commands use.
  const MachineSession session(global);
  qel::TTextEncoding encoding;
  const std::string text = qel::DecodeText(readInput(session, options.file), &encoding);
  TValueState state(session.GetFileSystem());
  state.SetOptions(optionsOf(options));
  if (options.compilerVersion) state.SetConditionConstant("CompilerVersion", *options.compilerVersion);
  if (options.rtlVersion) state.SetConditionConstant("RTLVersion", *options.rtlVersion);
  for (const std::string& symbol : options.define) state.Define(symbol);
  for (const std::string& symbol : options.undef) state.Undef(symbol);
  for (const std::string& folder : options.searchPath) state.AddToSearchPath(folder);
  for (const std::string& name : options.exclude) state.AddFileToExclusionList(name);
  for (const std::string& definition : options.value) {
    const auto [name, value] = SplitNameValue(definition, "--value");
    state.SetStringValue(name, value);
  }
  qel::TNoxParser parser(text, state);
  const std::string result = parser.Parse();
  if (parser.GetLexer().CurrTok() != qel::TNoxToken::ptEof)  // the directive language's own rule, but a surprise
    std::cerr << "qeldev: warning: " << options.file << ": (" << parser.GetLexer().CurrLine() << "): a stray "
              << parser.GetLexer().RawComment() << " ends the text; what follows it is not in the output\n";
  // Written in the encoding the source came in, so that untouched text stays byte for byte.
  global.output.Print({{"file", options.file}, {"text", result}},
                      [&](std::ostream& out) { out << qel::EncodeText(result, encoding) << std::flush; });
  return kSuccess;
}

// A version number: a finite decimal (a NaN would decide every comparison false).
const CLI::Validator kVersionNumber(
    [](std::string& text) {
      // stod accepts a number followed by other text, so the count of characters used must equal
      // the length: "36abc" uses 3 of 5 and is refused, "12.3" uses 4 of 4. When stod throws, used
      // stays 0, which is refused too. CLI11 takes an empty result as valid and any other as the
      // error message.
      std::size_t used = 0;
      double number = 0;
      try {
        number = std::stod(text, &used);
      } catch (const std::exception&) {
      }
      return used != 0 && used == text.size() && std::isfinite(number) ? std::string() : "not a version number: '" + text + "'";
    },
    "NUMBER");

}  // namespace

// Binds the options to a shared PpOptions, which the callback keeps alive until the parse has run
// it.
void AddPpCommands(CLI::App& app, const GlobalOptions& global, int& status) {
  auto options = std::make_shared<PpOptions>();
  CLI::App* pp = app.add_subcommand("pp", "run the directive preprocessor over a Pascal source");
  pp->add_flag("--all", options->all, "--defines --includes --macros --values together");
  pp->add_flag("--defines", options->defines, "decide conditional blocks, DEFINE and UNDEF");
  pp->add_flag("--includes", options->includes, "pull in include files");
  pp->add_flag("--macros", options->macros, "define and expand macros");
  pp->add_flag("--values", options->values, "value and loop directives");
  pp->add_flag("--strip-comments", options->stripComments, "drop comments from the output");
  pp->add_flag("--keep-spaces", options->keepSpaces, "blanks and tabs count as content of a line");
  pp->add_flag("--ignore-unterminated", options->ignoreUnterminated,
               "let unterminated strings and other lexer errors pass");
  pp->add_flag("--no-if", options->noIf, "leave {$IF}, {$ELSEIF} and {$IFEND} as ordinary text");
  pp->add_option("--compiler-version", options->compilerVersion,
                 "the CompilerVersion that {$IF} conditions compare (36 for RAD Studio 12); undecided without")
      ->check(kVersionNumber);
  pp->add_option("--rtl-version", options->rtlVersion, "the RTLVersion that {$IF} conditions compare")
      ->check(kVersionNumber);
  // A list option would otherwise go on taking the arguments after it: in "pp -D DEBUG unit.pas"
  // the file name would become a second symbol. With this each -D takes one value and is repeated
  // for more, and the same holds for the list options below.
  pp->add_option("-D", options->define, "define a symbol before the run")->allow_extra_args(false);
  pp->add_option("-U", options->undef, "undefine a symbol before the run")->allow_extra_args(false);
  pp->add_option("-I", options->searchPath, "a folder to search for include files")->allow_extra_args(false);
  pp->add_option("--exclude", options->exclude, "an include name to leave alone")->allow_extra_args(false);
  pp->add_option("--value", options->value, "a typed value NAME=VALUE for the value and loop directives")
      ->allow_extra_args(false);
  pp->add_option("FILE", options->file, "the source, or - for standard input")->required();
  pp->callback([&global, &status, options] {
    try {
      status = run(global, *options);
    } catch (const CommandError&) {
      // Passed on as it is, to keep the status and message it was raised with.
      throw;
    } catch (const qel::EQelError& e) {
      throw CommandError(kBadUsage, options->file + ": " + e.what());  // the text cannot be preprocessed
    }
  });
}

}  // namespace qeldev

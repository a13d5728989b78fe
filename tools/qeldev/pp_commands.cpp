#include "tools/qeldev/pp_commands.h"

#include <iostream>
#include <iterator>
#include <memory>

#include "qel/core/fileio.h"
#include "qel/core/textfile.h"
#include "qel/platform/file_system.h"
#include "qel/platform/native.h"
#include "qel/preprocessor/parser.h"
#include "tools/qeldev/machine.h"

namespace qeldev {

namespace {

struct PpOptions {
  bool all = false, defines = false, includes = false, macros = false, values = false;
  bool stripComments = false, keepSpaces = false, ignoreUnterminated = false;
  std::vector<std::string> define, undef, searchPath, exclude;
  std::string file;
};

qel::TPppOptions OptionsOf(const PpOptions& options) {
  using O = qel::TPppOption;
  qel::TPppOptions set;
  const std::pair<bool, O> flags[] = {{options.all || options.includes, O::poProcessIncludes},
                                      {options.all || options.defines, O::poProcessDefines},
                                      {options.all || options.macros, O::poProcessMacros},
                                      {options.all || options.values, O::poProcessValues},
                                      {options.stripComments, O::poStripComments},
                                      {options.keepSpaces, O::poKeepTabAndSpaces},
                                      {options.ignoreUnterminated, O::poIgnoreUnterminatedStrings}};
  for (const auto& [on, option] : flags)
    if (on) set.Include(option);
  return set;
}

std::string ReadInput(const std::string& file) {
  if (file == "-") {
    std::cin >> std::noskipws;
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  }
  try {
    return qel::ReadFileBytes(file);
  } catch (const qel::EFileError& e) {
    throw CommandError(kFailure, e.what());
  }
}

int run(const PpOptions& options) {
  qel::TTextEncoding encoding;
  const std::string text = qel::DecodeText(ReadInput(options.file), &encoding);
  // Include files are this system's own files, whatever machine the other commands use.
  const std::unique_ptr<qel::FileSystem> files = qel::CreateNativeFileSystem();
  qel::TPppState state(*files);
  state.SetOptions(OptionsOf(options));
  for (const std::string& symbol : options.define) state.Define(symbol);
  for (const std::string& symbol : options.undef) state.Undef(symbol);
  for (const std::string& folder : options.searchPath) state.AddToSearchPath(folder);
  for (const std::string& name : options.exclude) state.AddFileToExclusionList(name);
  qel::TNoxParser parser(text, state);
  const std::string result = parser.Parse();
  // Written in the encoding the source came in, so that untouched text stays byte for byte.
  std::cout << qel::EncodeText(result, encoding) << std::flush;
  return kSuccess;
}

}  // namespace

void AddPpCommands(CLI::App& app, int& status) {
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
  pp->add_option("-D", options->define, "define a symbol before the run")->allow_extra_args(false);
  pp->add_option("-U", options->undef, "undefine a symbol before the run")->allow_extra_args(false);
  pp->add_option("-I", options->searchPath, "a folder to search for include files")->allow_extra_args(false);
  pp->add_option("--exclude", options->exclude, "an include name to leave alone")->allow_extra_args(false);
  pp->add_option("FILE", options->file, "the source, or - for standard input")->required();
  pp->callback([&status, options] {
    try {
      status = run(*options);
    } catch (const CommandError&) {
      throw;
    } catch (const qel::EQelError& e) {
      throw CommandError(kBadUsage, options->file + ": " + e.what());  // the text cannot be preprocessed
    }
  });
}

}  // namespace qeldev

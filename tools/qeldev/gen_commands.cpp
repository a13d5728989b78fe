#include "tools/qeldev/gen_commands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "qel/core/scope_exit.h"
#include "qel/core/textfile.h"
#include "qel/preprocessor/lexer.h"
#include "qel/preprocessor/parser.h"
#include "qel/templates/container_params.h"
#include "qel/templates/excdlg_params.h"

namespace qeldev {

namespace {

// ---- what every gen command shares: the template in, the result out ----

struct GenArgs {
  std::string templateFile;
  std::string output;  // standard output when empty
};

void addTemplateArguments(CLI::App& command, GenArgs& args) {
  command.add_option("TEMPLATE", args.templateFile, "the template")->required();
  command.add_option("-o,--output", args.output,
                     "the file to write, replaced only once written (standard output by default)");
}

// The files a command changes: its output file, when it has one.
std::vector<std::string> filesToChange(const GenArgs& args) {
  if (args.output.empty()) return {};
  return {args.output};
}

struct TemplateText {
  std::string text;
  qel::TTextEncoding encoding;
};

// Templates are this system's own files, whatever machine the other commands use.
TemplateText readTemplate(const MachineSession& session, const std::string& file) {
  TemplateText read;
  read.text = qel::DecodeText(session.ReadFile(file), &read.encoding);
  return read;
}

// The template processed with the parameters. A failure is bad input, named with the file
// and the line the parser stood on (the lexer's own errors name theirs).
std::string applyTemplate(const TemplateText& source, qel::TQelTemplateParams& params, const std::string& file) {
  params.PushState();
  qel::ScopeExit pop([&] { params.PopState(); });
  qel::TNoxParser parser(source.text, params);
  try {
    return parser.Parse();
  } catch (const qel::ENoxLexerError& e) {
    throw CommandError(kBadUsage, file + ": " + e.what());
  } catch (const qel::EQelError& e) {
    throw CommandError(kBadUsage, file + ": (" + std::to_string(parser.GetLexer().CurrLine()) + "): " + e.what());
  }
}

// The result in the template's encoding, so that the text the template holds stays byte for
// byte: into the output file through a temporary file, or to standard output.
void writeResult(const GlobalOptions& global, MachineSession& session, const GenArgs& args, const std::string& result,
                 qel::TTextEncoding encoding) {
  const std::string bytes = qel::EncodeText(result, encoding);
  if (args.output.empty()) {
    UseBinaryStandardStreams();
    global.output.Print({{"template", args.templateFile}, {"text", result}},
                        [&](std::ostream& out) { out << bytes << std::flush; });
    return;
  }
  session.WriteFile(args.output, bytes);
  global.output.Print({{"template", args.templateFile}, {"output", args.output}},
                      [](std::ostream&) {});  // text: silent, as file edits are
}

// ---- gen excdlg ----

struct ExcDlgArgs : GenArgs {
  std::vector<std::string> settings;  // NAME=VALUE
  std::string module;
};

std::vector<std::string> writableNames(const qel::TPersistent& object) {
  std::vector<std::string> names;
  for (const qel::TPropertyInfo* info : object.GetPropertyTable().GetPropList())
    if (!info->IsReadOnly()) names.push_back(info->Name);
  return names;
}

// What is wrong with a value: the names an enumeration or set takes, else the conversion's
// own message.
std::string valueProblem(const qel::TPropertyInfo& info, const std::exception& e) {
  if (info.Kind == qel::TPropertyKind::tkEnumeration) return info.Name + " takes " + NameList(info.EnumNames);
  if (info.Kind == qel::TPropertyKind::tkSet)
    return info.Name + " takes names separated by commas, each " + NameList(info.EnumNames);
  return e.what();
}

void setProperty(qel::TQelExcDlgParams& params, const std::string& setting) {
  const auto [name, value] = SplitNameValue(setting, "--set");
  const qel::TPropertyInfo* info = params.GetPropertyTable().Find(name);
  if (!info)
    throw CommandError(kBadUsage, "--set " + name + ": the exception dialog has no property of that name" +
                                      NearestWordHint(name, writableNames(params)));
  if (info->IsReadOnly()) throw CommandError(kBadUsage, "--set " + info->Name + ": the property is computed, not set");
  try {
    qel::SetPropValue(params, name, value);
  } catch (const qel::EQelError& e) {
    throw CommandError(kBadUsage, "--set " + setting + ": " + valueProblem(*info, e));
  }
}

// A dialog's form, unit or header: %FORMNAME% and %ANCESTORNAME% filled from the options,
// %MODULENAME% from --module, else the output file's name, else left as it is.
std::string finished(const std::string& text, const qel::TQelExcDlgParams& params, const ExcDlgArgs& args) {
  const std::string module =
      !args.module.empty() ? args.module : std::filesystem::path(args.output).stem().string();
  if (module.empty()) return qel::GetFinalFormContent(text, params.GetFormName(), params.GetFormAncestor());
  return qel::GetFinalSourceContent(text, module, params.GetFormName(), params.GetFormAncestor());
}

int runExcDlg(const GlobalOptions& global, const ExcDlgArgs& args) {
  MachineSession session(global, filesToChange(args));
  qel::TQelExcDlgParams params(session.GetFileSystem());
  for (const std::string& setting : args.settings) setProperty(params, setting);
  const TemplateText source = readTemplate(session, args.templateFile);
  const std::string result = finished(applyTemplate(source, params, args.templateFile), params, args);
  writeResult(global, session, args, result, source.encoding);
  return kSuccess;
}

void addExcDlgCommand(CLI::App& gen, const GlobalOptions& global, int& status) {
  auto args = std::make_shared<ExcDlgArgs>();
  CLI::App* excdlg = gen.add_subcommand("excdlg", "an exception dialog's form, unit or header from its template");
  addTemplateArguments(*excdlg, *args);
  excdlg->add_option("--set", args->settings, "a dialog option NAME=VALUE (FormName=CrashDialog, SendEMail=true)")
      ->allow_extra_args(false);
  excdlg->add_option("--module", args->module, "the unit name for %MODULENAME% (by default the output file's name)");
  excdlg->callback([&global, &status, args] { status = runExcDlg(global, *args); });
}

// ---- gen containers ----

// Which table a template is repeated over: none (the template loops itself), or the index
// property of the known types or maps that is set before each application.
struct ContainersArgs : GenArgs {
  bool allTypes = false, trueTypes = false, allMaps = false, trueMaps = false;
};

struct RepeatOver {
  const char* index;  // empty: once
  int count;
};

RepeatOver repeatOver(const ContainersArgs& args) {
  const int chosen = args.allTypes + args.trueTypes + args.allMaps + args.trueMaps;
  if (chosen > 1) throw CommandError(kBadUsage, "choose one of --all-types, --true-types, --all-maps and --true-maps");
  if (args.allTypes) return {"AllTypeIndex", qel::kKnownAllTypeCount};
  if (args.trueTypes) return {"TrueTypeIndex", qel::kKnownTrueTypeCount};
  if (args.allMaps) return {"AllMapIndex", qel::kKnownAllMapCount};
  if (args.trueMaps) return {"TrueMapIndex", qel::kKnownTrueMapCount};
  return {"", 1};
}

int runContainers(const GlobalOptions& global, const ContainersArgs& args) {
  const RepeatOver over = repeatOver(args);
  MachineSession session(global, filesToChange(args));
  qel::TQelContainerParams params(session.GetFileSystem());
  const TemplateText source = readTemplate(session, args.templateFile);
  std::string result;
  for (int index = 0; index < over.count; ++index) {
    if (*over.index) qel::SetPropValue(params, over.index, std::int64_t{index});
    result += applyTemplate(source, params, args.templateFile);
  }
  writeResult(global, session, args, result, source.encoding);
  return kSuccess;
}

void addContainersCommand(CLI::App& gen, const GlobalOptions& global, int& status) {
  auto args = std::make_shared<ContainersArgs>();
  CLI::App* containers = gen.add_subcommand("containers", "typed container code from a container template");
  addTemplateArguments(*containers, *args);
  containers->add_flag("--all-types", args->allTypes, "apply the template once for each known type (AllTypeIndex 0 to 13)");
  containers->add_flag("--true-types", args->trueTypes, "once for each real type (TrueTypeIndex 0 to 11)");
  containers->add_flag("--all-maps", args->allMaps, "once for each known map (AllMapIndex 0 to 50)");
  containers->add_flag("--true-maps", args->trueMaps, "once for each map of real types (TrueMapIndex 0 to 42)");
  containers->callback([&global, &status, args] { status = runContainers(global, *args); });
}

}  // namespace

void AddGenCommands(CLI::App& app, const GlobalOptions& global, int& status) {
  CLI::App* gen = app.add_subcommand("gen", "generate sources from templates");
  gen->require_subcommand(1);
  addContainersCommand(*gen, global, status);
  addExcDlgCommand(*gen, global, status);
}

}  // namespace qeldev

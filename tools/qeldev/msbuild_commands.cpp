#include "tools/qeldev/msbuild_commands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>
#include <memory>

#include "qel/core/convert.h"
#include "qel/core/format.h"
#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/core/textfile.h"
#include "qel/resources/msbuild.h"
#include "qel/msbuild/parser.h"

namespace qeldev {

namespace {

using nlohmann::json;

// Filled by CLI11 during parsing and read by the command callbacks. Each command has its own
// instance: properties, raw and items are bound to options by eval alone, name and value by set
// alone.
struct EvalOptions {
  std::string file;
  std::string platform;
  std::string config;
  std::vector<std::string> globals;  // NAME=VALUE
  std::vector<std::string> properties;
  bool raw = false;
  std::string items;
  std::string msbuildBinPath;
  // Takes effect only together with msbuildBinPath; evaluate ignores it otherwise.
  std::string toolsVersion = "v4.0.30319";
  // msbuild set
  std::string name;
  std::string value;
};

// A parser for the file, initialised, with the globals set, parsed.
std::unique_ptr<qel::TQelMsBuildParser> evaluate(qel::Platform& machine, const EvalOptions& options) {
  if (!options.msbuildBinPath.empty()) machine.AddClrVersion(options.toolsVersion, options.msbuildBinPath);
  std::unique_ptr<qel::TQelMsBuildParser> parser;
  try {
    parser = std::make_unique<qel::TQelMsBuildParser>(options.file, std::vector<std::string>{}, machine);
  } catch (const qel::EFileError& e) {
    throw CommandError(kFailure, e.what());
  }
  InitWithOrWithoutFramework(*parser, machine, options.toolsVersion);
  qel::TStringList& globals = parser->GetProperties().GetGlobalProperties();
  if (!options.platform.empty()) globals.SetValue("Platform", options.platform);
  if (!options.config.empty()) globals.SetValue("Config", options.config);
  for (const std::string& global : options.globals) {
    const auto [name, value] = SplitNameValue(global, "--global");
    globals.SetValue(name, value);
  }
  SkipMissingImports(*parser, machine);
  parser->Parse();
  return parser;
}

// Values that stand for property functions qeldev does not evaluate are empty: said on
// standard error (with --verbose the note said so as each was met).
void warnOfUnevaluated(const GlobalOptions& global, const qel::TQelMsBuildParser& parser) {
  if (global.output.verbose) return;
  for (const std::string& function : parser.GetUnevaluatedFunctions())
    std::cerr << "qeldev: warning: " << qel::Format(qel::RsFunctionPropertyIgnored, {function}) << "\n";
}

int eval(const GlobalOptions& global, const EvalOptions& options) {
  MachineSession session(global);
  std::unique_ptr<qel::TQelMsBuildParser> parser = evaluate(session.GetPlatform(), options);
  warnOfUnevaluated(global, *parser);
  if (!options.items.empty()) {
    qel::TStringList includes;
    parser->FindItemIncludes(options.items, includes);
    global.output.Print(includes.ToVector(), [&](std::ostream& text) {
      for (int i = 0; i < includes.GetCount(); ++i) text << includes[i] << "\n";
    });
    return kSuccess;
  }
  std::vector<std::string> names = options.properties;
  if (names.empty()) {
    const qel::TStringList& custom = parser->GetProperties().GetCustomProperties();
    for (int i = 0; i < custom.GetCount(); ++i)
      if (parser->GetProperties().IndexOfName(custom.GetName(i)) == parser->GetProperties().GetReservedProperties().GetCount() +
                                                                         parser->GetProperties().GetGlobalProperties().GetCount() + i)
        names.push_back(custom.GetName(i));
  }
  const auto valueOf = [&](const std::string& name) {
    return options.raw ? parser->GetProperties().GetRawValue(name) : parser->GetPropertyValue(name);
  };
  // The values are copied into a document only for --json: text goes out a value at a time.
  json out = json::object();
  if (global.output.json)
    for (const std::string& name : names) out[name] = valueOf(name);
  global.output.Print(out, [&](std::ostream& text) {
    for (const std::string& name : names) text << name << "=" << valueOf(name) << "\n";
  });
  return kSuccess;
}

// A property is an XML element: a name that is not one would be saved as a broken file.
bool isPropertyName(std::string_view name) {
  // A leading digit is refused here, a leading '-' or '.' by the loop, which lets them pass only
  // from the second character on: "Debug.Info" is accepted, "1st" and "-x" are not.
  if (name.empty() || qel::CharIsDigit(static_cast<unsigned char>(name[0]))) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const bool inner = i > 0 && (c == '-' || c == '.');
    // Bytes from 0x80 up belong to multi-byte UTF-8 characters and pass without being decoded, so
    // names with non-ASCII letters are accepted.
    if (c < 0x80 && !qel::CharIsValidIdentifierLetter(c) && !inner) return false;
  }
  return true;
}

// The group the property's element stands in: the element that gave its value, or, for a
// property the project did not have, the first PropertyGroup, where it is added.
const qel::TQelSimpleXMLElem* groupOf(qel::TQelMsBuildParser& parser, const std::string& name) {
  qel::TQelMsBuildProperties& properties = parser.GetProperties();
  const int index = properties.IndexOfName(name);
  // The entry's object need not be an XML element; when it is missing or of another type, the cast
  // gives null and the first PropertyGroup is used.
  if (index >= 0)
    if (const auto* element = dynamic_cast<const qel::TQelSimpleXMLElem*>(properties.GetObject(index)))
      return element->GetParent();
  return parser.GetFirstPropertyGroup();
}

// The line (from 1) where two versions of a file first differ; 0 when they do not. A save
// changes only the changed element's own text, so this is the line of that element.
int changedLine(std::string_view before, std::string_view after) {
  const std::string oldText = qel::DecodeText(before), newText = qel::DecodeText(after);
  // The four-iterator form of mismatch stops at the end of the shorter text, so neither text is
  // read past its end.
  const auto [difference, unused] = std::mismatch(oldText.begin(), oldText.end(), newText.begin(), newText.end());
  (void)unused;
  // Reaching the end of the old text is not enough for equality, since the new text may merely
  // continue it; the sizes settle that.
  if (difference == oldText.end() && oldText.size() == newText.size()) return 0;
  return 1 + static_cast<int>(std::count(oldText.begin(), difference, '\n'));
}

int set(const GlobalOptions& global, const EvalOptions& options) {
  if (!isPropertyName(options.name)) throw CommandError(kBadUsage, "\"" + options.name + "\" is not a property name");
  MachineSession session(global, {options.file});
  std::unique_ptr<qel::TQelMsBuildParser> parser = evaluate(session.GetPlatform(), options);
  const std::string oldValue = parser->GetProperties().GetRawValue(options.name);
  const std::string before = parser->GetXml().SaveToBytes();
  parser->GetProperties().SetRawValue(options.name, options.value);
  const std::string after = parser->GetXml().SaveToBytes();
  const qel::TQelSimpleXMLElem* group = groupOf(*parser, options.name);
  const std::string condition = group ? group->GetProperties().Value("Condition") : std::string();
  const int line = changedLine(before, after);
  if (line > 0) session.WriteFile(options.file, after, true);
  const json result = {{"name", options.name}, {"oldValue", oldValue}, {"value", options.value},
                       {"line", line}, {"groupCondition", condition}};
  global.output.Print(result, [&](std::ostream& text) {
    text << options.name << "=" << options.value << "\n";
    if (line == 0) text << "  unchanged\n";
    else text << "  line " << line << ", in the PropertyGroup " << (condition.empty() ? "without a condition" : "with Condition=\"" + condition + "\"") << "\n";
  });
  return kSuccess;
}

// Runs a command and maps the library's errors to bad usage. A CommandError from inside matches
// none of the handlers and keeps its own status, such as kEnvironment for a missing framework.
int guarded(int (*command)(const GlobalOptions&, const EvalOptions&), const GlobalOptions& global, const EvalOptions& options) {
  try {
    return command(global, options);
  } catch (const qel::EQelMsBuildError& e) {
    throw CommandError(kBadUsage, e.what());  // a malformed file or condition
  } catch (const qel::EQelXmlError& e) {
    throw CommandError(kBadUsage, e.what());
  } catch (const qel::EConvertError& e) {
    throw CommandError(kBadUsage, e.what());
  }
}

// The options are bound by reference, so the struct must outlive the parse. FILE is added before
// any other positional and therefore comes first: "msbuild set FILE NAME VALUE".
void addCommonOptions(CLI::App* command, EvalOptions& options) {
  command->add_option("FILE", options.file, "the project file (.dproj, .groupproj, EnvOptions.proj, ...)")->required();
  command->add_option("--platform", options.platform, "the global property Platform (Win32, Win64, ...)");
  command->add_option("--config", options.config, "the global property Config (Debug, Release, ...)");
  command->add_option("--global", options.globals, "another global property")->type_name("NAME=VALUE");
  command->add_option("--msbuild-bin-path", options.msbuildBinPath,
                      "the .NET framework folder, for machines without one (MSBuildBinPath)")->type_name("DIR");
  command->add_option("--tools-version", options.toolsVersion, "the framework's version with --msbuild-bin-path")
      ->type_name("VERSION");
}

}  // namespace

void SkipMissingImports(qel::TQelMsBuildParser& parser, qel::Platform& machine) {
  // The machine is captured by reference and must stay alive for as long as the parser may import.
  parser.SetOnImport([&machine](qel::TQelMsBuildParser&, std::string& fileName, qel::TQelSimpleXML*&, bool&) {
    if (machine.GetFileSystem().FileExists(fileName)) return;
    machine.Note("skipped the import " + fileName + ": no such file on the machine");
    // The emptied name is the sign to the parser that this import is to be passed by.
    fileName.clear();
  });
}

void InitWithOrWithoutFramework(qel::TQelMsBuildParser& parser, qel::Platform& machine, const std::string& toolsVersion) {
  try {
    parser.Init();
    return;
  } catch (const qel::EQelMsBuildNotFound&) {
  }
  const std::string project = machine.GetFileSystem().ExpandFileName(parser.GetProjectFileName());
  const std::string standIn = qel::PathRemoveSeparator(qel::ExtractFileDir(project));
  machine.Note("no .NET framework on the machine: evaluated without one, MSBuildBinPath taken as " + standIn +
               " (--msbuild-bin-path DIR names one)");
  machine.AddClrVersion(toolsVersion, standIn);
  parser.Init();
}

void AddMsBuildCommands(CLI::App& app, const GlobalOptions& options, int& status) {
  CLI::App* msbuild = app.add_subcommand("msbuild", "evaluate and change MSBuild project files");
  // One subcommand is required, so a bare "qeldev msbuild" is a parse error, which main reports as
  // bad usage.
  msbuild->require_subcommand(1);

  // Shared with the callback below, which keeps the storage behind the bound options alive after
  // this function returns and until the app is gone.
  auto evalOptions = std::make_shared<EvalOptions>();
  CLI::App* evalCommand = msbuild->add_subcommand("eval", "print the values of properties (all custom ones by default)");
  addCommonOptions(evalCommand, *evalOptions);
  evalCommand->add_option("--property", evalOptions->properties, "a property to print")->type_name("NAME");
  evalCommand->add_flag("--raw", evalOptions->raw, "the unevaluated text of the main file's elements");
  evalCommand->add_option("--items", evalOptions->items, "list the includes of an item type instead")->type_name("TYPE");
  evalCommand->callback([&options, &status, evalOptions] { status = guarded(eval, options, *evalOptions); });

  // A separate instance, so that the options of set and eval do not share storage.
  auto setOptions = std::make_shared<EvalOptions>();
  CLI::App* setCommand = msbuild->add_subcommand("set", "set the raw value of a property and save the file");
  addCommonOptions(setCommand, *setOptions);
  setCommand->add_option("NAME", setOptions->name, "the property")->required();
  setCommand->add_option("VALUE", setOptions->value, "its new raw value")->required();
  setCommand->callback([&options, &status, setOptions] { status = guarded(set, options, *setOptions); });
}

}  // namespace qeldev

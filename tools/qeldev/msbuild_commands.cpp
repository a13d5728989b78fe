#include "tools/qeldev/msbuild_commands.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>

#include "qel/core/convert.h"
#include "qel/core/text.h"
#include "qel/msbuild/parser.h"
#include "qel/platform/native.h"
#include "qel/resources/msbuild.h"

namespace qeldev {

namespace {

using nlohmann::json;

struct EvalOptions {
  std::string file;
  std::string platform;
  std::string config;
  std::vector<std::string> globals;  // NAME=VALUE
  std::vector<std::string> properties;
  bool raw = false;
  std::string items;
  std::string msbuildBinPath;
  std::string toolsVersion = "v4.0.30319";
  // msbuild set
  std::string name;
  std::string value;
};

// The machine of the global options; without any, the host itself, whose environment the
// evaluation sees (MSBuild files do not need an IDE machine).
std::unique_ptr<qel::Machine> openMachine(const MachineOptions& options) {
  const bool chosen = options.demo || !options.winePrefix.empty() || !options.registryFile.empty() || options.native;
  if (chosen || qel::HasNativeRegistry()) return options.Open();
  return qel::CreateNativeMachine();
}

// A parser for the file, initialised, with the globals set, parsed.
std::unique_ptr<qel::TQelMsBuildParser> evaluate(qel::Machine& machine, const EvalOptions& options) {
  if (!options.msbuildBinPath.empty()) machine.AddClrVersion(options.toolsVersion, options.msbuildBinPath);
  std::unique_ptr<qel::TQelMsBuildParser> parser;
  try {
    parser = std::make_unique<qel::TQelMsBuildParser>(options.file, std::vector<std::string>{}, machine);
  } catch (const qel::EFileError& e) {
    throw CommandError(kFailure, e.what());
  }
  try {
    parser->Init();
  } catch (const qel::EQelMsBuildError& e) {
    if (std::string(e.what()) == qel::RsEMSBuildPath)
      throw CommandError(kEnvironment, std::string(e.what()) +
                                           " (no .NET framework on this machine: give its folder with --msbuild-bin-path DIR"
                                           " and its version with --tools-version)");
    throw;
  }
  qel::TStringList& globals = parser->GetProperties().GetGlobalProperties();
  if (!options.platform.empty()) globals.SetValue("Platform", options.platform);
  if (!options.config.empty()) globals.SetValue("Config", options.config);
  for (const std::string& global : options.globals) {
    const auto [name, value] = SplitNameValue(global, "--global");
    globals.SetValue(name, value);
  }
  // The IDE's own target files are not needed to read a project's options.
  parser->SetOnImport([&machine](qel::TQelMsBuildParser&, std::string& fileName, qel::TQelSimpleXML*&, bool&) {
    if (!machine.GetFileSystem().FileExists(fileName)) fileName.clear();
  });
  parser->Parse();
  return parser;
}

int eval(const MachineOptions& machineOptions, const EvalOptions& options) {
  std::unique_ptr<qel::Machine> machine = openMachine(machineOptions);
  std::unique_ptr<qel::TQelMsBuildParser> parser = evaluate(*machine, options);
  if (!options.items.empty()) {
    qel::TStringList includes;
    parser->FindItemIncludes(options.items, includes);
    if (machineOptions.json) {
      std::cout << json(includes.ToVector()).dump(2) << "\n";
    } else {
      for (int i = 0; i < includes.GetCount(); ++i) std::cout << includes[i] << "\n";
    }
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
  json out = json::object();
  for (const std::string& name : names) {
    const std::string value = options.raw ? parser->GetProperties().GetRawValue(name) : parser->GetPropertyValue(name);
    out[name] = value;
    if (!machineOptions.json) std::cout << name << "=" << value << "\n";
  }
  if (machineOptions.json) std::cout << out.dump(2) << "\n";
  return kSuccess;
}

int set(const MachineOptions& machineOptions, const EvalOptions& options) {
  std::unique_ptr<qel::Machine> machine = openMachine(machineOptions);
  std::unique_ptr<qel::TQelMsBuildParser> parser = evaluate(*machine, options);
  parser->GetProperties().SetRawValue(options.name, options.value);
  // A backup stands beside the file until the new one is completely written.
  qel::FileSystem& files = machine->GetFileSystem();
  const std::string backup = qel::FileSystem::GetBackupFileName(options.file);
  if (!files.FileCopy(options.file, backup, true)) throw CommandError(kFailure, "cannot back up " + options.file);
  parser->Save();
  files.FileDelete(backup);
  std::cout << options.name << "=" << options.value << "\n";
  return kSuccess;
}

int guarded(int (*command)(const MachineOptions&, const EvalOptions&), const MachineOptions& machine, const EvalOptions& options) {
  try {
    return command(machine, options);
  } catch (const qel::EQelMsBuildError& e) {
    throw CommandError(kBadUsage, e.what());  // a malformed file or condition
  } catch (const qel::EQelXmlError& e) {
    throw CommandError(kBadUsage, e.what());
  } catch (const qel::EConvertError& e) {
    throw CommandError(kBadUsage, e.what());
  }
}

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

void AddMsBuildCommands(CLI::App& app, const MachineOptions& machine, int& status) {
  CLI::App* msbuild = app.add_subcommand("msbuild", "evaluate and change MSBuild project files");
  msbuild->require_subcommand(1);

  auto evalOptions = std::make_shared<EvalOptions>();
  CLI::App* evalCommand = msbuild->add_subcommand("eval", "print the values of properties (all custom ones by default)");
  addCommonOptions(evalCommand, *evalOptions);
  evalCommand->add_option("--property", evalOptions->properties, "a property to print")->type_name("NAME");
  evalCommand->add_flag("--raw", evalOptions->raw, "the unevaluated text of the main file's elements");
  evalCommand->add_option("--items", evalOptions->items, "list the includes of an item type instead")->type_name("TYPE");
  evalCommand->callback([&machine, &status, evalOptions] { status = guarded(eval, machine, *evalOptions); });

  auto setOptions = std::make_shared<EvalOptions>();
  CLI::App* setCommand = msbuild->add_subcommand("set", "set the raw value of a property and save the file");
  addCommonOptions(setCommand, *setOptions);
  setCommand->add_option("NAME", setOptions->name, "the property")->required();
  setCommand->add_option("VALUE", setOptions->value, "its new raw value")->required();
  setCommand->callback([&machine, &status, setOptions] { status = guarded(set, machine, *setOptions); });
}

}  // namespace qeldev

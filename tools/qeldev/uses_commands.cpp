#include "tools/qeldev/uses_commands.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>

#include "qel/core/convert.h"
#include "qel/core/fileio.h"
#include "qel/core/text.h"
#include "qel/core/textfile.h"
#include "qel/uses/uses.h"

namespace qeldev {

namespace {

struct UsesOptions {
  std::string file;
  std::vector<std::string> command;  // [list|add NAME|insert INDEX NAME|remove INDEX|remove-unit NAME]
  std::string section = "interface";
};

struct Clause {
  const char* name;
  qel::TUsesList* list;
};

std::vector<Clause> clausesOf(qel::TCustomGoal& goal) {
  if (auto* unit = dynamic_cast<qel::TUnitGoal*>(&goal))
    return {{"interface", &unit->GetUsesIntf()}, {"implementation", &unit->GetUsesImpl()}};
  return {{"uses", &dynamic_cast<qel::TProgramGoal&>(goal).GetUsesList()}};
}

int run(const MachineOptions& machine, const UsesOptions& options) {
  std::string bytes;
  try {
    bytes = qel::ReadFileBytes(options.file);
  } catch (const qel::EFileError& e) {
    throw CommandError(kFailure, e.what());
  }
  qel::TTextEncoding encoding;
  const std::string text = qel::DecodeText(bytes, &encoding);
  std::unique_ptr<qel::TCustomGoal> goal;
  try {
    goal = qel::CreateGoal(text);
  } catch (const qel::EUsesListError& e) {
    throw CommandError(kBadUsage, options.file + ": " + e.what());
  }
  if (!goal) throw CommandError(kBadUsage, options.file + " is not a program, library or unit");
  const std::vector<Clause> clauses = clausesOf(*goal);
  const std::vector<std::string>& command = options.command;
  const std::string action = command.empty() ? "list" : command[0];

  if (action == "list") {
    if (command.size() > 1) throw CommandError(kBadUsage, "list takes no arguments");
    nlohmann::json out = nlohmann::json::object();
    for (const Clause& clause : clauses) {
      std::vector<std::string> names;
      for (int i = 0; i < clause.list->GetCount(); ++i) names.push_back(clause.list->GetItems(i));
      out[clause.name] = names;
      if (!machine.json) {
        std::cout << clause.name << ":";
        for (const std::string& name : names) std::cout << " " << name;
        std::cout << "\n";
      }
    }
    if (machine.json) std::cout << out.dump(2) << "\n";
    return kSuccess;
  }

  qel::TUsesList* list = clauses.front().list;
  if (clauses.size() > 1) {
    if (options.section == "implementation") list = clauses[1].list;
    else if (options.section != "interface") throw CommandError(kBadUsage, "--section takes interface or implementation");
  }
  // New clauses take the file's own line break.
  list->SetLineBreak(qel::SplitLines(text).lineBreak);
  const auto index = [&](const std::string& text) {
    if (!qel::StrIsDigit(text)) throw CommandError(kBadUsage, "an index is a number, not \"" + text + "\"");
    return qel::StrToInt(text);
  };
  if (action == "add" && command.size() == 2) {
    list->Add(command[1]);
  } else if (action == "insert" && command.size() == 3) {
    list->Insert(index(command[1]), command[2]);
  } else if (action == "remove" && command.size() == 2) {
    list->Remove(index(command[1]));
  } else if (action == "remove-unit" && command.size() == 2) {
    const int position = list->IndexOf(command[1]);
    if (position < 0) throw CommandError(kFailure, "no unit " + command[1] + " in the clause");
    list->Remove(position);
  } else {
    throw CommandError(kBadUsage, "uses FILE [list|add NAME|insert INDEX NAME|remove INDEX|remove-unit NAME]");
  }
  // Written to a temporary file renamed over the original, in the file's own encoding.
  qel::WriteFileAtomic(options.file, qel::EncodeText(goal->GetText(), encoding));
  return kSuccess;
}

}  // namespace

void AddUsesCommands(CLI::App& app, const MachineOptions& machine, int& status) {
  auto options = std::make_shared<UsesOptions>();
  CLI::App* uses = app.add_subcommand("uses", "list and edit the uses clauses of a program, library or unit");
  uses->add_option("FILE", options->file, "the Pascal source")->required();
  uses->add_option("COMMAND", options->command, "list | add NAME | insert INDEX NAME | remove INDEX | remove-unit NAME");
  uses->add_option("--section", options->section, "interface (the default) or implementation, for units");
  uses->callback([&machine, &status, options] {
    try {
      status = run(machine, *options);
    } catch (const qel::EUsesListError& e) {
      throw CommandError(kFailure, e.what());  // the file is left as it was
    }
  });
}

}  // namespace qeldev

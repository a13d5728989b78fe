#include "tools/qeldev/uses_commands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>

#include "qel/core/convert.h"
#include "qel/core/text.h"
#include "qel/core/textfile.h"
#include "qel/uses/uses.h"

namespace qeldev {

namespace {

struct UsesArgs {
  std::string file;
  std::string section = "interface";
  std::string name;   // of add, insert and remove-unit
  std::string index;  // of insert and remove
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

int listClauses(const GlobalOptions& options, const std::vector<Clause>& clauses) {
  nlohmann::json out = nlohmann::json::object();
  for (const Clause& clause : clauses) {
    std::vector<std::string> names;
    for (int i = 0; i < clause.list->GetCount(); ++i) names.push_back(clause.list->GetItems(i));
    out[clause.name] = names;
  }
  options.output.Print(out, [&](std::ostream& text) {
    for (const Clause& clause : clauses) {
      text << clause.name << ":";
      for (const auto& name : out[clause.name]) text << " " << name.get<std::string>();
      text << "\n";
    }
  });
  return kSuccess;
}

int run(const GlobalOptions& options, const UsesArgs& args, const std::string& action) {
  std::vector<std::string> filesToChange;
  if (action != "list") filesToChange.push_back(args.file);
  MachineSession session(options.machine, MachineNeed::kChosenOrHost, filesToChange);
  qel::TTextEncoding encoding;
  const std::string text = qel::DecodeText(session.ReadFile(args.file), &encoding);
  std::unique_ptr<qel::TCustomGoal> goal;
  try {
    goal = qel::CreateGoal(text);
  } catch (const qel::EUsesListError& e) {
    throw CommandError(kBadUsage, args.file + ": " + e.what());
  }
  if (!goal) throw CommandError(kBadUsage, args.file + " is not a program, library or unit");
  const std::vector<Clause> clauses = clausesOf(*goal);
  if (action == "list") return listClauses(options, clauses);

  qel::TUsesList* list = clauses.front().list;
  if (clauses.size() > 1) {
    if (args.section == "implementation") list = clauses[1].list;
    else if (args.section != "interface") throw CommandError(kBadUsage, "--section takes interface or implementation");
  }
  // New clauses take the file's own line break.
  list->SetLineBreak(qel::SplitLines(text).lineBreak);
  const auto index = [](const std::string& text) {
    if (!qel::StrIsDigit(text)) throw CommandError(kBadUsage, "an index is a number, not \"" + text + "\"");
    return qel::StrToInt(text);
  };
  if (action == "add") {
    list->Add(args.name);
  } else if (action == "insert") {
    list->Insert(index(args.index), args.name);
  } else if (action == "remove") {
    list->Remove(index(args.index));
  } else if (action == "remove-unit") {
    const int position = list->IndexOf(args.name);
    if (position < 0) throw CommandError(kFailure, "no unit " + args.name + " in the clause");
    list->Remove(position);
  }
  // In the file's own encoding; every character outside the edited entries stays.
  session.WriteFile(args.file, qel::EncodeText(goal->GetText(), encoding));
  return kSuccess;
}

}  // namespace

void AddUsesCommands(CLI::App& app, const GlobalOptions& options, int& status) {
  auto args = std::make_shared<UsesArgs>();
  CLI::App* uses = app.add_subcommand("uses", "list and edit the uses clauses of a program, library or unit");
  uses->add_option("FILE", args->file, "the Pascal source")->required();
  uses->add_option("--section", args->section, "interface (the default) or implementation, for units");
  AddVerb(*uses, "list", "the units of each clause (the default)");
  AddVerb(*uses, "add", "add a unit at the end of the clause")->add_option("NAME", args->name, "the unit")->required();
  CLI::App* insert = AddVerb(*uses, "insert", "insert a unit at a position");
  insert->add_option("INDEX", args->index, "the position, from 0")->required();
  insert->add_option("NAME", args->name, "the unit")->required();
  AddVerb(*uses, "remove", "remove the unit at a position")->add_option("INDEX", args->index, "the position, from 0")->required();
  AddVerb(*uses, "remove-unit", "remove a unit by name")->add_option("NAME", args->name, "the unit")->required();
  uses->callback([&options, &status, args, uses] {
    try {
      status = run(options, *args, ChosenVerb(*uses, "list"));
    } catch (const qel::EUsesListError& e) {
      throw CommandError(kFailure, e.what());  // the file is left as it was
    }
  });
}

}  // namespace qeldev

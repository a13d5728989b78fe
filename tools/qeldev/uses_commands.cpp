#include "tools/qeldev/uses_commands.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>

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

// The list belongs to the goal, so a Clause must not be used after its goal is gone.
struct Clause {
  const char* name;
  qel::TUsesList* list;
};

// chosenClause relies on this order, interface before implementation. A goal that is neither a
// unit nor a program makes the reference cast throw std::bad_cast.
std::vector<Clause> clausesOf(qel::TCustomGoal& goal) {
  if (auto* unit = dynamic_cast<qel::TUnitGoal*>(&goal))
    return {{"interface", &unit->GetUsesIntf()}, {"implementation", &unit->GetUsesImpl()}};
  return {{"uses", &dynamic_cast<qel::TProgramGoal&>(goal).GetUsesList()}};
}

int listClauses(const GlobalOptions& options, const std::vector<Clause>& clauses) {
  nlohmann::json out = nlohmann::json::object();
  for (const Clause& clause : clauses) out[clause.name] = clause.list->unitNames();
  options.output.Print(out, [&](std::ostream& text) {
    // Walks the clauses rather than the JSON object, whose keys are sorted and would put
    // implementation before interface.
    for (const Clause& clause : clauses) {
      text << clause.name << ":";
      for (const auto& name : out[clause.name]) text << " " << name.get<std::string>();
      text << "\n";
    }
  });
  return kSuccess;
}

const Clause& chosenClause(const std::vector<Clause>& clauses, const std::string& section) {
  // A program has one clause, so the section is ignored there.
  return clauses.size() > 1 && section == "implementation" ? clauses[1] : clauses.front();
}

int indexOf(const std::string& text) { return NumberArgument(text, "an index is a number"); }

// Add gives -1, changing nothing, for a clause that the text ends before its ";".
void appendUnit(qel::TUsesList& list, const UsesArgs& args) {
  if (list.Add(args.name) < 0)
    throw CommandError(kFailure, args.file + ": the clause has no \";\" to add " + args.name + " before");
}

// A unit's name as a uses clause holds it: identifiers joined by dots (System.SysUtils).
bool isUnitName(const std::string& name) {
  bool segmentStart = true;
  for (const char c : name) {
    const bool letter = std::isalpha(static_cast<unsigned char>(c)) || c == '_';
    if (c == '.' && !segmentStart) segmentStart = true;
    else if (letter || (!segmentStart && std::isdigit(static_cast<unsigned char>(c)))) segmentStart = false;
    else return false;
  }
  return !name.empty() && !segmentStart;
}

void edit(qel::TUsesList& list, const UsesArgs& args, const std::string& action) {
  if ((action == "add" || action == "insert") && !isUnitName(args.name))
    throw CommandError(kBadUsage, "\"" + args.name + "\" is no unit name (identifiers joined by dots)");
  if (action == "add") return appendUnit(list, args);
  if (action == "insert") {
    // The position just after the last unit appends, as Add does; Insert itself only goes
    // before an entry. An empty clause has no such position: inserting there stays an error.
    const int index = indexOf(args.index);
    if (index > 0 && index == list.GetCount()) return appendUnit(list, args);
    return list.Insert(index, args.name);
  }
  if (action == "remove") return list.Remove(indexOf(args.index));
  const int position = list.IndexOf(args.name);
  if (position < 0) throw CommandError(kFailure, args.file + ": no unit " + args.name + " in the clause");
  list.Remove(position);
}

int run(const GlobalOptions& options, const UsesArgs& args, const std::string& action) {
  if (args.section != "interface" && args.section != "implementation")
    throw CommandError(kBadUsage, "--section takes interface or implementation, not \"" + args.section + "\"");
  std::vector<std::string> filesToChange;
  if (action != "list") filesToChange.push_back(args.file);
  MachineSession session(options, filesToChange);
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

  const Clause& clause = chosenClause(clauses, args.section);
  // New clauses take the file's own line break.
  clause.list->SetLineBreak(qel::SplitLines(text).lineBreak);
  edit(*clause.list, args, action);
  // In the file's own encoding; every character outside the edited entries stays.
  session.WriteFile(args.file, qel::EncodeText(goal->GetText(), encoding));
  const nlohmann::json changed = {{"file", args.file}, {"clause", clause.name}, {"units", clause.list->unitNames()}};
  options.output.Print(changed, [](std::ostream&) {});  // text: silent, as file edits are
  return kSuccess;
}

}  // namespace

void AddUsesCommands(CLI::App& app, const GlobalOptions& options, int& status) {
  // The parser writes into these fields and the callback reads them after this function has
  // returned, so the callback holds a share of them. The options and status are captured by
  // reference and must outlive the app's parsing.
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
      throw CommandError(kFailure, args->file + ": " + e.what());  // the file is left as it was
    }
  });
}

}  // namespace qeldev

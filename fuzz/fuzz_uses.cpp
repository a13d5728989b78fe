// Uses clauses: any text either splits into a goal or raises the unit's error, never
// crashes or runs away. A goal's pieces join back to the text; in each clause the names
// read one by one are the names read in one walk; inserting a unit at 0 and removing it
// again gives the text back, and an edit that fails leaves it as it was. The text is also
// read as a clause of its own, with Add checked against what it reports, and as a package
// source, whose names must each be a non-empty piece of the text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "qel/uses/uses.h"

namespace {

constexpr const char* kInserted = "QelFuzzUnit";
constexpr int kItemsChecked = 64;  // GetItems walks the clause each time

void require(bool condition) {
  if (!condition) std::abort();
}

std::vector<qel::TUsesList*> clausesOf(qel::TCustomGoal& goal) {
  if (auto* unit = dynamic_cast<qel::TUnitGoal*>(&goal)) return {&unit->GetUsesIntf(), &unit->GetUsesImpl()};
  return {&dynamic_cast<qel::TProgramGoal&>(goal).GetUsesList()};
}

void checkNames(const qel::TUsesList& list) {
  const std::vector<std::string> names = list.unitNames();
  require(static_cast<int>(names.size()) == list.GetCount());
  for (int i = 0; i < list.GetCount() && i < kItemsChecked; ++i) require(list.GetItems(i) == names[i]);
}

void insertThenRemove(qel::TUsesList& list) {
  if (list.GetCount() == 0) return;
  const std::string before = list.GetText();
  try {
    list.Insert(0, kInserted);
  } catch (const qel::EUsesListError&) {
    require(list.GetText() == before);
    return;
  }
  require(list.GetItems(0) == kInserted);
  list.Remove(0);
  require(list.GetText() == before);
}

void addToClause(std::string_view text) {
  qel::TUsesList list(text);
  checkNames(list);
  const std::string before = list.GetText();
  const int count = list.GetCount();
  int index = -1;
  try {
    index = list.Add(kInserted);
  } catch (const qel::EUsesListError&) {
    require(list.GetText() == before);
    return;
  }
  if (index < 0) return require(list.GetText() == before);
  require(list.GetCount() == count + 1 && list.IndexOf(kInserted) == index);
}

void readPackage(std::string_view text) {
  qel::PackageClauses clauses;
  try {
    clauses = qel::readPackageClauses(text);
  } catch (const qel::EUsesListError&) {
    return;
  }
  const auto inText = [&](const std::string& name) { return !name.empty() && text.find(name) != std::string_view::npos; };
  require(inText(clauses.packageName));
  for (const std::string& name : clauses.requiredPackages) require(inText(name));
  for (const qel::ContainedUnit& unit : clauses.containedUnits) require(inText(unit.name));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    addToClause(text);
  } catch (const qel::EUsesListError&) {
  }
  readPackage(text);
  std::unique_ptr<qel::TCustomGoal> goal;
  try {
    goal = qel::CreateGoal(text);
  } catch (const qel::EUsesListError&) {
    return 0;
  }
  if (!goal) return 0;
  require(goal->GetText() == text);
  for (qel::TUsesList* list : clausesOf(*goal)) {
    checkNames(*list);
    insertThenRemove(*list);
  }
  require(goal->GetText() == text);
  return 0;
}

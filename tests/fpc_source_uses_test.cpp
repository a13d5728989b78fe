// Uses clauses of real Pascal code: every .pp and .pas file of Debian's fpc-source. Each
// program, library and unit splits into pieces that join back to the file; in each clause
// with entries, inserting a unit at position 0 and removing position 0 again gives the file
// back byte for byte. Files that are no goal, or whose header the scanner does not accept,
// are counted by reason and printed. Skips when fpc-source is not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>

#include "qel/core/fileio.h"
#include "qel/core/textfile.h"
#include "qel/uses/uses.h"
#include "tests/support/test_support.h"

namespace qel {
namespace {

std::vector<TUsesList*> clausesOf(TCustomGoal& goal) {
  if (auto* unit = dynamic_cast<TUnitGoal*>(&goal)) return {&unit->GetUsesIntf(), &unit->GetUsesImpl()};
  return {&dynamic_cast<TProgramGoal&>(goal).GetUsesList()};
}

TEST(FpcSource, UsesClausesRoundTrip) {
  const std::filesystem::path root = "/usr/share/fpcsrc";
  std::error_code error;
  QEL_REQUIRE_OR_SKIP(std::filesystem::is_directory(root, error), "fpc-source");
  int files = 0, goals = 0, clauses = 0;
  std::map<std::string, int> outcomes;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".pp" && extension != ".pas")) continue;
    ++files;
    const std::string text = DecodeText(ReadFileBytes(entry.path().string()));
    std::unique_ptr<TCustomGoal> goal;
    try {
      goal = CreateGoal(text);
    } catch (const EUsesListError& e) {
      ++outcomes[e.what()];
      continue;
    }
    if (!goal) {
      ++outcomes["no program, library or unit"];
      continue;
    }
    ++goals;
    ASSERT_EQ(goal->GetText(), text) << entry.path();
    for (TUsesList* list : clausesOf(*goal)) {
      if (list->GetCount() == 0) continue;
      const std::string before = goal->GetText();
      try {
        list->Insert(0, "QelInsertedUnit");
        list->Remove(0);
      } catch (const EUsesListError& e) {
        ++outcomes[std::string("edit: ") + e.what()];
        continue;
      }
      ++clauses;
      EXPECT_EQ(goal->GetText(), before) << entry.path();
    }
  }
  std::cout << files << " files, " << goals << " goals, " << clauses << " clauses edited and restored\n";
  for (const auto& [reason, count] : outcomes) std::cout << "  " << count << ": " << reason << "\n";
  EXPECT_GT(goals, 1000);
}

}  // namespace
}  // namespace qel

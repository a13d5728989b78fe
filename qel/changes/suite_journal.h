// What the change journal holds of one component suite: the entries its installs and
// uninstalls wrote, one per installation, and what an uninstall can learn from them.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "qel/changes/change_journal.h"

namespace qel {

class SuiteJournal {
 public:
  // The suite's entries (those naming `manifestPath`), oldest first.
  SuiteJournal(const ChangeJournal& journal, const std::string& manifestPath);

  // The suite's last entry in the installation, when it is an install that can be taken
  // back exactly: complete, not undone, every file's state before known (a compiler that
  // rewrote a file an earlier install made leaves its bytes before unknown).
  const JournalEntry* ExactInstall(const std::string& code) const;
  // The id of the suite's last entry in the installation; 0 when there is none.
  int LastId(const std::string& code) const;
  bool Has(const std::string& code) const { return lastOf(code) != nullptr; }

  // Keys the suite's installs made in the installation, deepest first.
  std::vector<TKeyChange> KeysMade(const std::string& code) const;
  // Folders any of the suite's entries made (for all its installations: one makes the
  // suite's Lib, the others their folders in it), deepest first.
  std::vector<std::string> FoldersMade() const;

 private:
  const JournalEntry* lastOf(const std::string& code) const;

  std::vector<JournalEntry> entries_;
  std::set<int> undone_;
};

}  // namespace qel

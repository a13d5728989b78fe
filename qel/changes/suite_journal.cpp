#include "qel/changes/suite_journal.h"

#include <algorithm>

#include "qel/core/text.h"

namespace qel {

SuiteJournal::SuiteJournal(const ChangeJournal& journal, const std::string& manifestPath) {
  for (JournalEntry& entry : journal.List()) {
    if (entry.undoes) undone_.insert(*entry.undoes);
    if (entry.suite && SameText(entry.suite->manifest, manifestPath)) entries_.push_back(std::move(entry));
  }
}

const JournalEntry* SuiteJournal::lastOf(const std::string& code) const {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (SameText(it->suite->installation, code)) return &*it;
  return nullptr;
}

const JournalEntry* SuiteJournal::ExactInstall(const std::string& code) const {
  const JournalEntry* last = lastOf(code);
  if (!last || last->suite->action != "install" || !last->complete || undone_.count(last->id)) return nullptr;
  for (const TFileChange& f : last->changes.files)
    if (f.before.kind == TFileState::Kind::kFile && !f.before.bytes) return nullptr;
  return last;
}

int SuiteJournal::LastId(const std::string& code) const {
  const JournalEntry* last = lastOf(code);
  return last ? last->id : 0;
}

std::vector<TKeyChange> SuiteJournal::KeysMade(const std::string& code) const {
  std::vector<TKeyChange> keys;
  for (const JournalEntry& entry : entries_)
    if (SameText(entry.suite->installation, code))
      for (const TKeyChange& k : entry.changes.keys)
        if (!k.existedBefore && k.existsAfter) keys.push_back(k);
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.key.size() > b.key.size(); });
  return keys;
}

std::vector<std::string> SuiteJournal::FoldersMade() const {
  std::vector<std::string> folders;
  for (const JournalEntry& entry : entries_)
    for (const TFileChange& f : entry.changes.files)
      if (f.before.kind == TFileState::Kind::kAbsent && f.after.kind == TFileState::Kind::kFolder) folders.push_back(f.path);
  std::stable_sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  return folders;
}

}  // namespace qel

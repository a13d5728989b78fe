/*
 * Compares a recorded set of changes with the present registry and files, and writes the recorded
 * earlier state back. The comparison only reads, and the restore does not call it, so a caller
 * that must not overwrite newer work has to compare first. The restore handles the registry before
 * the files and gathers file problems in one list that is passed down through its steps, so that
 * one stubborn path does not stop the others.
 */
#include "tools/qeldev/journal_restore.h"

#include <algorithm>

#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/platform/recording_file_system.h"

namespace qeldev {

namespace {

using Kind = qel::TFileState::Kind;

std::string keyName(qel::TRootKey root, const std::string& key) { return qel::RootKeyName(root) + "\\" + key; }

// Removed keys are made again first so that their values have a place to go, and keys that were
// new are deleted last. A key that existed both before and after is touched only through its
// values.
void restoreRegistry(qel::Registry& registry, const qel::TChangeSet& changes) {
  for (const qel::TKeyChange& k : changes.keys)
    if (k.existedBefore && !k.existsAfter) registry.CreateKey(k.root, k.key);
  for (const qel::TValueChange& v : changes.values) {
    // A value that was not there before is deleted, but only while its key still exists; without
    // the key there is nothing left to delete.
    if (v.before) registry.WriteValue(v.root, v.key, v.name, *v.before);
    else if (registry.KeyExists(v.root, v.key)) registry.DeleteValue(v.root, v.key, v.name);
  }
  for (const qel::TKeyChange& k : changes.keys)
    if (!k.existedBefore && k.existsAfter) registry.DeleteKeyTree(k.root, k.key);
}

// Handles files only: a path that was a folder before matches no branch. A file that was absent
// before and is already gone needs no work and is not reported.
void putBack(qel::FileSystem& files, const qel::TFileChange& f, const BytesBefore& bytesBefore,
             std::vector<std::string>& left) {
  if (f.before.kind == Kind::kFile && f.before.bytes) {
    // The try covers both fetching the old bytes and writing them, so either failure only adds the
    // path and its reason to the list.
    try {
      files.WriteFile(f.path, bytesBefore(f.before));
    } catch (const qel::EQelError& e) {
      left.push_back(f.path + " (" + e.what() + ")");
    }
  } else if (f.before.kind == Kind::kFile) {
    left.push_back(f.path + " (a program rewrote it; what it held before was not kept)");
  } else if (f.before.kind == Kind::kAbsent && files.FileExists(f.path) && !files.FileDelete(f.path)) {
    left.push_back(f.path);
  }
}

std::vector<std::string> restoreFiles(qel::FileSystem& files, const qel::TChangeSet& changes,
                                      const BytesBefore& bytesBefore, const std::vector<std::string>& shared) {
  const auto isShared = [&shared](const std::string& path) {
    return std::any_of(shared.begin(), shared.end(), [&](const std::string& folder) { return qel::SamePath(folder, path); });
  };
  std::vector<qel::TFileChange> sorted = changes.files;
  // A folder's path is a prefix of the paths inside it, so it sorts ahead of them: C:\A comes
  // before C:\A\B. Case is folded so that different spellings of one folder do not break this
  // order.
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return qel::FoldCase(a.path) < qel::FoldCase(b.path); });
  std::vector<std::string> left;
  // Folders come before the files, which need them to be written into.
  for (const qel::TFileChange& f : sorted)
    if (f.before.kind == Kind::kFolder && !files.DirectoryExists(f.path) && !files.ForceDirectories(f.path)) left.push_back(f.path);
  for (const qel::TFileChange& f : sorted) putBack(files, f, bytesBefore, left);
  // Walking backwards reaches C:\A\B before C:\A, so a parent can be empty by its turn. New files
  // were deleted in the pass above for the same reason. Removal of a shared folder is tried like
  // any other; only the report is dropped.
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
    if (it->before.kind == Kind::kAbsent && files.DirectoryExists(it->path) && !files.DirectoryRemove(it->path) &&
        !isShared(it->path))
      left.push_back("folder " + it->path + " (not empty)");
  return left;
}

}  // namespace

std::vector<std::string> ChangedSince(qel::Registry& registry, qel::FileSystem& files, const JournalEntry& entry) {
  std::vector<std::string> differences;
  for (const qel::TKeyChange& k : entry.changes.keys)
    if (registry.KeyExists(k.root, k.key) != k.existsAfter) differences.push_back(keyName(k.root, k.key));
  // The unnamed value of a key is shown as (Default).
  for (const qel::TValueChange& v : entry.changes.values)
    if (registry.ReadValue(v.root, v.key, v.name) != v.after)
      differences.push_back(keyName(v.root, v.key) + ": " + (v.name.empty() ? "(Default)" : v.name));
  for (const qel::TFileChange& f : entry.changes.files) {
    // For these paths the entry has no known later state to compare with, so they are never
    // reported as changed.
    const bool unknown = std::find(entry.afterUnknown.begin(), entry.afterUnknown.end(), f.path) != entry.afterUnknown.end();
    if (!unknown && !qel::RecordingFileSystem::StateOf(files, f.path, false).SameAs(f.after)) differences.push_back(f.path);
  }
  return differences;
}

std::vector<std::string> RestoreBefore(qel::Registry& registry, qel::FileSystem& files, const qel::TChangeSet& changes,
                                       const BytesBefore& bytesBefore, const std::vector<std::string>& shared) {
  // If the registry part throws, no file has been touched yet.
  restoreRegistry(registry, changes);
  return restoreFiles(files, changes, bytesBefore, shared);
}

}  // namespace qeldev

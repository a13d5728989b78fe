#include "qel/changes/journal_restore.h"

#include <algorithm>

#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/platform/recording_file_system.h"

namespace qel {

namespace {

using Kind = TFileState::Kind;

std::string keyName(TRootKey root, const std::string& key) { return RootKeyName(root) + "\\" + key; }

void restoreRegistry(Registry& registry, const TChangeSet& changes) {
  for (const TKeyChange& k : changes.keys)
    if (k.existedBefore && !k.existsAfter) registry.CreateKey(k.root, k.key);
  for (const TValueChange& v : changes.values) {
    if (v.before) registry.WriteValue(v.root, v.key, v.name, *v.before);
    else if (registry.KeyExists(v.root, v.key)) registry.DeleteValue(v.root, v.key, v.name);
  }
  for (const TKeyChange& k : changes.keys)
    if (!k.existedBefore && k.existsAfter) registry.DeleteKeyTree(k.root, k.key);
}

void putBack(FileSystem& files, const TFileChange& f, const BytesBefore& bytesBefore,
             std::vector<std::string>& left) {
  if (f.before.kind == Kind::kFile && f.before.bytes) {
    try {
      files.WriteFile(f.path, bytesBefore(f.before));
      // A file made again gets the system's default mode: the one it had is given back.
      if (f.before.mode && files.FileGetMode(f.path) != f.before.mode && !files.FileSetMode(f.path, *f.before.mode))
        left.push_back(f.path + " (its mode was not given back)");
    } catch (const EQelError& e) {
      left.push_back(f.path + " (" + e.what() + ")");
    }
  } else if (f.before.kind == Kind::kFile) {
    left.push_back(f.path + " (a program rewrote it; what it held before was not kept)");
  } else if (f.before.kind == Kind::kAbsent && files.FileExists(f.path) && !files.FileDelete(f.path)) {
    left.push_back(f.path);
  }
}

std::vector<std::string> restoreFiles(FileSystem& files, const TChangeSet& changes,
                                      const BytesBefore& bytesBefore, const std::vector<std::string>& shared) {
  const auto isShared = [&shared](const std::string& path) {
    return std::any_of(shared.begin(), shared.end(), [&](const std::string& folder) { return SamePath(folder, path); });
  };
  std::vector<TFileChange> sorted = changes.files;
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return FoldCase(a.path) < FoldCase(b.path); });
  std::vector<std::string> left;
  for (const TFileChange& f : sorted)
    if (f.before.kind == Kind::kFolder && !files.DirectoryExists(f.path) && !files.ForceDirectories(f.path)) left.push_back(f.path);
  for (const TFileChange& f : sorted) putBack(files, f, bytesBefore, left);
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
    if (it->before.kind == Kind::kAbsent && files.DirectoryExists(it->path) && !files.DirectoryRemove(it->path) &&
        !isShared(it->path))
      left.push_back("folder " + it->path + " (not empty)");
  return left;
}

}  // namespace

std::vector<std::string> ChangedSince(Registry& registry, FileSystem& files, const JournalEntry& entry) {
  std::vector<std::string> differences;
  for (const TKeyChange& k : entry.changes.keys)
    if (registry.KeyExists(k.root, k.key) != k.existsAfter) differences.push_back(keyName(k.root, k.key));
  for (const TValueChange& v : entry.changes.values)
    if (registry.ReadValue(v.root, v.key, v.name) != v.after)
      differences.push_back(keyName(v.root, v.key) + ": " + (v.name.empty() ? "(Default)" : v.name));
  for (const TFileChange& f : entry.changes.files) {
    const bool unknown = std::find(entry.afterUnknown.begin(), entry.afterUnknown.end(), f.path) != entry.afterUnknown.end();
    if (!unknown && !RecordingFileSystem::StateOf(files, f.path, false).SameAs(f.after)) differences.push_back(f.path);
  }
  return differences;
}

std::vector<std::string> RestoreBefore(Registry& registry, FileSystem& files, const TChangeSet& changes,
                                       const BytesBefore& bytesBefore, const std::vector<std::string>& shared) {
  restoreRegistry(registry, changes);
  return restoreFiles(files, changes, bytesBefore, shared);
}

}  // namespace qel

// A file-system layer for dry runs: every change (writes, deletions, moves, copies, new
// and removed folders, attributes, times) is held back, and reads see the changes over
// the inner file system, which is never changed. A write the inner one would refuse (a
// folder, a read-only file, a missing folder, no drive) is refused the same way, so that
// a dry run ends as the real run would. Folders are not moved (nothing that changes a
// machine moves one): FileMove of a folder fails.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qel/platform/change_set.h"
#include "qel/platform/forwarding.h"

namespace qel {

class OverlayFileSystem final : public ForwardingFileSystem {
 public:
  explicit OverlayFileSystem(FileSystem& inner) : ForwardingFileSystem(inner) {}

  bool FileExists(std::string_view path) override;
  bool DirectoryExists(std::string_view path) override;
  bool FileDelete(std::string_view path) override;
  bool FileMove(std::string_view from, std::string_view to, bool replace) override;
  bool FileCopy(std::string_view from, std::string_view to, bool replace) override;
  bool ForceDirectories(std::string_view path) override;
  bool DirectoryRemove(std::string_view path) override;
  std::string ReadFile(std::string_view path) override;
  void WriteFile(std::string_view path, std::string_view bytes) override;
  std::optional<TFileTime> GetFileCreation(std::string_view path) override;
  std::optional<TFileTime> GetFileLastAccess(std::string_view path) override;
  std::optional<TFileTime> GetFileLastWrite(std::string_view path) override;
  bool SetFileLastWrite(std::string_view path, TFileTime time) override;
  std::optional<std::uint32_t> FileGetAttr(std::string_view path) override;
  bool FileSetAttr(std::string_view path, std::uint32_t attributes) override;
  std::vector<TFolderEntry> ListFolder(std::string_view path, std::string_view pattern) override;

  // What the held-back changes would change in the inner file system, with the bytes of
  // both sides (attributes and times aside).
  TChangeSet GetChanges();

 private:
  struct Entry {
    Entry() = default;
    Entry(std::string p, TFileState::Kind k) : path(std::move(p)), kind(k) {}
    std::string path;  // expanded, as first met
    TFileState::Kind kind = TFileState::Kind::kAbsent;
    std::optional<std::string> bytes;  // nothing: the inner file's own bytes
    std::optional<std::uint32_t> attributes;
    std::optional<TFileTime> lastWrite;
  };

  std::string keyOf(std::string_view expandedPath) const;
  Entry* find(std::string_view path);
  // The entry of a path, made from what the inner file system has when new.
  Entry& entry(std::string_view path);
  TFileState::Kind kindOf(std::string_view path);
  void requireWritable(std::string_view path);
  std::string bytesOf(std::string_view path);

  std::map<std::string, Entry> entries_;
};

}  // namespace qel

// A file-system layer for real runs that keeps a record of what it changes: before the
// first change to a path (a write, a deletion, either end of a move or a copy, a new or
// removed folder) the path's state is taken, bytes and all, and handed to a hook that
// keeps it (the change journal writes it down before the change is made); before each
// later change the hook hears of the path again with that first state (the journal writes
// its state after as unknown until the change is made). Every change
// then goes to the inner file system as it comes, so that renames stay renames and files
// keep their links and permissions.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "qel/platform/change_set.h"
#include "qel/platform/forwarding.h"

namespace qel {

class RecordingFileSystem final : public ForwardingFileSystem {
 public:
  // `beforeChange` gets each path's first state before every change of it; an exception
  // from it stops the change.
  using BeforeChange = std::function<void(const std::string& path, const TFileState& before)>;
  RecordingFileSystem(FileSystem& inner, BeforeChange beforeChange)
      : ForwardingFileSystem(inner), beforeChange_(std::move(beforeChange)) {}

  bool FileDelete(std::string_view path) override;
  bool FileMove(std::string_view from, std::string_view to, bool replace) override;
  bool FileCopy(std::string_view from, std::string_view to, bool replace) override;
  bool ForceDirectories(std::string_view path) override;
  bool DirectoryRemove(std::string_view path) override;
  void WriteFile(std::string_view path, std::string_view bytes) override;

  // Each recorded path with its first state and the state it has now; those that are
  // as they were only when `includeUnchanged` (a change about to be made).
  TChangeSet GetChanges(bool includeUnchanged = false);

  // A path's state on the inner file system (bytes kept when asked, a file's mode where
  // the system keeps one).
  static TFileState StateOf(FileSystem& files, std::string_view path, bool keepBytes);

 private:
  void record(std::string_view path);

  BeforeChange beforeChange_;
  std::map<std::string, std::pair<std::string, TFileState>> recorded_;  // folded path: path, first state
};

}  // namespace qel

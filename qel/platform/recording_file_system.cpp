#include "qel/platform/recording_file_system.h"

#include "qel/core/paths.h"
#include "qel/core/text.h"

namespace qel {

TFileState RecordingFileSystem::StateOf(FileSystem& files, std::string_view path, bool keepBytes) {
  if (files.DirectoryExists(path)) return TFileState::Folder();
  if (!files.FileExists(path)) return TFileState::Absent();
  TFileState state = TFileState::File(files.ReadFile(path), keepBytes);
  state.mode = files.FileGetMode(path);
  return state;
}

void RecordingFileSystem::record(std::string_view path) {
  const std::string expanded = PathRemoveSeparator(ExpandFileName(path));
  const auto [it, added] = recorded_.try_emplace(FoldCase(expanded));
  if (!added) {
    // Changed again: what it holds once this change is made is not known until it is.
    if (beforeChange_) beforeChange_(it->second.first, it->second.second);
    return;
  }
  try {
    it->second = {expanded, StateOf(GetInner(), expanded, true)};
    if (beforeChange_) beforeChange_(expanded, it->second.second);
  } catch (...) {
    recorded_.erase(it);
    throw;
  }
}

bool RecordingFileSystem::FileDelete(std::string_view path) {
  record(path);
  return ForwardingFileSystem::FileDelete(path);
}

bool RecordingFileSystem::FileMove(std::string_view from, std::string_view to, bool replace) {
  record(from);
  record(to);
  return ForwardingFileSystem::FileMove(from, to, replace);
}

bool RecordingFileSystem::FileCopy(std::string_view from, std::string_view to, bool replace) {
  // Copying only reads the source, so the target alone is recorded.
  record(to);
  return ForwardingFileSystem::FileCopy(from, to, replace);
}

bool RecordingFileSystem::ForceDirectories(std::string_view path) {
  // Each folder that is not there yet, from the top, so that undo removes what was made.
  const std::string expanded = PathRemoveSeparator(ExpandFileName(path));
  std::vector<std::string> missing;
  for (std::string folder = expanded; !folder.empty() && !DirectoryExists(folder);) {
    missing.push_back(folder);
    const std::string parent = ExtractFileDir(folder);
    // At a root the parent gets no shorter; without this a missing drive would loop forever.
    if (parent.size() >= folder.size()) break;
    folder = parent;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) record(*it);
  return ForwardingFileSystem::ForceDirectories(path);
}

bool RecordingFileSystem::DirectoryRemove(std::string_view path) {
  record(path);
  return ForwardingFileSystem::DirectoryRemove(path);
}

void RecordingFileSystem::WriteFile(std::string_view path, std::string_view bytes) {
  record(path);
  ForwardingFileSystem::WriteFile(path, bytes);
}

TChangeSet RecordingFileSystem::GetChanges(bool includeUnchanged) {
  TChangeSet changes;
  for (const auto& [key, recorded] : recorded_) {
    const auto& [path, before] = recorded;
    TFileChange change{path, before, StateOf(GetInner(), path, false)};
    // A file written and later put back with its old contents drops out here.
    if (includeUnchanged || !change.before.SameAs(change.after)) changes.files.push_back(std::move(change));
  }
  return changes;
}

}  // namespace qel

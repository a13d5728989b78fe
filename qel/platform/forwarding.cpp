#include "qel/platform/forwarding.h"

namespace qel {

// Returns a string of its own, not a view, so that an override can build a new key; the temporary
// lives until the inner call returns. The root is there to decide by but is passed on unchanged,
// so an override can move a key only within its root.
std::string ForwardingRegistry::MapKey(TRootKey, std::string_view key) const { return std::string(key); }

bool ForwardingRegistry::KeyExists(TRootKey root, std::string_view key) { return inner_.KeyExists(root, MapKey(root, key)); }

std::vector<std::string> ForwardingRegistry::GetKeyNames(TRootKey root, std::string_view key) {
  return inner_.GetKeyNames(root, MapKey(root, key));
}

std::vector<std::string> ForwardingRegistry::GetValueNames(TRootKey root, std::string_view key) {
  return inner_.GetValueNames(root, MapKey(root, key));
}

std::optional<TRegValue> ForwardingRegistry::ReadValue(TRootKey root, std::string_view key, std::string_view name) {
  return inner_.ReadValue(root, MapKey(root, key), name);
}

void ForwardingRegistry::WriteValue(TRootKey root, std::string_view key, std::string_view name, const TRegValue& value) {
  inner_.WriteValue(root, MapKey(root, key), name, value);
}

bool ForwardingRegistry::DeleteValue(TRootKey root, std::string_view key, std::string_view name) {
  return inner_.DeleteValue(root, MapKey(root, key), name);
}

void ForwardingRegistry::CreateKey(TRootKey root, std::string_view key) { inner_.CreateKey(root, MapKey(root, key)); }

// Only the top key is mapped. What goes is the inner tree below it, even where an override would
// map a subkey elsewhere.
bool ForwardingRegistry::DeleteKeyTree(TRootKey root, std::string_view key) {
  return inner_.DeleteKeyTree(root, MapKey(root, key));
}

// Receives the path just as the caller wrote it, perhaps relative, so an override that compares
// prefixes has to allow for that.
std::string ForwardingFileSystem::MapPath(std::string_view path) const { return std::string(path); }

bool ForwardingFileSystem::FileExists(std::string_view path) { return inner_.FileExists(MapPath(path)); }
bool ForwardingFileSystem::DirectoryExists(std::string_view path) { return inner_.DirectoryExists(MapPath(path)); }
bool ForwardingFileSystem::FileDelete(std::string_view path) { return inner_.FileDelete(MapPath(path)); }

bool ForwardingFileSystem::FileMove(std::string_view from, std::string_view to, bool replace) {
  return inner_.FileMove(MapPath(from), MapPath(to), replace);
}

// Source and target are mapped separately. FileBackup arrives here, or at FileMove, with a backup
// name formed from the unmapped name, so an override sees both names in the outer layout.
bool ForwardingFileSystem::FileCopy(std::string_view from, std::string_view to, bool replace) {
  return inner_.FileCopy(MapPath(from), MapPath(to), replace);
}

bool ForwardingFileSystem::ForceDirectories(std::string_view path) { return inner_.ForceDirectories(MapPath(path)); }
bool ForwardingFileSystem::DirectoryRemove(std::string_view path) { return inner_.DirectoryRemove(MapPath(path)); }
std::string ForwardingFileSystem::ReadFile(std::string_view path) { return inner_.ReadFile(MapPath(path)); }

void ForwardingFileSystem::WriteFile(std::string_view path, std::string_view bytes) {
  inner_.WriteFile(MapPath(path), bytes);
}

std::optional<TFileTime> ForwardingFileSystem::GetFileCreation(std::string_view path) {
  return inner_.GetFileCreation(MapPath(path));
}

std::optional<TFileTime> ForwardingFileSystem::GetFileLastAccess(std::string_view path) {
  return inner_.GetFileLastAccess(MapPath(path));
}

std::optional<TFileTime> ForwardingFileSystem::GetFileLastWrite(std::string_view path) {
  return inner_.GetFileLastWrite(MapPath(path));
}

bool ForwardingFileSystem::SetFileLastWrite(std::string_view path, TFileTime time) {
  return inner_.SetFileLastWrite(MapPath(path), time);
}

std::optional<std::uint32_t> ForwardingFileSystem::FileGetAttr(std::string_view path) {
  return inner_.FileGetAttr(MapPath(path));
}

bool ForwardingFileSystem::FileSetAttr(std::string_view path, std::uint32_t attributes) {
  return inner_.FileSetAttr(MapPath(path), attributes);
}

std::optional<std::uint32_t> ForwardingFileSystem::FileGetMode(std::string_view path) {
  return inner_.FileGetMode(MapPath(path));
}

bool ForwardingFileSystem::FileSetMode(std::string_view path, std::uint32_t mode) {
  return inner_.FileSetMode(MapPath(path), mode);
}

// The pattern is not mapped, and the entries carry the inner folder's names.
std::vector<TFolderEntry> ForwardingFileSystem::ListFolder(std::string_view path, std::string_view pattern) {
  return inner_.ListFolder(MapPath(path), pattern);
}

// The inner service keeps the current folder, so GetCurrentFolder afterwards answers with an inner
// path, not the one given here.
bool ForwardingFileSystem::SetCurrentFolder(std::string_view path) { return inner_.SetCurrentFolder(MapPath(path)); }
std::string ForwardingFileSystem::PathGetShortName(std::string_view path) { return inner_.PathGetShortName(MapPath(path)); }
// The result is a path of the inner file system; handing it back to this layer would map it a
// second time.
std::string ForwardingFileSystem::ExpandFileName(std::string_view path) { return inner_.ExpandFileName(MapPath(path)); }
std::optional<std::string> ForwardingFileSystem::HostPathOf(std::string_view path) { return inner_.HostPathOf(MapPath(path)); }

}  // namespace qel

#include "qel/platform/overlay_file_system.h"

#include <algorithm>

#include "qel/core/format.h"
#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/resources/core.h"
#include "qel/resources/platform.h"

namespace qel {

using Kind = TFileState::Kind;

std::string OverlayFileSystem::keyOf(std::string_view expandedPath) const {
  std::string key = FoldCase(expandedPath);
  std::replace(key.begin(), key.end(), '/', '\\');
  while (key.size() > 3 && key.back() == '\\') key.pop_back();
  return key;
}

OverlayFileSystem::Entry* OverlayFileSystem::find(std::string_view path) {
  const auto it = entries_.find(keyOf(ForwardingFileSystem::ExpandFileName(path)));
  return it == entries_.end() ? nullptr : &it->second;
}

OverlayFileSystem::Entry& OverlayFileSystem::entry(std::string_view path) {
  const std::string expanded = ForwardingFileSystem::ExpandFileName(path);
  auto [it, added] = entries_.try_emplace(keyOf(expanded));
  if (added) {
    it->second.path = expanded;
    it->second.kind = ForwardingFileSystem::FileExists(expanded)        ? Kind::kFile
                      : ForwardingFileSystem::DirectoryExists(expanded) ? Kind::kFolder
                                                                        : Kind::kAbsent;
  }
  return it->second;
}

Kind OverlayFileSystem::kindOf(std::string_view path) {
  if (const Entry* e = find(path)) return e->kind;
  if (ForwardingFileSystem::FileExists(path)) return Kind::kFile;
  return ForwardingFileSystem::DirectoryExists(path) ? Kind::kFolder : Kind::kAbsent;
}

bool OverlayFileSystem::FileExists(std::string_view path) { return kindOf(path) == Kind::kFile; }
bool OverlayFileSystem::DirectoryExists(std::string_view path) { return kindOf(path) == Kind::kFolder; }

std::string OverlayFileSystem::bytesOf(std::string_view path) {
  const Entry* e = find(path);
  return e && e->bytes ? *e->bytes : ForwardingFileSystem::ReadFile(path);
}

std::string OverlayFileSystem::ReadFile(std::string_view path) {
  const Kind kind = kindOf(path);
  if (kind == Kind::kFolder) throw EFileError(Format(SFIsFolder, {path}));
  if (kind == Kind::kAbsent) throw EFileError(Format(SFOpenError, {path, "No such file or directory"}));
  return bytesOf(path);
}

void OverlayFileSystem::requireWritable(std::string_view path) {
  if (!ForwardingFileSystem::HostPathOf(path)) throw EFileError(Format(RsEFileNotMapped, {path}));
  const Kind kind = kindOf(path);
  if (kind == Kind::kFolder) throw EFileError(Format(SFIsFolder, {path}));
  if (kind == Kind::kFile && (FileGetAttr(path).value_or(0) & faReadOnly)) throw EFileError(Format(SFReadOnly, {path}));
  const std::string folder = ExtractFileDir(ForwardingFileSystem::ExpandFileName(path));
  if (!folder.empty() && !DirectoryExists(folder))
    throw EFileError(Format(SFCreateError, {path, "No such file or directory"}));
}

void OverlayFileSystem::WriteFile(std::string_view path, std::string_view bytes) {
  requireWritable(path);
  Entry& e = entry(path);
  e.kind = Kind::kFile;
  e.bytes = std::string(bytes);
  e.lastWrite = std::chrono::system_clock::now();
}

bool OverlayFileSystem::FileDelete(std::string_view path) {
  if (!FileExists(path)) return false;
  Entry& e = entry(path);
  e = Entry{e.path, Kind::kAbsent};
  return true;
}

bool OverlayFileSystem::FileCopy(std::string_view from, std::string_view to, bool replace) {
  if (keyOf(ExpandFileName(from)) == keyOf(ExpandFileName(to))) return false;
  if (!FileExists(from) || DirectoryExists(to) || (!replace && FileExists(to))) return false;
  try {
    WriteFile(to, bytesOf(from));
  } catch (const EFileError&) {
    return false;
  }
  return true;
}

bool OverlayFileSystem::FileMove(std::string_view from, std::string_view to, bool replace) {
  // Folders are not moved here: nothing that changes a machine moves one.
  if (keyOf(ExpandFileName(from)) == keyOf(ExpandFileName(to))) return replace && kindOf(from) != Kind::kAbsent;
  if (!FileCopy(from, to, replace)) return false;
  const std::optional<std::uint32_t> attributes = FileGetAttr(from);
  FileDelete(from);
  entry(to).attributes = attributes;
  return true;
}

bool OverlayFileSystem::ForceDirectories(std::string_view path) {
  if (!ForwardingFileSystem::HostPathOf(path)) return false;
  const std::string expanded = PathRemoveSeparator(ForwardingFileSystem::ExpandFileName(path));
  const Kind kind = kindOf(expanded);
  if (kind != Kind::kAbsent) return kind == Kind::kFolder;
  const std::string parent = ExtractFileDir(expanded);
  if (!parent.empty() && keyOf(parent) != keyOf(expanded) && !ForceDirectories(parent)) return false;
  entry(expanded) = Entry{expanded, Kind::kFolder};
  return true;
}

bool OverlayFileSystem::DirectoryRemove(std::string_view path) {
  if (!DirectoryExists(path) || !ListFolder(path, "*").empty()) return false;
  Entry& e = entry(path);
  e = Entry{e.path, Kind::kAbsent};
  return true;
}

std::optional<TFileTime> OverlayFileSystem::GetFileLastWrite(std::string_view path) {
  if (const Entry* e = find(path)) {
    if (e->kind == Kind::kAbsent) return std::nullopt;
    if (e->lastWrite) return e->lastWrite;
  }
  return ForwardingFileSystem::GetFileLastWrite(path);
}

std::optional<TFileTime> OverlayFileSystem::GetFileCreation(std::string_view path) {
  const Entry* e = find(path);
  if (!e) return ForwardingFileSystem::GetFileCreation(path);
  const auto inner = ForwardingFileSystem::GetFileCreation(path);
  return e->kind == Kind::kAbsent ? std::nullopt : inner ? inner : GetFileLastWrite(path);
}

std::optional<TFileTime> OverlayFileSystem::GetFileLastAccess(std::string_view path) {
  const Entry* e = find(path);
  if (e && e->kind == Kind::kAbsent) return std::nullopt;
  return e && e->lastWrite ? e->lastWrite : ForwardingFileSystem::GetFileLastAccess(path);
}

bool OverlayFileSystem::SetFileLastWrite(std::string_view path, TFileTime time) {
  if (kindOf(path) == Kind::kAbsent) return false;
  entry(path).lastWrite = time;
  return true;
}

std::optional<std::uint32_t> OverlayFileSystem::FileGetAttr(std::string_view path) {
  const Entry* e = find(path);
  if (!e) return ForwardingFileSystem::FileGetAttr(path);
  if (e->kind == Kind::kAbsent) return std::nullopt;
  if (e->attributes) return e->attributes;
  if (const auto inner = ForwardingFileSystem::FileGetAttr(path); inner && ((*inner & faDirectory) != 0) == (e->kind == Kind::kFolder))
    return inner;
  return e->kind == Kind::kFolder ? faDirectory : faArchive;
}

bool OverlayFileSystem::FileSetAttr(std::string_view path, std::uint32_t attributes) {
  const Kind kind = kindOf(path);
  if (kind == Kind::kAbsent) return false;
  entry(path).attributes = kind == Kind::kFolder ? attributes | faDirectory : attributes & ~std::uint32_t{faDirectory};
  return true;
}

std::vector<TFolderEntry> OverlayFileSystem::ListFolder(std::string_view path, std::string_view pattern) {
  if (!DirectoryExists(path)) return {};
  const std::string expanded = ForwardingFileSystem::ExpandFileName(path);
  std::vector<TFolderEntry> entries;
  if (ForwardingFileSystem::DirectoryExists(expanded)) entries = ForwardingFileSystem::ListFolder(expanded, pattern);
  // The entries just inside this folder that the layer knows: the range of their prefix.
  const std::string prefix = PathAddSeparator(keyOf(expanded));
  for (auto it = entries_.lower_bound(prefix); it != entries_.end() && it->first.starts_with(prefix); ++it) {
    if (it->first.find('\\', prefix.size()) != std::string::npos) continue;
    const Entry& e = it->second;
    const std::string name = ExtractFileName(e.path);
    if (!MatchesWildcard(name, pattern)) continue;
    const auto known = std::find_if(entries.begin(), entries.end(), [&](const TFolderEntry& f) { return AnsiSameText(f.name, name); });
    if (e.kind == Kind::kAbsent) {
      if (known != entries.end()) entries.erase(known);
      continue;
    }
    const std::uint64_t size = e.kind == Kind::kFile ? (e.bytes ? e.bytes->size() : known != entries.end() ? known->size : 0) : 0;
    const TFolderEntry listed{known != entries.end() ? known->name : name, e.kind == Kind::kFolder, size};
    if (known != entries.end()) *known = listed;
    else entries.push_back(listed);
  }
  std::sort(entries.begin(), entries.end(),
            [](const TFolderEntry& a, const TFolderEntry& b) { return AnsiCompareText(a.name, b.name) < 0; });
  return entries;
}

TChangeSet OverlayFileSystem::GetChanges() {
  TChangeSet changes;
  for (const auto& [key, e] : entries_) {
    TFileChange change{e.path, TFileState::Absent(), TFileState::Absent()};
    if (ForwardingFileSystem::FileExists(e.path)) change.before = TFileState::File(ForwardingFileSystem::ReadFile(e.path));
    else if (ForwardingFileSystem::DirectoryExists(e.path)) change.before = TFileState::Folder();
    if (e.kind == Kind::kFile) change.after = TFileState::File(bytesOf(e.path));
    else if (e.kind == Kind::kFolder) change.after = TFileState::Folder();
    if (!change.before.SameAs(change.after)) changes.files.push_back(std::move(change));
  }
  return changes;
}

}  // namespace qel

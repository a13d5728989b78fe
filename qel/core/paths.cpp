#include "qel/core/paths.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "qel/core/text.h"

namespace qel {

bool IsPathDelimiter(char c) { return c == '\\' || c == '/'; }

namespace {

// The last folder separator or drive colon: where the file name starts after.
std::size_t lastDelimiterOrDriveColon(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    const char c = path[i - 1];
    if (IsPathDelimiter(c) || c == ':') return i - 1;
  }
  return std::string_view::npos;
}

// The length of the root: "C:\" or "C:" (3 or 2), "\\server\share\" for UNC paths, "\" (1).
std::size_t rootLength(std::string_view path) {
  if (path.size() >= 2 && CharIsDriveLetter(static_cast<unsigned char>(path[0])) && path[1] == ':')
    return path.size() >= 3 && IsPathDelimiter(path[2]) ? 3 : 2;
  if (PathIsUNC(path)) {
    // Starts behind the two leading separators; each round passes one name and the separator after
    // it, first server, then share. For "\\srv\share\x" the position goes 2, 6, 12, so the root
    // includes the separator after the share; "\\srv\share" ends at 11 without one.
    std::size_t pos = 2;
    for (int parts = 0; parts < 2 && pos < path.size(); ++parts) {
      while (pos < path.size() && !IsPathDelimiter(path[pos])) ++pos;
      if (pos < path.size()) ++pos;
    }
    return pos;
  }
  return !path.empty() && IsPathDelimiter(path[0]) ? 1 : 0;
}

// The segments are views into `path`, whose text must outlive them. The loop runs to size()
// inclusive so that the last name is closed without a separator behind it. Empty segments are left
// out, which is what removes doubled separators.
std::vector<std::string_view> splitSegments(std::string_view path) {
  std::vector<std::string_view> segments;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsPathDelimiter(path[i])) {
      if (i > start) segments.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return segments;
}

}  // namespace

std::string PathAddSeparator(std::string_view path) {
  std::string out(path);
  if (out.empty() || !IsPathDelimiter(out.back())) out += kPathSeparator;
  return out;
}

std::string PathRemoveSeparator(std::string_view path) {
  std::size_t end = path.size();
  while (end > 0 && IsPathDelimiter(path[end - 1])) --end;
  return std::string(path.substr(0, end));
}

// Folds segments on a stack. "..\..\a\..\b" has no root: both leading ".." are kept, "a" is pushed
// and popped again, and "b" gives "..\..\b".
std::string PathCanonicalize(std::string_view path) {
  const std::size_t rootSize = rootLength(path);
  std::string root = StrReplaceChar(path.substr(0, rootSize), '/', kPathSeparator);
  const bool trailing = path.size() > rootSize && IsPathDelimiter(path.back());
  std::vector<std::string_view> kept;
  for (std::string_view segment : splitSegments(path.substr(rootSize))) {
    if (segment == ".") continue;
    if (segment == "..") {
      // A kept ".." must not be popped, or a second ".." would cancel the first and "..\.." would
      // become empty. With a root and nothing left to pop, the ".." is dropped.
      if (!kept.empty() && kept.back() != "..")
        kept.pop_back();
      else if (root.empty())
        kept.push_back(segment);  // a relative path keeps the ".." it cannot fold
      continue;
    }
    kept.push_back(segment);
  }
  std::string out = root;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out += kPathSeparator;
    out += kept[i];
  }
  // When everything folded away, the root already carries its own separator, and a relative path
  // such as "a\..\" must stay empty: adding a separator would turn it into the root "\".
  if (trailing && !kept.empty()) out += kPathSeparator;
  return out;
}

std::string ExtractFileName(std::string_view path) {
  const std::size_t delimiter = lastDelimiterOrDriveColon(path);
  return std::string(delimiter == std::string_view::npos ? path : path.substr(delimiter + 1));
}

std::string ExtractFilePath(std::string_view path) {
  const std::size_t delimiter = lastDelimiterOrDriveColon(path);
  return delimiter == std::string_view::npos ? std::string() : std::string(path.substr(0, delimiter + 1));
}

std::string ExtractFileDir(std::string_view path) {
  const std::size_t delimiter = lastDelimiterOrDriveColon(path);
  if (delimiter == std::string_view::npos) return std::string();
  // A root folder keeps its separator: the folder of "C:\x" is "C:\".
  if (delimiter + 1 <= rootLength(path) && (path[delimiter] == ':' || delimiter + 1 == rootLength(path)))
    return std::string(path.substr(0, delimiter + 1));
  return std::string(path.substr(0, delimiter));
}

std::string ExtractFileDrive(std::string_view path) {
  if (path.size() >= 2 && CharIsDriveLetter(static_cast<unsigned char>(path[0])) && path[1] == ':')
    return std::string(path.substr(0, 2));
  // The root length may include the separator after the share, which is cut off here.
  if (PathIsUNC(path)) return PathRemoveSeparator(path.substr(0, rootLength(path)));
  return std::string();
}

// The dot is sought in the file name alone, so that one in a folder name, as in "C:\My.Dir\noext",
// does not count. A name that begins with its only dot is all extension.
std::string ExtractFileExt(std::string_view path) {
  const std::string name = ExtractFileName(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

// The extension is always the tail of the path, so cutting off its length is enough.
std::string PathRemoveExtension(std::string_view path) {
  const std::string extension = ExtractFileExt(path);
  return std::string(path.substr(0, path.size() - extension.size()));
}

std::string ChangeFileExt(std::string_view path, std::string_view extension) {
  return PathRemoveExtension(path) + std::string(extension);
}

std::string PathExtractFileNameNoExt(std::string_view path) { return PathRemoveExtension(ExtractFileName(path)); }

// The size is tested first, so that index 2 exists. A third separator rules out a UNC path, since
// no server name follows.
bool PathIsUNC(std::string_view path) {
  return path.size() > 2 && IsPathDelimiter(path[0]) && IsPathDelimiter(path[1]) && !IsPathDelimiter(path[2]);
}

bool PathIsAbsolute(std::string_view path) {
  if (PathIsUNC(path)) return true;
  return path.size() >= 3 && CharIsDriveLetter(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
         IsPathDelimiter(path[2]);
}

// Drops the leading folders both paths share, writes ".." for each one left of the origin, then
// the rest of the destination. From "C:\Projects\Pkg" to "C:\Projects\Lib\Win32" one folder is
// common, which gives "..\Lib\Win32".
std::string PathGetRelativePath(std::string_view origin, std::string_view destination) {
  const std::string from = PathCanonicalize(origin);
  const std::string to = PathCanonicalize(destination);
  const std::size_t fromRoot = rootLength(from), toRoot = rootLength(to);
  // An origin without a root gives no fixed point to measure from. The destination is returned as
  // it was passed in, not in canonical form.
  if (fromRoot == 0 || !AnsiSameText(PathRemoveSeparator(from.substr(0, fromRoot)), PathRemoveSeparator(to.substr(0, toRoot))))
    return std::string(destination);
  // These views point into `from` and `to`, which must stay alive and unchanged until the result
  // is built.
  const auto fromParts = splitSegments(std::string_view(from).substr(fromRoot));
  const auto toParts = splitSegments(std::string_view(to).substr(toRoot));
  std::size_t common = 0;
  while (common < fromParts.size() && common < toParts.size() && AnsiSameText(fromParts[common], toParts[common]))
    ++common;
  std::string out;
  const auto append = [&](std::string_view part) {
    if (!out.empty()) out += kPathSeparator;
    out += part;
  };
  for (std::size_t i = common; i < fromParts.size(); ++i) append("..");
  for (std::size_t i = common; i < toParts.size(); ++i) append(toParts[i]);
  if (out.empty()) out = ".";
  // A separator that belongs to the root does not count as trailing: from "C:\a" to "C:\" gives
  // "..".
  if (to.size() > toRoot && IsPathDelimiter(to.back())) out += kPathSeparator;
  return out;
}

bool SamePath(std::string_view a, std::string_view b) {
  return AnsiSameText(PathRemoveSeparator(PathCanonicalize(a)), PathRemoveSeparator(PathCanonicalize(b)));
}

namespace {

// Passes on empty items too: "A;" gives "A" and an empty one, and an empty list gives one empty
// item. The items are views into `list`, so the action must not change that text while the walk
// goes on.
template <typename Action>
void forEachListItem(std::string_view list, Action action) {
  std::size_t begin = 0;
  while (begin <= list.size()) {
    const std::size_t end = std::min(list.find(kPathListSeparator, begin), list.size());
    action(list.substr(begin, end - begin));
    begin = end + 1;
  }
}

// Equal keys mean the same path, which lets a hash set find repeated items without comparing each
// pair.
std::string pathKey(std::string_view path) { return FoldCase(PathRemoveSeparator(PathCanonicalize(path))); }

}  // namespace

// `items` must not be a view into `list`, which grows while `items` is being walked.
void PathListIncludeItems(std::string& list, std::string_view items) {
  std::unordered_set<std::string> present;
  forEachListItem(list, [&](std::string_view item) {
    if (!item.empty()) present.insert(pathKey(item));
  });
  forEachListItem(items, [&](std::string_view item) {
    // The insertion both tests and records the key, so an item repeated within `items` is added
    // only once.
    if (item.empty() || !present.insert(pathKey(item)).second) return;
    if (!list.empty() && list.back() != kPathListSeparator) list += kPathListSeparator;
    list += item;
  });
}

// Empty items are passed over, so they never match an empty path. After a hit the walk goes on,
// but builds no more keys.
bool PathListHasItem(std::string_view list, std::string_view path) {
  const std::string key = pathKey(path);
  bool found = false;
  forEachListItem(list, [&](std::string_view item) { found = found || (!item.empty() && pathKey(item) == key); });
  return found;
}

}  // namespace qel

// What a run changed, or would change, on a machine: registry keys and values and files,
// each with its state before and after. A dry run prints it, the change journal keeps it
// so that the before state can be put back, and undo checks the after state first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qel/platform/registry.h"

namespace qel {

struct TKeyChange {
  TRootKey root = TRootKey::rkCurrentUser;
  std::string key;
  bool existedBefore = false;
  bool existsAfter = false;
};

struct TValueChange {
  TRootKey root = TRootKey::rkCurrentUser;
  std::string key;
  std::string name;
  std::optional<TRegValue> before;  // nothing: the value was not there
  std::optional<TRegValue> after;
};

// A file or folder as it stands at one moment. The bytes of a file are kept where they
// are needed (what undo puts back, what a dry run shows); a digest stands for them where
// only "is it still the same" is asked.
struct TFileState {
  enum class Kind { kAbsent, kFile, kFolder };
  Kind kind = Kind::kAbsent;
  std::optional<std::string> bytes;
  std::uint64_t size = 0;
  std::uint64_t digest = 0;
  // A file's permission bits where the system keeps them, so that undo gives them back.
  std::optional<std::uint32_t> mode;

  static TFileState Absent() { return {}; }
  static TFileState Folder() { return {Kind::kFolder, std::nullopt, 0, 0, std::nullopt}; }
  static TFileState File(std::string bytes, bool keepBytes = true);
  // The same thing: kind, and for files size and digest.
  bool SameAs(const TFileState& other) const;
};

struct TFileChange {
  std::string path;  // the machine's (Windows) path
  TFileState before;
  TFileState after;
  // A program the run started wrote the file; its bytes before were not seen.
  bool writtenByProgram = false;
};

// A digest of bytes (64-bit FNV-1a), for telling whether a file changed since.
std::uint64_t DigestOf(std::string_view bytes);

struct TChangeSet {
  std::vector<TKeyChange> keys;
  std::vector<TValueChange> values;
  std::vector<TFileChange> files;

  bool Empty() const { return keys.empty() && values.empty() && files.empty(); }
  // Adds what a later step of the same run changed: a thing changed twice keeps its first
  // before and its last after, and drops out when the two are the same again.
  void Merge(const TChangeSet& later);
};

// The changes as a person reads them: each key with its values as "name: old -> new"
// (a new or deleted key marked as such), then each file as a unified diff (a binary file,
// a folder and a file a program wrote by a line of their own).
std::string FormatChanges(const TChangeSet& changes);
// One line per thing changed, for a list of them: "KEY (new key)", "KEY: NAME: old -> new",
// "PATH (new)", "folder PATH (deleted)", "PATH (changed), by a program".
std::vector<std::string> DescribeChanges(const TChangeSet& changes);
// A value as FormatChanges shows it: strings quoted, numbers in decimal, "(none)" when absent.
std::string FormatRegValue(const std::optional<TRegValue>& value);

}  // namespace qel

// Putting back what a journal entry (or a run still going) changed, and telling what
// changed since: shared by undo, by the rollback of a failed installation and by the
// uninstall of a suite that its journal entry can take back exactly.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "qel/platform/change_set.h"
#include "qel/platform/file_system.h"
#include "qel/platform/registry.h"
#include "qel/changes/change_journal.h"

namespace qel {

// What differs now from the state the entry's command left, which putting back the
// state before would overwrite: keys, values ("KEY: NAME") and files, by their names.
std::vector<std::string> ChangedSince(Registry& registry, FileSystem& files, const JournalEntry& entry);

// The bytes a file had before, for a state that kept them (by digest).
using BytesBefore = std::function<std::string(const TFileState& before)>;

// Puts the registry and the files back as they were before `changes`: keys and values,
// then folders made again from the top, files put back with their mode (files a program
// rewrote cannot be), files and folders that were not there removed (folders from the bottom, when
// empty). Returns what could not be put back; a folder of `shared` (one that holds other
// installations' folders too, and goes with the last of them) is not named when it stays.
std::vector<std::string> RestoreBefore(Registry& registry, FileSystem& files, const TChangeSet& changes,
                                       const BytesBefore& bytesBefore, const std::vector<std::string>& shared = {});

}  // namespace qel

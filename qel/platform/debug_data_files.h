// The debug-data operations the install workflows call on files: a map file turned into a
// ".tdbg" file beside it, or into data appended to the executable (or package) it
// describes, and the data read back from either. They report failure by their result and
// never raise: a missing or malformed map, or a file that cannot be read or written,
// leaves every file as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "qel/core/debug_data.h"
#include "qel/platform/file_system.h"

namespace qel {

// Writes the debug data of the map into the map's name with the extension ".tdbg".
bool ConvertMapFileToTdbgFile(FileSystem& files, const std::string& mapFileName);

// Appends the debug data of the map to the executable, replacing data inserted before.
// `bugUnit` receives a unit whose line numbers fall outside its code (empty when none),
// `mapSize` the map file's size and `debugSize` the encoded data's size, both in bytes.
// The executable must be a PE image (it starts with "MZ").
bool InsertDebugDataIntoExecutableFile(FileSystem& files, const std::string& executableFileName,
                                       const std::string& mapFileName, std::string& bugUnit,
                                       std::int64_t& mapSize, std::int64_t& debugSize);

// The debug data of a ".tdbg" file or appended to an executable; std::nullopt when the
// file cannot be read or holds no undamaged data.
std::optional<TDebugData> ReadDebugData(FileSystem& files, const std::string& fileName);

// The name of the ".tdbg" file of a map (or executable): its extension replaced.
std::string TdbgFileName(const std::string& fileName);

}  // namespace qel

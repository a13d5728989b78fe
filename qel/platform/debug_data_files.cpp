/*
 * Moves debug data between map files, ".tdbg" files and executables. Both writing operations first
 * encode the map through debugDataOfMapFile and touch their target only once that has succeeded;
 * ReadDebugData accepts either kind of target. Standard exceptions are caught within each
 * operation and become a false or empty result.
 */
#include "qel/platform/debug_data_files.h"

#include "qel/core/map_file.h"
#include "qel/core/paths.h"

namespace qel {

namespace {

// Every PE image, a package or library as much as a program, starts with the DOS header.
constexpr std::string_view kExecutableMagic = "MZ";

struct TMapDebugData {
  std::int64_t mapSize = 0;
  std::string bugUnit;
  std::string bytes;  // encoded
};

// The encoded debug data of a map file; std::nullopt when it cannot be read or is malformed.
std::optional<TMapDebugData> debugDataOfMapFile(FileSystem& files, const std::string& mapFileName) {
  // One handler covers reading, parsing and encoding, so callers cannot tell a missing map from a
  // malformed one.
  try {
    const std::string text = files.ReadFile(mapFileName);
    const TDebugData data = TDebugData::FromMap(TMapFile::Parse(text));
    return TMapDebugData{static_cast<std::int64_t>(text.size()), data.GetBugUnit(), data.Encode()};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

std::string TdbgFileName(const std::string& fileName) { return ChangeFileExt(fileName, ".tdbg"); }

bool ConvertMapFileToTdbgFile(FileSystem& files, const std::string& mapFileName) {
  const std::optional<TMapDebugData> data = debugDataOfMapFile(files, mapFileName);
  if (!data) return false;
  try {
    files.WriteFile(TdbgFileName(mapFileName), data->bytes);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool InsertDebugDataIntoExecutableFile(FileSystem& files, const std::string& executableFileName,
                                       const std::string& mapFileName, std::string& bugUnit,
                                       std::int64_t& mapSize, std::int64_t& debugSize) {
  // Cleared before anything can fail, so a caller that reuses its variables does not see results
  // of an earlier call.
  bugUnit.clear();
  mapSize = 0;
  debugSize = 0;
  const std::optional<TMapDebugData> data = debugDataOfMapFile(files, mapFileName);
  if (!data) return false;
  try {
    const std::string executable = files.ReadFile(executableFileName);
    // Checked before the write, so a file that is no image stays untouched.
    if (!executable.starts_with(kExecutableMagic)) return false;
    files.WriteFile(executableFileName, AppendDebugData(executable, data->bytes));
  } catch (const std::exception&) {
    return false;
  }
  // Set only after the write has succeeded.
  bugUnit = data->bugUnit;
  mapSize = data->mapSize;
  debugSize = static_cast<std::int64_t>(data->bytes.size());
  return true;
}

std::optional<TDebugData> ReadDebugData(FileSystem& files, const std::string& fileName) {
  try {
    const std::string bytes = files.ReadFile(fileName);
    // Without the "MZ" start the whole content is taken as encoded data, as in a ".tdbg" file; an
    // image has to be searched for its appended part.
    if (!bytes.starts_with(kExecutableMagic)) return TDebugData::Decode(bytes);
    const std::optional<std::string_view> appended = FindDebugData(bytes);
    if (!appended) return std::nullopt;
    return TDebugData::Decode(*appended);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace qel

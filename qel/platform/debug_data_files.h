// Debug data made from linker map files, on files of the machine (to be filled in).
#pragma once

#include <cstdint>
#include <string>

#include "qel/platform/file_system.h"

namespace qel {

bool ConvertMapFileToTdbgFile(FileSystem& files, const std::string& mapFileName);
bool InsertDebugDataIntoExecutableFile(FileSystem& files, const std::string& executableFileName,
                                       const std::string& mapFileName, std::string& bugUnit, std::int64_t& mapSize,
                                       std::int64_t& debugSize);

}  // namespace qel

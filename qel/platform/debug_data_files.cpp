#include "qel/platform/debug_data_files.h"

namespace qel {

bool ConvertMapFileToTdbgFile(FileSystem&, const std::string&) { return false; }
bool InsertDebugDataIntoExecutableFile(FileSystem&, const std::string&, const std::string&, std::string& bugUnit,
                                       std::int64_t& mapSize, std::int64_t& debugSize) {
  bugUnit.clear();
  mapSize = debugSize = 0;
  return false;
}

}  // namespace qel

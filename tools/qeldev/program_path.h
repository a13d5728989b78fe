// The file of the running qeldev executable, for the files installed beside it.
#pragma once

#include <filesystem>

namespace qeldev {

// Empty when the system does not say (then only the other places are searched).
std::filesystem::path RunningProgramPath();

}  // namespace qeldev

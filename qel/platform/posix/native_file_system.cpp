// The host's own files as a Windows machine sees them through Wine: "/" is drive Z:.
#include "qel/platform/detail/mapped_file_system.h"
#include "qel/platform/native.h"

namespace qel {

std::unique_ptr<FileSystem> CreateNativeFileSystem() { return std::make_unique<MappedFileSystem>(TDriveTable{{'Z', "/"}}); }

}  // namespace qel

// Without the Win32 loader, module resources come from the portable PE reader.
#include "qel/platform/native.h"

namespace qel {

std::unique_ptr<ModuleResources> CreateNativeModuleResources(FileSystem& fileSystem) {
  return std::make_unique<PEModuleResources>(fileSystem);
}

}  // namespace qel

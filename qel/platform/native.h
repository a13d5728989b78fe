// The backends of the machine the program runs on: on Windows its registry, files,
// processes, environment and shell folders through the Win32 API; elsewhere there is no
// native registry, and asking for one raises EQelPlatformUnavailable.
#pragma once

#include <functional>
#include <memory>

#include "qel/core/errors.h"
#include "qel/platform/environment.h"
#include "qel/platform/file_system.h"
#include "qel/platform/module_resources.h"
#include "qel/platform/processes.h"
#include "qel/platform/registry.h"

namespace qel {

QEL_DECLARE_ERROR(EQelPlatformUnavailable, EQelError);

bool HasNativeRegistry();
std::unique_ptr<Registry> CreateNativeRegistry();
// Windows: the Win32 file system. Elsewhere: the host's files, with drive Z: for "/" as
// Wine maps it.
std::unique_ptr<FileSystem> CreateNativeFileSystem();
// Windows: CreateProcess. Elsewhere: the host's programs (see host_processes.h), Windows
// programs through Wine's default prefix.
std::unique_ptr<Processes> CreateNativeProcesses(FileSystem& fileSystem);
// The processes of a machine whose files are mapped: elsewhere Windows programs run
// through Wine in `winePrefix`; on Windows they run directly.
std::unique_ptr<Processes> CreateMappedProcesses(FileSystem& fileSystem, const std::string& winePrefix);
// The processes of a machine whose drives are host folders that no Wine prefix holds:
// elsewhere Windows programs run through Wine in `runPrefix` (Wine's default when empty),
// and the machine's running programs are those whose executable is a file of its drives;
// on Windows they run directly.
std::unique_ptr<Processes> CreateDriveProcesses(FileSystem& fileSystem, const std::string& runPrefix);
// Windows: the process environment and the shell's folders. Elsewhere: the process
// environment, and no special folders.
std::unique_ptr<Environment> CreateNativeEnvironment();
std::unique_ptr<ShellFolders> CreateNativeShellFolders();
// Windows: LoadLibraryEx and the resource API. Elsewhere: the PE reader.
std::unique_ptr<ModuleResources> CreateNativeModuleResources(FileSystem& fileSystem);
// Windows: MessageBeep with the default sound. Elsewhere: none (an empty function).
std::function<void()> NativeBeep();

}  // namespace qel

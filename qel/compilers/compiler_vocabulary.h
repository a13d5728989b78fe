// What the command-line tools and the project-source readers share: which generation of
// project option files an IDE writes, and the subsystem's exception class.
#pragma once

#include "qel/core/errors.h"

namespace qel {

QEL_DECLARE_ERROR(EQelCompilerUtilsException, EQelError);

// The project option files an IDE writes beside a project: INI ".dof" files (the
// stand-alone IDEs), XML ".bdsproj" files (BDS 1 to 4), MSBuild ".dproj" files (later).
enum class TQelCompilerSettingsFormat { csfDOF, csfBDSProj, csfMsBuild };

}  // namespace qel

// The .NET framework versions installed on a machine, as version=folder lines (the
// folder without trailing backslash), oldest first: the "v..." folders of the Windows
// folder's "Microsoft.NET\Framework", then the ones the caller supplied to the platform
// (Platform::AddClrVersion), so that a machine without a framework can still name one.
#pragma once

#include "qel/core/strings.h"
#include "qel/platform/platform.h"

namespace qel {

class TQelClrHost {
 public:
  static void GetClrVersions(Platform& platform, TStrings& versions);
};

}  // namespace qel

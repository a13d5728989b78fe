// The .NET framework versions installed on a machine, as version=folder lines (the
// folder without trailing backslash), oldest first: the "v..." folders of the Windows
// folder's "Microsoft.NET\Framework". A machine without them gives an empty list, which a
// caller may fill.
#pragma once

#include "qel/core/strings.h"
#include "qel/platform/platform.h"

namespace qel {

class TQelClrHost {
 public:
  static void GetClrVersions(Platform& platform, TStrings& versions);
};

}  // namespace qel

// The kinds of path of an installation that `show` and `paths` print and change: each
// with how to read it (raw and expanded) and how to add and remove folders.
#pragma once

#include <span>
#include <string>

#include "qel/ide/ide_vocabulary.h"

namespace qel {
class TQelBorRADToolInstallation;
}

namespace qeldev {

using RawPath = std::string (*)(qel::TQelBorRADToolInstallation&, qel::TQelBDSPlatform);
using PathChange = bool (*)(qel::TQelBorRADToolInstallation&, const std::string&, qel::TQelBDSPlatform);

// None for the output folders, which are one folder each.
struct PathKind {
  const char* name;
  RawPath raw;
  RawPath expanded;  // as the IDE sees it: evaluated (EnvOptions.proj) and substituted
  PathChange add, remove;
  bool cpp;  // a C++ path, kept by BDS installations with C++Builder
};

std::span<const PathKind> PathKinds();

// Whether the installation keeps that kind of path for the platform: the C++ paths only
// BDS installations with a C++Builder for it.
bool KeepsPathKind(qel::TQelBorRADToolInstallation& ide, const PathKind& kind, qel::TQelBDSPlatform platform);

}  // namespace qeldev

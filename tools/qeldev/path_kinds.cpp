#include "tools/qeldev/path_kinds.h"

#include "qel/ide/bds.h"
#include "qel/ide/ideconfig.h"
#include "qel/ide/installations.h"
#include "tools/qeldev/command.h"

namespace qeldev {

namespace {

using qel::TQelBDSPlatform;
using qel::TQelBorRADToolInstallation;

// The C++ paths are the BDS class's; a stand-alone C++Builder keeps none of them apart.
qel::TQelBDSInstallation& bdsOf(TQelBorRADToolInstallation& ide) {
  auto* bds = dynamic_cast<qel::TQelBDSInstallation*>(&ide);
  if (!bds) throw CommandError(kBadUsage, ide.GetName() + " keeps no C++ paths of its own");
  return *bds;
}

// The output folders as stored: the registry of the stand-alone IDEs, EnvOptions.proj (as
// the expanded folder) of the later BDS releases.
std::string storedOutputFolder(TQelBorRADToolInstallation& ide, TQelBDSPlatform platform, const char* value,
                               std::string (TQelBorRADToolInstallation::*folder)(TQelBDSPlatform)) {
  if (ide.RadToolKind() == qel::TQelBorRADToolKind::brBorlandDevStudio && ide.GetIDEVersionNumber() >= 5)
    return (ide.*folder)(platform);
  return ide.GetConfigData().ReadString("Library", value, "");
}

#define QEL_PATH(get) [](TQelBorRADToolInstallation& ide, TQelBDSPlatform platform) { return get; }
#define QEL_CHANGE(call) [](TQelBorRADToolInstallation& ide, const std::string& path, TQelBDSPlatform platform) { return call; }
const PathKind kPathKindTable[] = {
    {"search", QEL_PATH(ide.GetRawLibrarySearchPath(platform)), QEL_PATH(ide.SubstitutePath(ide.GetLibrarySearchPath(platform))),
     QEL_CHANGE(ide.AddToLibrarySearchPath(path, platform)), QEL_CHANGE(ide.RemoveFromLibrarySearchPath(path, platform)), false},
    {"browsing", QEL_PATH(ide.GetRawLibraryBrowsingPath(platform)),
     QEL_PATH(ide.SubstitutePath(ide.GetLibraryBrowsingPath(platform))),
     QEL_CHANGE(ide.AddToLibraryBrowsingPath(path, platform)), QEL_CHANGE(ide.RemoveFromLibraryBrowsingPath(path, platform)), false},
    {"debugdcu", QEL_PATH(ide.GetRawDebugDCUPath(platform)), QEL_PATH(ide.SubstitutePath(ide.GetDebugDCUPath(platform))), QEL_CHANGE(ide.AddToDebugDCUPath(path, platform)),
     QEL_CHANGE(ide.RemoveFromDebugDCUPath(path, platform)), false},
    {"bpl", QEL_PATH(storedOutputFolder(ide, platform, "Package DPL Output", &TQelBorRADToolInstallation::GetBPLOutputPath)),
     QEL_PATH(ide.GetBPLOutputPath(platform)), nullptr, nullptr, false},
    {"dcp", QEL_PATH(storedOutputFolder(ide, platform, "Package DCP Output", &TQelBorRADToolInstallation::GetDCPOutputPath)),
     QEL_PATH(ide.GetDCPOutputPath(platform)), nullptr, nullptr, false},
    {"cpp-search", QEL_PATH(bdsOf(ide).GetRawCppSearchPath(platform)), QEL_PATH(ide.SubstitutePath(bdsOf(ide).GetCppSearchPath(platform))),
     QEL_CHANGE(bdsOf(ide).AddToCppSearchPath(path, platform)), QEL_CHANGE(bdsOf(ide).RemoveFromCppSearchPath(path, platform)), true},
    {"cpp-browsing", QEL_PATH(bdsOf(ide).GetRawCppBrowsingPath(platform)),
     QEL_PATH(ide.SubstitutePath(bdsOf(ide).GetCppBrowsingPath(platform))),
     QEL_CHANGE(bdsOf(ide).AddToCppBrowsingPath(path, platform)), QEL_CHANGE(bdsOf(ide).RemoveFromCppBrowsingPath(path, platform)),
     true},
    {"cpp-library", QEL_PATH(bdsOf(ide).GetRawCppLibraryPath(platform)),
     QEL_PATH(ide.SubstitutePath(bdsOf(ide).GetCppLibraryPath(platform))),
     QEL_CHANGE(bdsOf(ide).AddToCppLibraryPath(path, platform)), QEL_CHANGE(bdsOf(ide).RemoveFromCppLibraryPath(path, platform)), true},
    {"cpp-include", QEL_PATH(bdsOf(ide).GetRawCppIncludePath(platform)),
     QEL_PATH(ide.SubstitutePath(bdsOf(ide).GetCppIncludePath(platform))),
     QEL_CHANGE(bdsOf(ide).AddToCppIncludePath(path, platform)), QEL_CHANGE(bdsOf(ide).RemoveFromCppIncludePath(path, platform)), true},
};
#undef QEL_PATH
#undef QEL_CHANGE

}  // namespace

std::span<const PathKind> PathKinds() { return kPathKindTable; }

bool KeepsPathKind(TQelBorRADToolInstallation& ide, const PathKind& kind, TQelBDSPlatform platform) {
  if (!kind.cpp) return true;
  if (!dynamic_cast<qel::TQelBDSInstallation*>(&ide)) return false;
  using P = qel::TQelBorPersonality;
  switch (platform) {
    case TQelBDSPlatform::bpWin32: return ide.GetPersonalities().Contains(P::bpBCBuilder32);
    case TQelBDSPlatform::bpWin64: return ide.GetPersonalities().Contains(P::bpBCBuilder64);
    case TQelBDSPlatform::bpOSX32: return false;
    default: return ide.SupportsPlatform(platform) && *qel::CppCompilerExeName(platform);
  }
}

}  // namespace qeldev

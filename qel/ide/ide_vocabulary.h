// The vocabulary of the IDE installations: kinds of IDE, editions, personalities, target
// platforms, form designers, command-line tools, the table of known BDS releases and the
// subsystem's exception class (the personalities and designers come from core, the
// option-file generations with the tools). Ordinals are fixed: sets over these types are bit
// sets and the tables below are indexed by them.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "qel/compilers/compiler_vocabulary.h"
#include "qel/core/errors.h"
#include "qel/core/personalities.h"
#include "qel/core/set.h"

namespace qel {

QEL_DECLARE_ERROR(EQelBorRADException, EQelError);

enum class TQelBorRADToolKind { brDelphi, brCppBuilder, brBorlandDevStudio };
enum class TQelBorRADToolEdition { deSTD, dePRO, deCSS, deARC };
// The first three are the platforms up to release 19; the others came with the releases
// after it (Win64x is C++Builder's Windows 64-bit toolchain of release 23 on).
enum class TQelBDSPlatform {
  bpWin32,
  bpWin64,
  bpOSX32,
  bpWin64x,
  bpOSX64,
  bpOSXARM64,
  bpLinux64,
  bpiOSDevice64,
  bpiOSSimARM64,
  bpAndroid,
  bpAndroid64,
};
enum class TCommandLineTool { clAsm, clBcc32, clBcc64, clDcc32, clDcc64, clDccOSX32, clDccIL, clMake, clProj2Mak };

using TCommandLineTools = Set<TCommandLineTool>;
using TQelBDSPlatforms = Set<TQelBDSPlatform>;

inline constexpr int kCommandLineToolCount = 9;
inline constexpr int kBDSPlatformCount = 11;

// The executable of each command-line tool.
extern const std::array<const char*, kCommandLineToolCount> CommandLineToolExeNames;
// Matched without regard to case against the start of the edition text in the registry.
extern const std::array<const char*, 4> BorRADToolEditionIDs;
extern const std::array<const char*, kPersonalityCount> QelBorPersonalityDescription;
extern const std::array<const char*, 2> QelBorDesignerDescription;
extern const std::array<const char*, 2> QelBorDesignerFormExtension;

// The platform as MSBuild, the registry sections and the library folders name it ("Win32",
// "Linux64").
std::string PlatformName(TQelBDSPlatform platform);
// The platform of that name, letter case ignored; false for a name no platform has.
bool FindBDSPlatform(std::string_view name, TQelBDSPlatform& platform);
// The compilers that build for a platform, in the bin folder: the Delphi compiler (empty for
// Win64x, which is C++Builder's only) and the C++ compiler (empty where only Delphi builds).
// The platforms after OSX32 are known by these files, outside the fixed set of tools.
const char* DelphiCompilerExeName(TQelBDSPlatform platform);
const char* CppCompilerExeName(TQelBDSPlatform platform);

// One known BDS release, by its registry version number.
struct TBDSReleaseInfo {
  const char* ProductName;  // a resource string, empty for the unused row 13
  const char* VersionText;
  float DCCVersion;
  int IDEPackageVersionNumber;
  int PackageVersionNumber;
  const char* CoreIdeNumber;
};

inline constexpr int kBDSReleaseCount = 19;
// Rows 1 to 19; row 13 is empty (no release carries that number).
const TBDSReleaseInfo& BDSReleaseInfo(int bdsVersion);
// The release of that registry version: rows 1 to 19 and the later releases (10.3 to 13:
// 20 to 23 and 37); nullptr for a number no release carries.
const TBDSReleaseInfo* FindBDSRelease(int bdsVersion);

}  // namespace qel

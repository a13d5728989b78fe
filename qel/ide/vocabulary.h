// The vocabulary of the IDE installations: kinds of IDE, editions, personalities, target
// platforms, form designers, command-line tools, the table of known BDS releases and the
// subsystem's exception class (the option-file generations come with the tools). Ordinals are fixed: sets over
// these types are bit sets and the tables below are indexed by them.
#pragma once

#include <array>
#include <string>

#include "qel/compilers/vocabulary.h"
#include "qel/core/errors.h"
#include "qel/core/set.h"

namespace qel {

QEL_DECLARE_ERROR(EQelBorRADException, EQelError);

enum class TQelBorRADToolKind { brDelphi, brCppBuilder, brBorlandDevStudio };
enum class TQelBorRADToolEdition { deSTD, dePRO, deCSS, deARC };
enum class TQelBorPersonality {
  bpDelphi32,
  bpDelphi64,
  bpDelphiOSX32,
  bpBCBuilder32,
  bpBCBuilder64,
  bpDelphiNet32,
  bpDelphiNet64,
  bpCSBuilder32,
  bpCSBuilder64,
  bpVisualBasic32,
  bpVisualBasic64,
  bpDesign,
  bpUnknown,
};
enum class TQelBorDesigner { bdVCL, bdCLX };
enum class TQelBDSPlatform { bpWin32, bpWin64, bpOSX32 };
enum class TCommandLineTool { clAsm, clBcc32, clBcc64, clDcc32, clDcc64, clDccOSX32, clDccIL, clMake, clProj2Mak };

using TQelBorPersonalities = Set<TQelBorPersonality>;
using TQelBorDesigners = Set<TQelBorDesigner>;
using TCommandLineTools = Set<TCommandLineTool>;

inline constexpr int kPersonalityCount = 13;
inline constexpr int kCommandLineToolCount = 9;

// The executable of each command-line tool.
extern const std::array<const char*, kCommandLineToolCount> CommandLineToolExeNames;
// Matched without regard to case against the start of the edition text in the registry.
extern const std::array<const char*, 4> BorRADToolEditionIDs;
extern const std::array<const char*, kPersonalityCount> QelBorPersonalityDescription;
extern const std::array<const char*, 2> QelBorDesignerDescription;
extern const std::array<const char*, 2> QelBorDesignerFormExtension;

// The name of an enumeration value as written in the model ("bpDelphi32"), for listings.
std::string PersonalityName(TQelBorPersonality personality);
std::string PlatformName(TQelBDSPlatform platform);  // "Win32", "Win64", "OSX32"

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

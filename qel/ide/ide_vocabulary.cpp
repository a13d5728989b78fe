#include "qel/ide/ide_vocabulary.h"

#include <iterator>

#include "qel/core/errors.h"
#include "qel/core/format.h"
#include "qel/core/text.h"
#include "qel/resources/core.h"
#include "qel/resources/ide.h"

namespace qel {

const std::array<const char*, kCommandLineToolCount> CommandLineToolExeNames = {
    "tasm32.exe", "bcc32.exe", "bcc64.exe", "dcc32.exe", "dcc64.exe", "dccosx.exe", "dccil.exe", "make.exe", "bpr2mak.exe"};

const std::array<const char*, 4> BorRADToolEditionIDs = {"STD", "PRO", "CSS", "ARC"};

const std::array<const char*, kPersonalityCount> QelBorPersonalityDescription = {
    "32 bit Delphi",      "64 bit Delphi",      "32 bit Delphi for OSX", "32 bit C++Builder", "64 bit C++Builder",
    "32 bit Delphi.net",  "64 bit Delphi.net",  "32 bit C#Builder",      "64 bit C#Builder",  "32 bit Visual Basic",
    "64 bit Visual Basic", "Design",            "Unknown personality"};

const std::array<const char*, 2> QelBorDesignerDescription = {"VCL", "CLX"};
const std::array<const char*, 2> QelBorDesignerFormExtension = {".dfm", ".xfm"};

namespace {

struct PlatformInfo {
  const char* name;
  const char* delphiCompiler;
  const char* cppCompiler;
};
constexpr PlatformInfo kPlatforms[kBDSPlatformCount] = {
    {"Win32", "dcc32.exe", "bcc32.exe"},
    {"Win64", "dcc64.exe", "bcc64.exe"},
    {"OSX32", "dccosx.exe", ""},
    {"Win64x", "", "bcc64x.exe"},
    {"OSX64", "dccosx64.exe", ""},
    {"OSXARM64", "dccosxarm64.exe", ""},
    {"Linux64", "dcclinux64.exe", ""},
    {"iOSDevice64", "dcciosarm64.exe", ""},
    {"iOSSimARM64", "dcciossimarm64.exe", ""},
    {"Android", "dccaarm.exe", ""},
    {"Android64", "dccaarm64.exe", ""},
};

const PlatformInfo& infoOf(TQelBDSPlatform platform) {
  const int ordinal = static_cast<int>(platform);
  if (ordinal < 0 || ordinal >= kBDSPlatformCount) throw EQelBorRADException(RsEPlatformNotValid);
  return kPlatforms[ordinal];
}

}  // namespace

std::string PlatformName(TQelBDSPlatform platform) { return infoOf(platform).name; }
const char* DelphiCompilerExeName(TQelBDSPlatform platform) { return infoOf(platform).delphiCompiler; }
const char* CppCompilerExeName(TQelBDSPlatform platform) { return infoOf(platform).cppCompiler; }

bool FindBDSPlatform(std::string_view name, TQelBDSPlatform& platform) {
  for (int i = 0; i < std::ssize(kPlatforms); ++i) {
    if (!SameText(kPlatforms[i].name, name)) continue;
    platform = static_cast<TQelBDSPlatform>(i);
    return true;
  }
  return false;
}

namespace {

// Note the irregular rows: release 2 has package version 7 but IDE package version 8;
// release 5 keeps package version 10 of release 4; the numbers jump from 12 to 14 between
// releases 6 and 7; row 13 is empty.
constexpr TBDSReleaseInfo kReleases[kBDSReleaseCount] = {
    {RsCSharpName, "1.0", 0, 1, 1, "71"},   {RsDelphiName, "8", 15, 8, 7, "71"},  {RsDelphiName, "2005", 17, 9, 9, "90"},
    {RsBDSName, "2006", 18, 10, 10, "100"}, {RsRSName, "2007", 18.5f, 11, 10, "100"}, {RsRSName, "2009", 20, 12, 12, "120"},
    {RsRSName, "2010", 21, 14, 14, "140"},  {RsRSName, "XE", 22, 15, 15, "150"},  {RsRSName, "XE2", 23, 16, 16, "160"},
    {RsRSName, "XE3", 24, 17, 17, "170"},   {RsRSName, "XE4", 25, 18, 18, "180"}, {RsRSName, "XE5", 26, 19, 19, "190"},
    {"", "", 0, 0, 0, ""},                  {RsRSName, "XE6", 27, 20, 20, "200"}, {RsRSName, "XE7", 28, 21, 21, "210"},
    {RsRSName, "XE8", 29, 22, 22, "220"},   {RsRSName, "10", 30, 23, 23, "230"},  {RsRSName, "10.1", 31, 24, 24, "240"},
    {RsRSName, "10.2", 32, 25, 25, "250"},
};

}  // namespace

const TBDSReleaseInfo& BDSReleaseInfo(int bdsVersion) {
  if (bdsVersion < 1 || bdsVersion > kBDSReleaseCount) throw ERangeError(SRangeError);
  return kReleases[bdsVersion - 1];
}

namespace {

// The releases after 10.2, by registry version: no release uses 24 to 36.
struct LaterRelease {
  int bdsVersion;
  TBDSReleaseInfo info;
};
constexpr LaterRelease kLaterReleases[] = {
    {20, {RsRSName, "10.3", 33, 26, 26, "260"}}, {21, {RsRSName, "10.4", 34, 27, 27, "270"}},
    {22, {RsRSName, "11", 35, 28, 28, "280"}},   {23, {RsRSName, "12", 36, 29, 29, "290"}},
    {37, {RsRSName, "13", 37, 37, 37, "370"}},
};

}  // namespace

const TBDSReleaseInfo* FindBDSRelease(int bdsVersion) {
  if (bdsVersion >= 1 && bdsVersion <= kBDSReleaseCount) {
    const TBDSReleaseInfo& release = kReleases[bdsVersion - 1];
    return *release.ProductName ? &release : nullptr;
  }
  for (const LaterRelease& release : kLaterReleases)
    if (release.bdsVersion == bdsVersion) return &release.info;
  return nullptr;
}

}  // namespace qel

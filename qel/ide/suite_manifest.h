// Component-suite manifests: a vendor's JSON description of a suite of run-time and
// design-time packages (one set per IDE release), its source and library folders and the
// releases it supports; and the plan for one installation, a plain list of what to build,
// for which platforms, and which folders to add, that a command prints or carries out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "qel/ide/ide_vocabulary.h"

namespace qel {

class TQelBorRADToolInstallation;

QEL_DECLARE_ERROR(EQelSuiteManifestError, EQelError);

// Releases named by version code: one code ("d7") or a range of codes of one letter prefix
// with both ends included ("d7" to "d29"; an open end reaches every release on that side).
struct TSuiteReleaseRange {
  std::string Prefix;  // "d", "c", "cs", lower case
  int From = 0;
  int To = 0;
};

class TSuiteReleases {
 public:
  void Add(const TSuiteReleaseRange& range) { FRanges.push_back(range); }
  bool GetEmpty() const { return FRanges.empty(); }
  // Whether the version code ("d29", letter case ignored) lies in one of the ranges.
  bool Contains(std::string_view versionCode) const;

 private:
  std::vector<TSuiteReleaseRange> FRanges;
};

// A package's source file for some releases: a pattern with placeholders.
struct TSuiteSourceChoice {
  TSuiteReleases Releases;  // empty: every release
  std::string Pattern;
};

struct TSuitePackage {
  std::string Name;
  std::vector<TSuiteSourceChoice> Sources;  // the first whose releases hold the release is used
  bool DesignTime = false;
  TQelBDSPlatforms Platforms;  // the platforms it may be built for
  TSuiteReleases Releases;     // empty: every release of the suite
  int Line = 0;                // where the package starts in the manifest
};

struct TSuiteManifest {
  std::string FileName;  // as given to the parser; relative folders are taken from its folder
  std::string Name;
  std::string Version;
  TSuiteReleases Releases;
  std::vector<std::string> SourceFolders;   // patterns, for the browsing path
  std::vector<std::string> LibraryFolders;  // patterns, for the search path
  std::vector<TSuitePackage> Packages;      // in build order

  bool SupportsRelease(std::string_view versionCode) const { return Releases.Contains(versionCode); }
};

// The values of the placeholders of folder and source patterns.
struct TSuitePlaceholders {
  std::string Code;      // {code}: the version code, "d7", "d29"
  std::string Suffix;    // {suffix}: the package suffix, "70", "290"
  std::string Platform;  // {platform}: "Win32", "Linux64"
  std::string Config;    // {config}: "Release", "Debug"
  std::string Version;   // {version}: the suite's version
};

// Replaces each placeholder of `pattern` by its value; "{{" and "}}" stand for braces.
// False, with the offending text in `unknown`, for another name or a lone brace.
bool ExpandSuitePattern(std::string_view pattern, const TSuitePlaceholders& values, std::string& result,
                        std::string& unknown);

// Reads a manifest; EQelSuiteManifestError naming the file, the line and the key for
// malformed JSON, unknown or duplicate keys, missing or mistyped values, unknown
// placeholders, platform names and version codes.
TSuiteManifest ParseSuiteManifest(std::string_view text, const std::string& fileName);

// One build of a package: for a platform, from a source file (placeholders expanded, an
// absolute Windows path).
struct TSuitePackageBuild {
  TQelBDSPlatform Platform = TQelBDSPlatform::bpWin32;
  std::string SourceFile;
};

struct TSuitePackagePlan {
  std::string Name;
  bool DesignTime = false;
  std::vector<TSuitePackageBuild> Builds;  // in platform order; empty when no platform applies
};

// The folders to add to one platform's library paths.
struct TSuiteFolderPlan {
  TQelBDSPlatform Platform = TQelBDSPlatform::bpWin32;
  std::vector<std::string> BrowsingPath;
  std::vector<std::string> SearchPath;
};

struct TSuitePlan {
  std::string SuiteName;
  std::string SuiteVersion;
  std::string VersionCode;  // of the installation
  std::string Config;
  std::vector<TSuitePackagePlan> Packages;  // those that apply to the release, in build order
  std::vector<TSuiteFolderPlan> Folders;    // one per platform some build is for, in platform order
};

// The plan for one installation: run-time packages are built for each of `platforms` that
// the package lists and the installation supports; design-time ones for the IDE's own
// platforms (Win32, and Win64 where the installation has the 64-bit IDE) that the package
// lists. EQelSuiteManifestError when the suite does not support the release or a package
// that applies has no source for it.
TSuitePlan PlanSuite(const TSuiteManifest& manifest, const TQelBorRADToolInstallation& installation,
                     TQelBDSPlatforms platforms, const std::string& config);

}  // namespace qel

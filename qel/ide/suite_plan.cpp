// The plan of a suite for one installation: the packages of its release with their source
// files and platforms, and the folders for each platform a package is built for.
#include "qel/core/format.h"
#include "qel/core/paths.h"
#include "qel/ide/installations.h"
#include "qel/ide/suite_manifest.h"
#include "qel/resources/ide.h"

namespace qel {

namespace {

// Relative patterns name places in the suite, below the manifest's folder.
std::string resolvePattern(const TSuiteManifest& manifest, const std::string& pattern, const TSuitePlaceholders& values) {
  // Expansion comes before the test for an absolute path, so the decision is made on the final
  // text. With the manifest C:\Suite\suite.json, Lib\{code} becomes C:\Suite\Lib\d29 for d29.
  std::string expanded;
  std::string unknown;
  ExpandSuitePattern(pattern, values, expanded, unknown);  // the reader refused unknown placeholders
  if (!PathIsAbsolute(expanded)) expanded = ExtractFilePath(manifest.FileName) + expanded;
  return PathCanonicalize(expanded);
}

std::vector<std::string> resolvePatterns(const TSuiteManifest& manifest, const std::vector<std::string>& patterns,
                                         const TSuitePlaceholders& values) {
  std::vector<std::string> paths;
  for (const std::string& pattern : patterns) paths.push_back(resolvePattern(manifest, pattern, values));
  return paths;
}

// The platforms a design-time package loads in: those of the IDE executables there are.
TQelBDSPlatforms idePlatforms(const TQelBorRADToolInstallation& installation) {
  // Win32 is included without a check; Win64 depends on a 64-bit IDE executable being known for
  // the installation.
  TQelBDSPlatforms platforms{TQelBDSPlatform::bpWin32};
  if (!installation.GetIde64ExeFileName().empty()) platforms.Include(TQelBDSPlatform::bpWin64);
  return platforms;
}

// The first choice that fits wins, and one without releases fits every version, so a general
// choice placed before a specific one hides it. The result points into the package and is nullptr
// when nothing fits.
const TSuiteSourceChoice* sourceFor(const TSuitePackage& package, const std::string& versionCode) {
  for (const TSuiteSourceChoice& choice : package.Sources)
    if (choice.Releases.GetEmpty() || choice.Releases.Contains(versionCode)) return &choice;
  return nullptr;
}

// Plans once for one installation. The values common to all platforms are set in the constructor;
// valuesFor adds the platform to a copy when a path is resolved.
class SuitePlanner {
 public:
  SuitePlanner(const TSuiteManifest& manifest, const TQelBorRADToolInstallation& installation, TQelBDSPlatforms platforms,
               const std::string& config)
      : FManifest(manifest), FInstallation(installation), FChosen(platforms), FIdePlatforms(idePlatforms(installation)) {
    FValues.Code = installation.GetIDEVersionNumberStr();
    FValues.Suffix = installation.GetPackageVersionNumberStr();
    FValues.Config = config;
    FValues.Version = manifest.Version;
  }

  TSuitePlan plan() {
    // Checked before any package, so an unsupported release gives this error and not one about a
    // missing source.
    if (!FManifest.SupportsRelease(FValues.Code))
      throw EQelSuiteManifestError(Format(RsESuiteReleaseNotSupported, {FManifest.FileName, FManifest.Name, FValues.Code}));
    TSuitePlan plan{FManifest.Name, FManifest.Version, FValues.Code, FValues.Config, {}, {}};
    // Collects the platforms that really get a build, over all packages. Folders are planned from
    // this set afterwards, once per platform however many packages share it.
    TQelBDSPlatforms built;
    for (const TSuitePackage& package : FManifest.Packages)
      if (package.Releases.GetEmpty() || package.Releases.Contains(FValues.Code)) plan.Packages.push_back(packagePlan(package, built));
    for (const TQelBDSPlatform platform : built) plan.Folders.push_back(folderPlan(platform));
    return plan;
  }

 private:
  TSuitePackagePlan packagePlan(const TSuitePackage& package, TQelBDSPlatforms& built) {
    const TSuiteSourceChoice* source = sourceFor(package, FValues.Code);
    // Comes before the platforms are looked at, so a package that applies to the release needs a
    // source even if it would end up with no builds.
    if (!source)
      throw EQelSuiteManifestError(Format(RsESuiteNoSource, {FManifest.FileName, package.Line, package.Name, FValues.Code}));
    TSuitePackagePlan result{package.Name, package.DesignTime, {}};
    // A design-time package ignores the caller's choice and follows the IDE: with Linux64 chosen
    // and a 32-bit IDE only, it is still built for Win32 if it lists that platform.
    const TQelBDSPlatforms wanted = package.Platforms * (package.DesignTime ? FIdePlatforms : FChosen);
    for (const TQelBDSPlatform platform : wanted) {
      // An unsupported platform is skipped without an error, so a package may come back with an
      // empty list of builds.
      if (!FInstallation.SupportsPlatform(platform)) continue;
      result.Builds.push_back({platform, resolvePattern(FManifest, source->Pattern, valuesFor(platform))});
      built.Include(platform);
    }
    return result;
  }

  TSuiteFolderPlan folderPlan(TQelBDSPlatform platform) {
    const TSuitePlaceholders values = valuesFor(platform);
    return TSuiteFolderPlan{platform, resolvePatterns(FManifest, FManifest.SourceFolders, values),
                            resolvePatterns(FManifest, FManifest.LibraryFolders, values)};
  }

  TSuitePlaceholders valuesFor(TQelBDSPlatform platform) const {
    // Works on a copy, so that no platform name carries over from one call to the next.
    TSuitePlaceholders values = FValues;
    values.Platform = PlatformName(platform);
    return values;
  }

  // The manifest and the installation are held by reference and must outlive the planner;
  // PlanSuite uses it within a single expression.
  const TSuiteManifest& FManifest;
  const TQelBorRADToolInstallation& FInstallation;
  TQelBDSPlatforms FChosen;
  TQelBDSPlatforms FIdePlatforms;
  TSuitePlaceholders FValues;
};

}  // namespace

TSuitePlan PlanSuite(const TSuiteManifest& manifest, const TQelBorRADToolInstallation& installation,
                     TQelBDSPlatforms platforms, const std::string& config) {
  return SuitePlanner(manifest, installation, platforms, config).plan();
}

}  // namespace qel

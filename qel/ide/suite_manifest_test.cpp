/*
 * Checks suite manifests from their text through to a finished plan. Tables of cases drive the
 * first tests: bad manifests with the start of the error each must give, release ranges, and
 * placeholder patterns. The last test joins the steps: it parses the sample suite's manifest,
 * reads the installations from a copied registry and compares what PlanSuite returns, rendered as
 * short texts, with an expected row per case. The sample manifest is named under C:\Suite although
 * its bytes come from the host's disk, so the planned paths don't depend on where the tests run.
 */
#include "qel/ide/suite_manifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "qel/core/fileio.h"
#include "qel/core/paths.h"
#include "qel/ide/installations.h"
#include "tests/support/test_support.h"

namespace qel {
namespace {

// A manifest with one placeholder-free package around the given members of the top level.
std::string manifestWith(const std::string& members) {
  return "{\n\"name\": \"S\",\n\"version\": \"2.1\",\n" + members + "\n}";
}

struct ErrorCase {
  const char* text;
  const char* message;  // the message after the file name
};

const ErrorCase kErrorCases[] = {
    {"{\n\"name\": \"S\",\n  \"version\" 1}", "s.json, line 3: malformed JSON: "},
    {"{\"name\": \"S\",\n\"version\": \"1\",\n\"releases\": \"d7\",\n\"packages\": [],\n\"colour\": 1}",
     "s.json, line 5: unknown key \"colour\""},
    {"{\"name\": \"S\",\n\"version\": \"1\",\n\"releases\": \"d7\",\n\"packages\": [\n{\"name\": \"P\", \"source\": \"p.dpk\",\n"
     "\"design\": true}]}",
     "s.json, line 6: unknown key \"packages[0].design\""},
    {"{\"name\": \"S\",\n\"name\": \"T\"}", "s.json, line 2: key \"name\" is given twice"},
    {"{\"name\": \"S\",\n\"version\": \"1\",\n\"packages\": []}", "s.json, line 1: key \"releases\" is missing"},
    {"{\"name\": \"S\",\n\"version\": 1}", "s.json, line 2: key \"version\" takes a string"},
    {"{\"name\": \"S\",\n\"version\": \"1\",\n\"releases\": {\"from\": \"d7\",\n\"to\": \"c6\"}}",
     "s.json, line 4: key \"releases\": d7 to c6 is no range of releases"},
    {"{\"name\": \"S\",\n\"version\": \"1\",\n\"releases\": [\"d7\", \"seven\"]}",
     "s.json, line 3: key \"releases[1]\": \"seven\" is not a version code"},
    {"{\"name\": \"S\",\n\"version\": \"1\",\n\"releases\": \"d7\",\n\"folders\": {\"library\": [\n\"Lib\\\\{cod}\"]}}",
     "s.json, line 5: key \"folders.library\": unknown placeholder or lone brace \"{cod}\""},
    {"{\"name\": \"S\",\n\"version\": \"1\",\n\"releases\": \"d7\",\n\"packages\": [{\"name\": \"P\", \"source\": \"p.dpk\",\n"
     "\"platforms\": [\"Win32\", \"Win23\"]}]}",
     "s.json, line 5: key \"packages[0].platforms\": no platform is named \"Win23\""},
    {"{\"name\": \"S\",\n\"version\": \"1\",\n\"releases\": \"d7\",\n\"packages\": [{\"name\": \"P\", \"source\": \"p.dpk\",\n"
     "\"designtime\": true, \"platforms\": [\"Linux64\"]}]}",
     "s.json, line 5: key \"packages[0].platforms\": a design-time package is built for Win32 and Win64 only"},
    {"{\"name\": \"S\",\n\"version\": \"1\",\n\"releases\": \"d7\",\n\"packages\": [{\"name\": \"P\",\n\"source\": [\n"
     "{\"file\": \"p.dpk\"}]}]}",
     "s.json, line 6: key \"packages[0].source[0].releases\" is missing"},
    {"{\"name\": \"S\",\n\"version\": \"1\",\n\"releases\": \"d7\",\n\"packages\": [{\"name\": \"P\",\n\"source\": []}]}",
     "s.json, line 5: key \"packages[0].source\" takes a pattern or a non-empty list"},
    {"{\"name\":\n[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[", "s.json, line 2: malformed JSON: lists and objects nested deeper than 16 levels"},
};

// An accepted manifest adds a failure and the loop goes on to the next case. An exception of
// another type is not caught here and ends the test as failed.
TEST(SuiteManifest, RefusesBadManifestsNamingLineAndKey) {
  for (const ErrorCase& c : kErrorCases) {
    try {
      ParseSuiteManifest(c.text, "s.json");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const EQelSuiteManifestError& error) {
      // Searching backwards from position 0 can match only at the very start, so this is a prefix
      // test. It leaves open what follows "malformed JSON: ", the detail that is not pinned.
      EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
    }
  }
}

struct ReleaseCase {
  // JSON text of the value with its own quotes or braces, pasted as it is after the key.
  const char* releases;
  const char* code;
  bool contained;
};

// Both ends belong to a range, and numbers count rather than text: d25 lies within d7 to d29
// although "d25" sorts before "d7" as a string. The letter counts too, so d7 does not contain c7,
// but its case does not: D16 matches d16.
const ReleaseCase kReleaseCases[] = {
    {"\"d7\"", "d7", true},
    {"\"D7\"", "d7", true},
    {"\"d7\"", "c7", false},
    {"{\"from\": \"d7\", \"to\": \"d29\"}", "d25", true},
    {"{\"from\": \"d7\", \"to\": \"d29\"}", "d37", false},
    {"{\"from\": \"d7\", \"to\": \"d29\"}", "d6", false},
    {"{\"from\": \"d16\"}", "d37", true},
    {"{\"from\": \"d16\"}", "c6", false},
    {"{\"to\": \"d11\"}", "d7", true},
    {"[\"c6\", {\"from\": \"d11\", \"to\": \"d16\"}]", "c6", true},
    {"[\"c6\", {\"from\": \"d11\", \"to\": \"d16\"}]", "d7", false},
    {"[\"c6\", {\"from\": \"d11\", \"to\": \"d16\"}]", "D16", true},
};

TEST(SuiteManifest, ReleaseRanges) {
  for (const ReleaseCase& c : kReleaseCases) {
    const TSuiteManifest manifest =
        ParseSuiteManifest(manifestWith(std::string("\"releases\": ") + c.releases + ", \"packages\": []"), "s.json");
    EXPECT_EQ(manifest.SupportsRelease(c.code), c.contained) << c.releases << " " << c.code;
  }
}

struct PatternCase {
  const char* pattern;
  const char* expanded;  // nullptr: refused
};

// Doubled braces stand for one literal brace, so {{GUID}} gives {GUID} and is not looked up as a
// placeholder. Names are matched with their letter case, which is why {Code} is refused while
// {code} becomes d29.
const PatternCase kPatternCases[] = {
    {"Lib\\{code}\\{platform}\\{config}", "Lib\\d29\\Linux64\\Debug"},
    {"P{suffix}-{version}.dpk", "P290-2.1.dpk"},
    {"{{GUID}}", "{GUID}"},
    {"{Code}", nullptr},
    {"a{code", nullptr},
    {"a}b", nullptr},
};

TEST(SuiteManifest, ExpandsPlaceholders) {
  // Filled by position, so the order must follow the fields of the struct: code, suffix, platform,
  // configuration, version.
  const TSuitePlaceholders values{"d29", "290", "Linux64", "Debug", "2.1"};
  for (const PatternCase& c : kPatternCases) {
    std::string result;
    std::string unknown;
    EXPECT_EQ(ExpandSuitePattern(c.pattern, values, result, unknown), c.expanded != nullptr) << c.pattern;
    // A refused pattern has no expected text, and a null pointer must not reach the string
    // comparison.
    if (c.expanded) {
      EXPECT_EQ(result, c.expanded) << c.pattern;
    }
  }
}

// The plan of the sample suite for the installations of the sample machine, with the
// platforms chosen (nullptr: all): "package@platforms" per package, then the search path
// folders per platform.
struct SamplePlanCase {
  const char* code;
  // One whole platform name or nullptr; a list such as "Win32,Win64" would equal no name and
  // choose nothing.
  const char* platforms;
  const char* packages;
  const char* searchPath;
};

// The choice of platforms limits the run-time package only. With Win64 chosen for d7, QelSuiteR is
// listed without a build, while the design-time QelSuiteD is still built for Win32 and so brings
// in the Win32 folders.
const SamplePlanCase kSamplePlans[] = {
    {"d7", nullptr, "QelSuiteR@Win32 QelSuiteD@Win32:D7", "Win32=Lib\\d7\\Win32\\Release"},
    {"d11", nullptr, "QelSuiteR@Win32 QelSuiteD@Win32:BDS", "Win32=Lib\\d11\\Win32\\Release"},
    {"d16", nullptr, "QelSuiteR@Win32,Win64 QelSuiteD@Win32:BDS", "Win32=Lib\\d16\\Win32\\Release Win64=Lib\\d16\\Win64\\Release"},
    {"d25", nullptr, "QelSuiteR@Win32,Win64 QelSuiteD@Win32:BDS", "Win32=Lib\\d25\\Win32\\Release Win64=Lib\\d25\\Win64\\Release"},
    {"d29", nullptr, "QelSuiteR@Win32,Win64,Linux64 QelSuiteD@Win32:BDS",
     "Win32=Lib\\d29\\Win32\\Release Win64=Lib\\d29\\Win64\\Release Linux64=Lib\\d29\\Linux64\\Release"},
    {"d37", nullptr, "QelSuiteR@Win32,Win64 QelSuiteD@Win32,Win64:BDS",
     "Win32=Lib\\d37\\Win32\\Release Win64=Lib\\d37\\Win64\\Release"},
    {"d29", "Linux64", "QelSuiteR@Linux64 QelSuiteD@Win32:BDS", "Win32=Lib\\d29\\Win32\\Release Linux64=Lib\\d29\\Linux64\\Release"},
    {"d7", "Win64", "QelSuiteR QelSuiteD@Win32:D7", "Win32=Lib\\d7\\Win32\\Release"},
};

// A null name includes every platform; a name that no platform has gives an empty set.
TQelBDSPlatforms chosenPlatforms(const char* names) {
  TQelBDSPlatforms platforms;
  for (int ordinal = 0; ordinal < kBDSPlatformCount; ++ordinal)
    if (const auto platform = static_cast<TQelBDSPlatform>(ordinal); !names || PlatformName(platform) == names)
      platforms.Include(platform);
  return platforms;
}

// The closing separator matters: file names are appended directly, and describeSearchPath cuts off
// exactly this many characters.
const std::string kSuiteFolder = "C:\\Suite\\";

// The name is written even when a package has no builds, so an empty plan for a package shows up
// in the comparison.
std::string describePackages(const TSuitePlan& plan) {
  std::string text;
  for (const TSuitePackagePlan& package : plan.Packages) {
    text += (text.empty() ? "" : " ") + package.Name;
    for (std::size_t i = 0; i < package.Builds.size(); ++i)
      text += (i == 0 ? "@" : ",") + PlatformName(package.Builds[i].Platform);
    // For a design-time package the folder of its first source file is added, which shows the
    // source choice that won: a file in the folder D7 gives ":D7". The check for builds comes
    // first because front() needs an element.
    if (package.DesignTime && !package.Builds.empty())
      text += ":" + ExtractFileName(ExtractFileDir(package.Builds.front().SourceFile));
  }
  return text;
}

std::string describeSearchPath(const TSuitePlan& plan) {
  std::string text;
  for (const TSuiteFolderPlan& folders : plan.Folders) {
    // The browsing path is the same for each platform, so it is checked here and kept out of the
    // text.
    EXPECT_EQ(folders.BrowsingPath, std::vector<std::string>{kSuiteFolder + "Source"});
    for (const std::string& folder : folders.SearchPath)
      text += (text.empty() ? "" : " ") + PlatformName(folders.Platform) + "=" + folder.substr(kSuiteFolder.size());
  }
  return text;
}

TEST(SuiteManifest, PlansTheSampleSuiteForEachSampleInstallation) {
  const std::filesystem::path demo = std::filesystem::path(QEL_FIXTURES_DIR) / ".." / ".." / "examples" / "demo-machine";
  const TSuiteManifest manifest = ParseSuiteManifest(ReadFileBytes(HostPathText(demo / "suite" / "suite.json")),
                                                     kSuiteFolder + "suite.json");
  // A copy of the registry, so that nothing the reading does reaches the sample machine.
  testing::TempFolder folder;
  std::filesystem::copy_file(demo / "registry.reg", folder.Path() / "registry.reg");
  // Drive C of the machine is a folder of the sample, so paths in the registry such as those of
  // the tools resolve on any host.
  auto machine = CreateRegFileMachine(HostPathText(folder.Path() / "registry.reg"), {{'C', HostPathText(demo / "drive_c")}});
  TQelBorRADToolInstallations installations(*machine);

  // The pointers refer to elements of the installations object, which has to stay alive and
  // unchanged while the map is used.
  std::map<std::string, const TQelBorRADToolInstallation*> byCode;
  for (int i = 0; i < installations.GetCount(); ++i) byCode[installations[i].GetIDEVersionNumberStr()] = &installations[i];
  for (const SamplePlanCase& c : kSamplePlans) {
    // Checked before the lookup below, because operator[] would insert a null pointer for an
    // unknown code and the test would dereference it.
    ASSERT_TRUE(byCode.count(c.code)) << c.code;
    const TSuitePlan plan = PlanSuite(manifest, *byCode[c.code], chosenPlatforms(c.platforms), "Release");
    EXPECT_EQ(describePackages(plan), c.packages) << c.code;
    EXPECT_EQ(describeSearchPath(plan), c.searchPath) << c.code;
  }
  // C++Builder 6 is not a release of the suite.
  ASSERT_TRUE(byCode.count("c6"));
  EXPECT_THROW(PlanSuite(manifest, *byCode["c6"], chosenPlatforms(nullptr), "Release"), EQelSuiteManifestError);
  // A package that applies to a release needs a source for it.
  const TSuiteManifest d7Only = ParseSuiteManifest(
      manifestWith("\"releases\": {\"from\": \"d7\"},\n\"packages\": [{\"name\": \"P\",\n"
                   "\"source\": [{\"releases\": \"d7\", \"file\": \"{code}\\\\P{suffix}.dpk\"}]}]"),
      "C:\\S\\s.json");
  // The relative pattern is expanded and then placed below the manifest's folder: {code} gives d7
  // and {suffix} gives 70, hence C:\S\d7\P70.dpk.
  EXPECT_EQ(PlanSuite(d7Only, *byCode["d7"], chosenPlatforms(nullptr), "Release").Packages.at(0).Builds.at(0).SourceFile,
            "C:\\S\\d7\\P70.dpk");
  try {
    PlanSuite(d7Only, *byCode["d29"], chosenPlatforms(nullptr), "Release");
    ADD_FAILURE() << "planned P for d29";
  } catch (const EQelSuiteManifestError& error) {
    EXPECT_STREQ(error.what(), "C:\\S\\s.json, line 5: package P has no source for d29");
  }
}

}  // namespace
}  // namespace qel

// The .dproj and other MSBuild files of the shared corpus, evaluated as the Delphi
// compiler wrapper evaluates them: the IDE's own target files are not on this machine, so
// imports of files that do not exist are skipped.
#include <gtest/gtest.h>

#include "qel/core/fileio.h"
#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/msbuild/parser.h"
#include "tests/support/msbuild_fixtures.h"

namespace qel {
namespace {

// Builds a new parser for one project file under one platform and configuration. Platform and
// Config go in as global properties after Init and before Parse, so they are already set when the
// project is evaluated.
std::unique_ptr<TQelMsBuildParser> evaluate(testing::MsBuildMachine& machine, const std::string& fileName,
                                            const std::string& platform, const std::string& config) {
  auto parser = std::make_unique<TQelMsBuildParser>(fileName, std::vector<std::string>{}, machine.GetPlatform());
  parser->Init();
  parser->GetProperties().GetGlobalProperties().SetValue("Platform", platform);
  parser->GetProperties().GetGlobalProperties().SetValue("Config", config);
  // The handler gets the import's name by reference and empties it when the machine has no such
  // file. It stays in the returned parser and holds machine by reference, so the machine must
  // outlive the parser.
  parser->SetOnImport([&machine](TQelMsBuildParser&, std::string& name, TQelSimpleXML*&, bool&) {
    if (!machine.machine->GetFileSystem().FileExists(name)) name.clear();
  });
  parser->Parse();
  return parser;
}

// Each project file is evaluated four times, two platforms by two configurations. An MSBuild error
// is recorded with the file name and the loops go on, so one run reports every failing
// combination.
TEST(MsBuildCorpus, EveryProjectFileParses) {
  QEL_REQUIRE_OR_SKIP(!testing::CorpusDir().empty(), "the corpus");
  testing::MsBuildMachine machine;
  int parsed = 0;
  for (const char* folder : {"dproj", "envoptions", "groupproj"}) {
    for (const std::string& fileName : testing::CorpusFiles(folder)) {
      const std::string extension = LowerCase(ExtractFileExt(fileName));
      if (extension == ".bpg" || extension == ".bdsgroup") continue;  // other formats, not MSBuild
      for (const char* platform : {"Win32", "Win64"}) {
        for (const char* config : {"Debug", "Release"}) {
          try {
            evaluate(machine, fileName, platform, config);
          } catch (const EQelMsBuildError& e) {
            ADD_FAILURE() << fileName << ": " << e.what();
          }
        }
      }
      // Counts files, not evaluations: a file adds 1 even when some of its four runs failed.
      ++parsed;
    }
  }
  // Without this lower bound the test would pass on corpus folders that hold no files.
  EXPECT_GT(parsed, 25);
}

// One expected property value. The rows of the included table fill the fields by position, so
// their order must not change; file is relative to the corpus folder dproj.
struct ValueCase {
  const char* file;
  const char* platform;
  const char* config;
  const char* property;
  const char* value;
};

TEST(MsBuildCorpus, OptionValuesFollowPlatformAndConfiguration) {
  QEL_REQUIRE_OR_SKIP(!testing::CorpusDir().empty(), "the corpus");
  testing::MsBuildMachine machine;
  const ValueCase kCases[] = {
#include "tests/msbuild_corpus_values.inc"
#include "tests/support/test_support.h"
  };
  for (const ValueCase& c : kCases) {
    auto parser = evaluate(machine, testing::CorpusDir() + "/dproj/" + c.file, c.platform, c.config);
    EXPECT_EQ(parser->GetPropertyValue(c.property), c.value) << c.file << " " << c.platform << " " << c.config << " " << c.property;
  }
}

}  // namespace
}  // namespace qel

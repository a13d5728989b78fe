// The preprocessor over real Pascal code: every .pp, .pas and .inc file of the RTL of
// Debian's fpc-source. With unterminated strings ignored and nothing else, each file comes
// back unchanged (a blank first line apart); with errors raised, a file may fail only with
// "String not terminated" at a line that holds a quote; with defines and includes on, no file
// crashes or ends in an error other than the preprocessor's own. Outcomes are counted and
// printed. Skips when fpc-source is not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <regex>

#include "qel/core/fileio.h"
#include "qel/core/textfile.h"
#include "qel/platform/file_system.h"
#include "qel/platform/native.h"
#include "qel/preprocessor/parser.h"
#include "qel/preprocessor/state_fixture_test.h"
#include "tests/support/test_support.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using qel::testing::WithoutBlankFirstLine;

struct Source {
  fs::path path;
  std::string text;
};

std::vector<Source> RtlSources(const fs::path& rtl) {
  std::vector<Source> sources;
  for (const auto& entry : fs::recursive_directory_iterator(rtl)) {
    const std::string extension = entry.path().extension().string();
    if (entry.is_regular_file() && (extension == ".pp" || extension == ".pas" || extension == ".inc"))
      sources.push_back({entry.path(), DecodeText(ReadFileBytes(entry.path().string()))});
  }
  std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.path < b.path; });
  return sources;
}

fs::path RtlFolder() {
  std::error_code error;
  if (!fs::is_directory("/usr/share/fpcsrc", error)) return {};
  for (const auto& version : fs::directory_iterator("/usr/share/fpcsrc"))
    if (fs::is_directory(version.path() / "rtl")) return version.path() / "rtl";
  return {};
}

std::string Preprocess(const std::string& text, TPppState& state) {
  TNoxParser parser(text, state);
  return parser.Parse();
}

class FpcRtl : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const fs::path rtl = RtlFolder();
    if (!rtl.empty()) sources_ = new std::vector<Source>(RtlSources(rtl));
  }
  static void TearDownTestSuite() {
    delete sources_;
    sources_ = nullptr;
  }
  void SetUp() override {
    QEL_REQUIRE_OR_SKIP(sources_, "fpc-source");
  }
  static std::vector<Source>* sources_;
  std::unique_ptr<FileSystem> files_ = CreateNativeFileSystem();
};
std::vector<Source>* FpcRtl::sources_ = nullptr;

TEST_F(FpcRtl, EveryFileComesBackUnchanged) {
  int unchanged = 0;
  for (const Source& source : *sources_) {
    TPppState state(*files_);
    state.SetOptions({TPppOption::poIgnoreUnterminatedStrings});
    const std::string expected = WithoutBlankFirstLine(source.text);
    const std::string out = Preprocess(source.text, state);
    EXPECT_EQ(out, expected) << source.path;
    unchanged += out == expected;
  }
  std::cout << sources_->size() << " files, " << unchanged << " unchanged\n";
}

TEST_F(FpcRtl, OnlyUnterminatedStringsFail) {
  const std::regex notTerminated(R"(\((\d+)\): String not terminated)");
  int passed = 0, failed = 0;
  for (const Source& source : *sources_) {
    TPppState state(*files_);
    try {
      EXPECT_EQ(Preprocess(source.text, state), WithoutBlankFirstLine(source.text)) << source.path;
      ++passed;
    } catch (const ENoxLexerError& e) {
      std::cmatch match;
      ASSERT_TRUE(std::regex_match(e.what(), match, notTerminated)) << source.path << ": " << e.what();
      // The line the lexer names holds a quote.
      std::size_t start = 0;
      for (int line = std::stoi(match[1]); line > 1 && start != std::string::npos; --line) {
        start = source.text.find('\n', start);
        if (start != std::string::npos) ++start;
      }
      ASSERT_NE(start, std::string::npos) << source.path;
      const std::string line = source.text.substr(start, source.text.find('\n', start) - start);
      EXPECT_NE(line.find('\''), std::string::npos) << source.path << ": " << e.what() << ": " << line;
      ++failed;
    }
  }
  std::cout << passed << " files pass, " << failed << " stop at an unterminated string\n";
}

TEST_F(FpcRtl, DefinesAndIncludesEndCleanly) {
  const fs::path rtl = RtlFolder();
  std::map<std::string, int> outcomes;
  const std::regex lineNumber(R"(^\(\d+\): )");
  const std::regex fileName(R"(File not found: .*)");
  // (as a directive of its own line: one inside a "//" comment is comment text)
  const std::regex undecided(R"(^\s*\{\$IFN?DEF\s+FPC\s*\})", std::regex::icase | std::regex::multiline);
  std::vector<std::string> undecidedFiles;
  for (const Source& source : *sources_) {
    TPppState state(*files_);
    state.SetOptions({TPppOption::poProcessDefines, TPppOption::poProcessIncludes});
    for (const char* symbol : {"FPC", "CPU64", "CPUX86_64", "CPUAMD64", "LINUX", "UNIX", "ENDIAN_LITTLE"})
      state.Define(symbol);
    for (const char* symbol : {"WINDOWS", "MSWINDOWS", "WIN32", "WIN64", "WINCE", "DARWIN", "CPUI386", "CPUARM"})
      state.Undef(symbol);
    for (const fs::path& folder : {source.path.parent_path(), rtl / "inc", rtl / "unix", rtl / "linux",
                                   rtl / "x86_64", rtl / "objpas", rtl / "linux" / "x86_64"})
      state.AddToSearchPath(folder.string());
    try {
      // FPC is defined, so every condition on it is decided and none may be left over.
      const std::string output = Preprocess(source.text, state);
      ++outcomes["processed"];
      if (std::regex_search(output, undecided)) undecidedFiles.push_back(source.path.string());
    } catch (const ENoxLexerError& e) {
      // The kind of error, without its line or file name.
      ++outcomes[std::regex_replace(std::regex_replace(e.what(), lineNumber, ""), fileName, "File not found")];
    } catch (const EPppNestingError& e) {
      ++outcomes[e.what()];
    }
  }
  for (const auto& [outcome, count] : outcomes) std::cout << count << " " << outcome << "\n";
  // 1496 of the 1587 files of fpc-source 3.2.2 go through; the others stop at include files
  // of other targets. A drop below 94 % means the preprocessor stopped understanding them.
  EXPECT_GE(outcomes["processed"] * 100, static_cast<int>(sources_->size()) * 94) << outcomes["processed"];
  EXPECT_EQ(undecidedFiles, std::vector<std::string>{});
  for (const auto& [outcome, count] : outcomes)
    EXPECT_TRUE(outcome == "processed" || outcome == "String not terminated" || outcome == "Unterminated string" ||
                outcome == "$ENDIF expected" || outcome == "File not found")
        << outcome;
}

// With {$IF} conditions on, every condition closes where it belongs: no condition the
// evaluator cannot read, no "$ENDIF expected" in a file that passes without the option (one
// file lacks an {$ENDIF} of its own), and no file that ends early but did so without the
// option too (include files closing blocks that another file opens, and directives in
// comments that Free Pascal nests), and then no earlier.
TEST_F(FpcRtl, IfConditionsCloseWhereTheyBelong) {
  std::map<std::string, int> outcomes;
  const std::regex lineNumber(R"(^\(\d+\): )");
  const std::regex condition(R"(^Invalid \$IF condition.*)");
  std::map<std::string, int> endedEarly[2];  // by option off, on: the file and the line it ended at
  int withIf = 0;
  for (const Source& source : *sources_) {
    withIf += std::regex_search(source.text, std::regex(R"(\{\$(IF|ELSEIF)\s)", std::regex::icase));
    bool failsWithout = false;
    for (const bool ifOn : {false, true}) {
      TPppState state(*files_);
      TPppOptions options{TPppOption::poProcessDefines};
      if (ifOn) options.Include(TPppOption::poProcessIfConditions);
      state.SetOptions(options);
      for (const char* symbol : {"FPC", "CPU64", "CPUX86_64", "LINUX", "UNIX"}) state.Define(symbol);
      for (const char* symbol : {"WINDOWS", "MSWINDOWS", "WIN32", "WIN64", "DARWIN", "CPUI386"}) state.Undef(symbol);
      const std::string kind = ifOn ? "on: " : "off: ";
      try {
        TNoxParser parser(source.text, state);
        parser.Parse();
        ++outcomes[kind + "processed"];
        if (parser.GetLexer().CurrTok() != TNoxToken::ptEof) endedEarly[ifOn][source.path.string()] = parser.GetLexer().CurrLine();
      } catch (const ENoxLexerError& e) {
        ++outcomes[kind + std::regex_replace(std::regex_replace(e.what(), lineNumber, ""), condition, "Invalid $IF condition")];
        const bool conditionError = std::string(e.what()).find("$IF condition") != std::string::npos;
        if (ifOn && (conditionError || !failsWithout)) ADD_FAILURE() << source.path << ": " << e.what();
        failsWithout = true;
      }
    }
  }
  for (const auto& [outcome, count] : outcomes) std::cout << count << " " << outcome << "\n";
  std::cout << withIf << " files with {$IF} or {$ELSEIF}; " << endedEarly[0].size() << " end early without the option, "
            << endedEarly[1].size() << " with it\n";
  EXPECT_GT(withIf, 100);
  EXPECT_GT(outcomes["off: $ENDIF expected"], 0);  // what the option mends
  for (const auto& [file, line] : endedEarly[1]) {
    ASSERT_TRUE(endedEarly[0].count(file)) << file << " ends early at line " << line << " only with the option";
    EXPECT_GE(line, endedEarly[0][file]) << file;
  }
}

}  // namespace
}  // namespace qel

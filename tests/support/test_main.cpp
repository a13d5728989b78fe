// The main of every test program: GoogleTest's, with three changes. A program none of whose
// cases ran (all skipped, for a missing corpus, say) exits with 77, which CTest shows as
// skipped instead of passed. Under CI, where everything a test needs is installed, a
// skipped case fails the program instead, named. Off Windows the default machine is the
// Wine prefix named by WINEPREFIX, else ~/.wine: the tests get an empty prefix of their
// own, so that a developer's installed IDEs cannot change what they see.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>

#include "tests/support/running_in_ci.h"

namespace {

// Lists the skipped cases on standard error; returns how many there were.
int ReportSkippedCases(const ::testing::UnitTest& tests) {
  int skipped = 0;
  for (int suite = 0; suite < tests.total_test_suite_count(); ++suite) {
    const ::testing::TestSuite& cases = *tests.GetTestSuite(suite);
    for (int index = 0; index < cases.total_test_count(); ++index) {
      const ::testing::TestInfo& info = *cases.GetTestInfo(index);
      if (!info.result()->Skipped()) continue;
      std::cerr << "skipped under CI: " << info.test_suite_name() << '.' << info.name() << '\n';
      ++skipped;
    }
  }
  return skipped;
}

// The program's exit status from GoogleTest's and the counts of the cases.
int ExitStatus(int status, const ::testing::UnitTest& tests) {
  if (status != 0) return status;
  if (tests.skipped_test_count() == 0) return 0;
  if (qel::testing::RunningInCI()) return ReportSkippedCases(tests) > 0 ? 1 : 0;
  return tests.successful_test_count() == 0 ? 77 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
#ifndef _WIN32
  std::random_device random;
  const std::filesystem::path prefix = std::filesystem::temp_directory_path() / ("qel-test-prefix-" + std::to_string(random()));
  std::filesystem::create_directories(prefix);
  ::setenv("WINEPREFIX", prefix.c_str(), 1);
#endif
  const int status = RUN_ALL_TESTS();
#ifndef _WIN32
  std::error_code ignored;
  std::filesystem::remove_all(prefix, ignored);
#endif
  return ExitStatus(status, *::testing::UnitTest::GetInstance());
}

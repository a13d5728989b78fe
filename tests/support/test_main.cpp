// The main of every test program: GoogleTest's, with two changes. A program none of whose
// cases ran (all skipped, for a missing corpus, say) exits with 77, which CTest shows as
// skipped instead of passed. Off Windows the default machine is the Wine prefix named by
// WINEPREFIX, else ~/.wine: the tests get an empty prefix of their own, so that a
// developer's installed IDEs cannot change what they see.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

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
  const ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
  if (status == 0 && tests.successful_test_count() == 0 && tests.skipped_test_count() > 0) return 77;
  return status;
}

// The main of every test program: GoogleTest's, except that a program none of whose cases
// ran (all skipped, for a missing corpus, say) exits with 77, which CTest shows as skipped
// instead of passed.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  const ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
  if (status == 0 && tests.successful_test_count() == 0 && tests.skipped_test_count() > 0) return 77;
  return status;
}

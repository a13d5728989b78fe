// Whether the tests run under CI, and the one way a test that lacks a tool or file skips:
// under CI every tool a test needs is installed (scripts/install-deps.sh), so a missing one
// is a failure that names it, not a skip.
#pragma once

#include <cstdlib>
#include <string_view>

namespace qel::testing {

// The environment variable CI is set, and neither "0" nor "false".
inline bool RunningInCI() {
  const char* ci = std::getenv("CI");
  return ci && *ci && std::string_view(ci) != "0" && std::string_view(ci) != "false";
}

}  // namespace qel::testing

// Skips the test when `available` is false, naming `what`; under CI that fails instead.
#define QEL_REQUIRE_OR_SKIP(available, what)                                        \
  do {                                                                               \
    if (!(available)) {                                                              \
      if (::qel::testing::RunningInCI()) FAIL() << what << " is missing (CI is set)"; \
      GTEST_SKIP() << what << " is absent";                                          \
    }                                                                                \
  } while (false)

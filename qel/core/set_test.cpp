/*
 * Checks membership, set algebra, ordinal order and mask conversion on one small enumeration.
 */
#include "qel/core/set.h"

#include <gtest/gtest.h>

#include <vector>

namespace qel {
namespace {

// Last lies beyond the 64 ordinals of a mask, so iteration must cross a long gap to reach it.
enum class Color { Red, Green, Blue, Last = 200 };

TEST(Set, MembershipAlgebraAndOrder) {
  Set<Color> s{Color::Blue, Color::Red};
  EXPECT_TRUE(s.Contains(Color::Red));
  EXPECT_FALSE(s.Contains(Color::Green));
  EXPECT_EQ(s.Count(), 2u);
  s.Include(Color::Last).Exclude(Color::Red);
  std::vector<Color> members(s.begin(), s.end());
  EXPECT_EQ(members, (std::vector<Color>{Color::Blue, Color::Last}));
  const Set<Color> all = Set<Color>::Range(Color::Red, Color::Blue);
  EXPECT_EQ(all - Set<Color>{Color::Green}, (Set<Color>{Color::Red, Color::Blue}));
  EXPECT_EQ((all * s), Set<Color>{Color::Blue});
  EXPECT_TRUE(Set<Color>{Color::Green} <= all);
  // Last is in s but not in all, so s is no subset.
  EXPECT_FALSE(s <= all);
  EXPECT_TRUE(Set<Color>().Empty());
  EXPECT_EQ(Set<Color>::FromMask(5), (Set<Color>{Color::Red, Color::Blue}));
  EXPECT_EQ((Set<Color>{Color::Green}).ToMask(), 2u);
}

}  // namespace
}  // namespace qel

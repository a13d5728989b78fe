#include "qel/core/personalities.h"

#include <gtest/gtest.h>

#include <utility>

namespace qel {
namespace {

TEST(Personalities, CountCoversTheEnumeration) {
  EXPECT_EQ(static_cast<int>(TQelBorPersonality::bpUnknown) + 1, kPersonalityCount);
}

TEST(Personalities, NamesFollowTheOrdinals) {
  const std::pair<TQelBorPersonality, const char*> cases[] = {
      {TQelBorPersonality::bpDelphi32, "bpDelphi32"},
      {TQelBorPersonality::bpBCBuilder32, "bpBCBuilder32"},
      {TQelBorPersonality::bpCSBuilder64, "bpCSBuilder64"},
      {TQelBorPersonality::bpDesign, "bpDesign"},
      {TQelBorPersonality::bpUnknown, "bpUnknown"},
  };
  for (const auto& [personality, name] : cases) EXPECT_EQ(PersonalityName(personality), name);
}

}  // namespace
}  // namespace qel

#include "qel/core/maybe_owned.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

// Counts its own destruction, so that a test sees who freed it and how often.
struct Counted {
  explicit Counted(int& destroyed) : destroyed_(destroyed) {}
  ~Counted() { ++destroyed_; }
  int& destroyed_;
};

TEST(MaybeOwned, FreesOnlyWhatItOwns) {
  int destroyed = 0;
  Counted borrowed(destroyed);
  {
    MaybeOwned<Counted> holder(borrowed);
    EXPECT_EQ(holder.get(), &borrowed);
    EXPECT_FALSE(holder.Owns());
  }
  EXPECT_EQ(destroyed, 0);
  {
    MaybeOwned<Counted> holder(new Counted(destroyed), true);
    EXPECT_TRUE(holder.Owns());
    EXPECT_EQ(&holder->destroyed_, &destroyed);
  }
  EXPECT_EQ(destroyed, 1);
  { MaybeOwned<Counted> holder(&borrowed, false); }
  EXPECT_EQ(destroyed, 1);

  MaybeOwned<Counted> holder(std::make_unique<Counted>(destroyed));
  holder.reset();
  EXPECT_EQ(destroyed, 2);
  EXPECT_FALSE(holder);
  EXPECT_FALSE(holder.Owns());
}

TEST(MaybeOwned, MovesAndReleasesOwnership) {
  int destroyed = 0;
  MaybeOwned<Counted> first(std::make_unique<Counted>(destroyed));
  Counted* object = first.get();
  MaybeOwned<Counted> second(std::move(first));
  EXPECT_FALSE(first);  // a moved-from holder holds nothing, not a second view of the object
  EXPECT_EQ(second.get(), object);
  EXPECT_TRUE(second.Owns());

  MaybeOwned<Counted> third;
  third = std::move(second);
  EXPECT_FALSE(second);
  EXPECT_EQ(destroyed, 0);

  const std::unique_ptr<Counted> taken(third.release());
  EXPECT_EQ(taken.get(), object);
  EXPECT_FALSE(third);
  third.reset();
  EXPECT_EQ(destroyed, 0);  // released: the holder no longer frees it
}

}  // namespace
}  // namespace qel

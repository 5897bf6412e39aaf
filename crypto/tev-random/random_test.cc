/*
 * Checks bounded draws, vectors and plain fills, mostly against scripted bytes so that results and
 * byte counts are exact. The guards replace the process-wide source until their scope ends, and
 * tests without a guard use the real one. Bounded draws take four bytes per attempt, so consumed()
 * shows how often a value was redrawn.
 */
#include "crypto/tev-random/random.h"

#include <gtest/gtest.h>

#include <set>

#include "crypto/tev-random/testing/scripted_source.h"

namespace tev_random {
namespace {

using testing::ScopedFailingSource;
using testing::ScopedScriptedSource;
using testing::u32_script;

// The bound is checked before any draw, so no scripted source is needed.
TEST(RandomU32N, BoundsBelowTwoFail) {
  EXPECT_FALSE(random_u32_n(0).has_value());
  EXPECT_FALSE(random_u32_n(1).has_value());
}

TEST(RandomU32N, RejectsDrawsAboveTheBoundAfterMasking) {
  // n = 6: mask 7; 7 and 6 are redrawn, 5 is kept.
  ScopedScriptedSource source(u32_script({7, 6, 5}));
  auto v = random_u32_n(6);
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(*v, 5u);
  // Three attempts of four bytes each.
  EXPECT_EQ(source.consumed(), 12u);
}

struct MaskCase {
  std::uint32_t n;
  std::uint32_t raw;       // the 32-bit value the source yields
  std::uint32_t expected;  // the draw, when the first attempt is kept
};

TEST(RandomU32N, KeepsOnlyTheMaskedBits) {
  const MaskCase cases[] = {
      {2, 0xFFFFFFFF, 1},                    // mask 1, never redraws
      {2, 0xFFFFFFFE, 0},
      {6, 0x12345604, 4},                    // mask 7
      {256, 0xABCDEF12, 0x12},               // a power of two never redraws
      {0x80000001, 0x80000000, 0x80000000},  // mask 0xFFFFFFFF, m = 0x80000000
      {0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFE},
  };
  for (const MaskCase& c : cases) {
    // A new guard per case rewinds the script, so consumed() counts this case alone; 4 means that
    // the first attempt was kept.
    ScopedScriptedSource source(u32_script({c.raw}));
    auto v = random_u32_n(c.n);
    ASSERT_TRUE(v.has_value()) << c.n;
    EXPECT_EQ(*v, c.expected) << c.n;
    EXPECT_EQ(source.consumed(), 4u) << c.n;
  }
}

// Here the mask is 0xFFFFFFFF and the largest allowed result 0xFFFFFFFE, so masking cannot bring
// 0xFFFFFFFF into range and it is refused twice before 3 is kept.
TEST(RandomU32N, LargestBoundRedrawsItsOwnValue) {
  ScopedScriptedSource source(u32_script({0xFFFFFFFF, 0xFFFFFFFF, 3}));
  auto v = random_u32_n(0xFFFFFFFF);
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(*v, 3u);
  EXPECT_EQ(source.consumed(), 12u);
}

TEST(RandomU32N, ReadsLittleEndian) {
  ScopedScriptedSource source({0x01, 0x02, 0x03, 0x04});
  // The scripted value 0x04030201 fits under this mask, so the result shows the byte order
  // unchanged.
  auto v = random_u32_n(0x80000000);  // mask 0x7FFFFFFF
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(*v, 0x04030201u);
}

TEST(RandomU32N, SourceFailureFails) {
  ScopedFailingSource failing;
  EXPECT_FALSE(random_u32_n(10).has_value());
}

TEST(RandomU32N, ExhaustedScriptDuringRedrawFails) {
  // 7 is above 5 and is refused; the second attempt then finds no bytes left and must report
  // failure rather than loop.
  ScopedScriptedSource source(u32_script({7}));
  EXPECT_FALSE(random_u32_n(6).has_value());
}

TEST(RandomU32N, OsSourceStaysInRange) {
  std::set<std::uint32_t> seen;
  // Of 200 fair draws, the chance that one of the two values never appears is 2 to the power -199.
  for (int i = 0; i < 200; ++i) {
    auto v = random_u32_n(2);
    ASSERT_TRUE(v.has_value());
    ASSERT_LT(*v, 2u);
    seen.insert(*v);
  }
  EXPECT_EQ(seen.size(), 2u);
}

TEST(RandomVec, LengthsAndFailure) {
  auto empty = random_vec(0);
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
  auto a = random_vec(32);
  auto b = random_vec(32);
  ASSERT_TRUE(a.has_value() && b.has_value());
  EXPECT_EQ(a->size(), 32u);
  // Two honest 32-byte draws are equal with a chance of 2 to the power -256.
  EXPECT_NE(*a, *b);
  // Installed only now, since the vectors above need the real source.
  ScopedFailingSource failing;
  EXPECT_FALSE(random_vec(1).has_value());
}

TEST(RandomFill, FillsWholeBufferFromSource) {
  ScopedScriptedSource source({1, 2, 3});
  std::uint8_t buf[3] = {0, 0, 0};
  ASSERT_TRUE(random_fill(buf).has_value());
  EXPECT_EQ(buf[0], 1);
  EXPECT_EQ(buf[2], 3);
  // The first fill used up the script, so this one has nothing to take.
  EXPECT_FALSE(random_fill(buf).has_value());
}

}  // namespace
}  // namespace tev_random

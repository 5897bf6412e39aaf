/*
 * Tests the clock in two ways: with a fixed time set through the test hook, to check rounding and
 * times before the epoch, and against the system clock.
 */
#include "foundation/tev-now/now.h"

#include <gtest/gtest.h>

namespace tev_now {
namespace {

using std::chrono::nanoseconds;

class SetClock : public ::testing::Test {
 protected:
  // Static because Clock is a plain function pointer and can't carry a fixture object. Tests set
  // the time by writing here.
  static inline nanoseconds fixed_{0};
  static SystemTime fixed() { return SystemTime(fixed_); }
  void SetUp() override { previous_ = set_clock_for_testing(&fixed); }
  // Puts back the earlier clock, so that later tests in the process don't see the fixed time.
  void TearDown() override { set_clock_for_testing(previous_); }
  Clock previous_ = nullptr;
};

TEST_F(SetClock, SecondsCutTheFractionAndStopAtTheEpoch) {
  struct Case {
    std::int64_t ns;
    std::int64_t seconds;
  };
  const Case cases[] = {
      {0, 0},
      {999'999'999, 0},
      {1'000'000'000, 1},
      {1'700'000'000'999'999'999, 1'700'000'000},
      {-1, 0},                       // just before 1970
      {-86'400'000'000'000, 0},      // a day before
      {-1'500'000'000, 0},
  };
  for (const auto& c : cases) {
    fixed_ = nanoseconds(c.ns);
    EXPECT_EQ(now().time_since_epoch().count(), c.ns);
    EXPECT_EQ(now_in_seconds_signed(), c.seconds) << c.ns;
    EXPECT_EQ(now_in_seconds(), static_cast<std::uint64_t>(c.seconds)) << c.ns;
  }
}

TEST(Now, FollowsTheRealTimeClock) {
  const auto before = std::chrono::system_clock::now();
  const SystemTime t = now();
  const auto after = std::chrono::system_clock::now();
  // The reading must fall between two readings of the system clock taken around it.
  EXPECT_LE(before, t);
  EXPECT_LE(t, after);
  const std::int64_t s = now_in_seconds_signed();
  EXPECT_GT(s, 1'600'000'000);  // after September 2020
  // s is read after `after`, so crossing a second boundary can put it one ahead.
  EXPECT_LE(s - std::chrono::duration_cast<std::chrono::seconds>(after.time_since_epoch()).count(), 1);
}

}  // namespace
}  // namespace tev_now

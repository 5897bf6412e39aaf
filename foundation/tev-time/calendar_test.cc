/*
 * Checks the calendar arithmetic against the C library and against fixed dates. One test strides
 * across the supported range, another walks day by day from 1899 to 2101, and the rest pin leap
 * years, month lengths and the rounding of negative values.
 */
#include "foundation/tev-time/calendar.h"

#include <gtest/gtest.h>
#include <time.h>

namespace tev_time {
namespace {

// The C library's UTC conversion is the oracle for the day arithmetic.
CivilDateTime gmtime_fields(std::int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm out {};
  // A function that returns a value can't use the ASSERT macros, so this is an EXPECT.
  EXPECT_NE(gmtime_r(&t, &out), nullptr);
  // tm_year counts from 1900 and tm_mon from 0.
  return CivilDateTime{{out.tm_year + 1900LL, static_cast<std::uint8_t>(out.tm_mon + 1),
                        static_cast<std::uint8_t>(out.tm_mday)},
                       static_cast<std::uint8_t>(out.tm_hour), static_cast<std::uint8_t>(out.tm_min),
                       static_cast<std::uint8_t>(out.tm_sec)};
}

TEST(Calendar, AgreesWithTheCLibraryAcrossTheSupportedRange) {
  // A step prime to 7, 365 and 400 years reaches every kind of day.
  for (std::int64_t s = kMinSupportedSeconds; s <= kMaxSupportedSeconds; s += 86400LL * 997 + 3607) {
    const CivilDateTime expected = gmtime_fields(s);
    ASSERT_EQ(civil_from_seconds(s), expected) << s;
    ASSERT_EQ(seconds_from_civil(expected.date.year, expected.date.month, expected.date.day, expected.hour,
                                 expected.minute, expected.second),
              s);
  }
}

TEST(Calendar, EveryDayAroundTheEpochAndLeapDaysRoundTrips) {
  // The span holds 1900 and 2100, which are not leap years, and 2000, which is.
  for (std::int64_t day = days_from_civil(1899, 1, 1); day <= days_from_civil(2101, 1, 1); ++day) {
    const CivilDate date = civil_from_days(day);
    ASSERT_EQ(days_from_civil(date.year, date.month, date.day), day);
    ASSERT_EQ(date, gmtime_fields(day * kSecondsPerDay).date);
  }
}

TEST(Calendar, LeapYearsAndMonthLengths) {
  EXPECT_TRUE(is_leap_year(2024));
  EXPECT_TRUE(is_leap_year(2000));
  EXPECT_TRUE(is_leap_year(0));
  EXPECT_FALSE(is_leap_year(1900));
  EXPECT_FALSE(is_leap_year(2023));
  EXPECT_EQ(days_in_month(2024, 2), 29);
  EXPECT_EQ(days_in_month(1900, 2), 28);
  EXPECT_EQ(days_in_month(2024, 4), 30);
  EXPECT_EQ(days_in_month(2024, 12), 31);
  EXPECT_EQ(days_in_month(2024, 0), 0);
  EXPECT_EQ(days_in_month(2024, 13), 0);
}

TEST(Calendar, NegativeSecondsSplitTowardMinusInfinity) {
  // Truncating division would give day 0 and a time of -1; flooring gives day -1 and second 86399,
  // which is 23:59:59.
  EXPECT_EQ(civil_from_seconds(-1), (CivilDateTime{{1969, 12, 31}, 23, 59, 59}));
  EXPECT_EQ(floor_div(-1, 86400), -1);
  EXPECT_EQ(floor_mod(-1, 86400), 86399);
  EXPECT_EQ(days_from_civil(1970, 1, 1), 0);
  // Year 0 exists in this calendar and directly follows year -1.
  EXPECT_EQ(days_from_civil(-1, 12, 31), days_from_civil(0, 1, 1) - 1);
}

}  // namespace
}  // namespace tev_time

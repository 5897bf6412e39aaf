/*
 * Checks how calendar dates are built, stored, read back and formatted. Results are mostly
 * compared as ISO text, with "none" for a missing date, so one table can hold both accepted and
 * refused values. Reading that depends on a time zone is checked in child processes, each started
 * with its own TZ, while the two fixtures near the end replace the source of local offsets and
 * reset it in TearDown.
 */
#include "foundation/tev-time/day_month_year.h"

#include <gtest/gtest.h>

#include <atomic>

#include "foundation/tev-log/testing/log_capture.h"
#include "foundation/tev-time/child_test_util.h"
#include "foundation/tev-time/date_time.h"

namespace tev_time {
namespace {

// Runs both builder steps and folds a refusal by either one into a single nullopt, so a table need
// not say which step refused the date.
std::optional<DayMonthYear> date(std::uint16_t year, std::uint8_t month, std::uint8_t day) {
  auto builder = MonthDayBuilder(year).month(month);
  if (!builder) return std::nullopt;
  return builder->day(day);
}

// For dates that have to exist. A refused date is recorded as a failure and replaced by
// 1970-01-01, since a function that returns a value cannot use the ASSERT macros; the calling test
// then goes on.
DayMonthYear must(std::uint16_t year, std::uint8_t month, std::uint8_t day) {
  auto d = date(year, month, day);
  EXPECT_TRUE(d.has_value()) << year << "-" << int(month) << "-" << int(day);
  return d.value_or(*date(1970, 1, 1));
}

std::string text(const std::optional<DayMonthYear>& d) {
  if (!d) return "none";
  return d->format(tev_date_fmt::iso_fmt());
}

// Unix seconds of a UTC date and time (years may be negative).
std::int64_t utc(std::int64_t y, unsigned mo, unsigned d, unsigned h, unsigned mi, unsigned s) {
  return seconds_from_civil(y, mo, d, h, mi, s);
}

TEST(DayMonthYearBuild, MonthsAndDaysThatExist) {
  EXPECT_FALSE(MonthDayBuilder(2024).month(0).has_value());
  EXPECT_FALSE(MonthDayBuilder(2024).month(13).has_value());
  EXPECT_TRUE(MonthDayBuilder(2024).month(12).has_value());
  // The leap-year rows cover the century rule: 1900 divides by 100 but not by 400 and has no 29
  // February, while 2000 divides by 400 and has one.
  const std::tuple<std::uint16_t, std::uint8_t, std::uint8_t, bool> cases[] = {
      {2023, 2, 29, false}, {1900, 2, 29, false}, {2024, 4, 31, false}, {2024, 1, 0, false},
      {2024, 1, 32, false}, {2024, 2, 29, true},  {2000, 2, 29, true},  {2024, 1, 31, true},
      {2024, 6, 30, true},  {2024, 11, 31, false}, {0, 1, 1, true},     {9999, 12, 31, true},
      // Years the stored form cannot carry are refused, not wrapped.
      {10000, 1, 1, false}, {65535, 12, 31, false},
  };
  for (const auto& [y, m, d, exists] : cases) EXPECT_EQ(date(y, m, d).has_value(), exists) << y << "-" << int(m) << "-" << int(d);
}

TEST(DayMonthYearEncode, IsTwelveOhOneUtcOnTheDay) {
  // 12 * 3600 + 60 = 43260, the stored time of day on day zero.
  EXPECT_EQ(must(1970, 1, 1).encode(), 43260);
  EXPECT_EQ(must(1970, 1, 2).encode(), 86400 + 43260);
  EXPECT_EQ(must(1969, 12, 31).encode(), -86400 + 43260);
  const std::tuple<std::uint16_t, std::uint8_t, std::uint8_t> dates[] = {
      {2000, 2, 29}, {2024, 3, 5}, {1000, 1, 1}, {2999, 12, 31}, {1, 1, 1}, {0, 1, 1}, {9999, 12, 31}};
  for (const auto& [y, m, d] : dates) {
    const std::int64_t stored = must(y, m, d).encode();
    EXPECT_EQ(stored, utc(y, m, d, 12, 1, 0)) << y;
    // Dates before 1970 store negative values, for which % would give a negative remainder:
    // 1969-12-31 is -43140, and -43140 % 86400 stays -43140, while the floored remainder is 43260.
    EXPECT_EQ(floor_mod(stored, 86400), 43260) << y;
  }
  EXPECT_LT(must(1, 1, 1).encode(), 0);
  // Year 0 starts 719528 days before 1970, and 719528 * 86400 = 62167219200.
  EXPECT_EQ(must(0, 1, 1).encode(), -62167219200 + 43260);
}

// The range for reading is narrower than the range for building: 3000-01-01 can be built and
// encoded, yet its stored value reads as no date. The extreme integers check that range tests come
// before any arithmetic that could overflow.
TEST(DayMonthYearDecode, RangeRulesThatNeedNoTimeZone) {
  // Values at 12:01:00 UTC are read without an offset lookup; the others
  // here are outside the range before any lookup happens.
  const std::pair<std::int64_t, const char*> cases[] = {
      {43260, "1970-01-01"},
      {utc(2999, 12, 31, 12, 1, 0), "2999-12-31"},
      {utc(3000, 1, 1, 12, 1, 0), "none"},
      {utc(0, 1, 1, 12, 1, 0), "0000-01-01"},
      {utc(-1, 12, 31, 12, 1, 0), "none"},
      {utc(9999, 12, 31, 23, 59, 59) + 1, "none"},
      {utc(-9999, 1, 1, 0, 0, 0) - 1, "none"},
      {INT64_MAX, "none"},
      {INT64_MIN, "none"},
  };
  for (const auto& [stored, expected] : cases) EXPECT_EQ(text(DayMonthYear::decode(stored)), expected) << stored;
}

TEST(DayMonthYearDecode, RoundTripsEveryEncodedDate) {
  // Samples every 17th day, about 43,000 dates, and stays within years that can be both encoded
  // and decoded. The year therefore also fits the 16-bit cast below.
  for (std::int64_t day = days_from_civil(1000, 1, 1); day <= days_from_civil(2999, 12, 31); day += 17) {
    const CivilDate c = civil_from_days(day);
    const DayMonthYear d = must(static_cast<std::uint16_t>(c.year), c.month, c.day);
    ASSERT_EQ(DayMonthYear::decode(d.encode()), d) << text(d);
  }
}

TEST(DayMonthYearFromDatetime, TakesTheUtcDate) {
  const auto kolkata = *UtcOffset::from_whole_seconds(5 * 3600 + 1800);
  // 2024-03-06 03:00 at +05:30 is 2024-03-05 21:30 UTC.
  EXPECT_EQ(text(DayMonthYear::from_datetime(OffsetDateTime::from_fields(2024, 3, 6, 3, 0, 0, 0, kolkata).value())),
            "2024-03-05");
  // The year limit applies after conversion to UTC: midnight at +05:30 is 18:30 UTC on the day
  // before, still in 2999. The same fields at offset zero stay in 3000 and give no date.
  EXPECT_EQ(text(DayMonthYear::from_datetime(OffsetDateTime::from_fields(3000, 1, 1, 0, 0, 0, 0, kolkata).value())),
            "2999-12-31");
  EXPECT_EQ(text(DayMonthYear::from_datetime(
                OffsetDateTime::from_fields(3000, 1, 1, 0, 0, 0, 0, UtcOffset::utc()).value())),
            "none");
}

TEST(DayMonthYearFormat, RendersThroughTheParts) {
  namespace df = tev_date_fmt;
  const DayMonthYear d = must(2024, 3, 5);
  EXPECT_EQ(d.format(df::iso_fmt()), "2024-03-05");
  EXPECT_EQ(must(999, 1, 2).format(df::iso_fmt()), "0999-01-02");
  EXPECT_EQ(d.format(df::parse_posix("%d.%m.%y").value()), "05.03.24");
  // %e writes the day without padding here, so the 5th gives "5" and not " 5".
  EXPECT_EQ(d.format(df::parse_posix("%e/%m/%Y").value()), "5/03/2024");
  EXPECT_EQ(d.format(df::parse_posix("%e.%m.%Y").value()), "5.03.2024");
  EXPECT_EQ(d.format(df::parse_posix("%m/%d/%Y").value()), "03/05/2024");
  // The weekday writes nothing but the blank after it stays, hence the leading space. %b comes out
  // as the month number, not as a name.
  EXPECT_EQ(d.format(df::parse_posix("%a %d %b %Y").value()), " 05 03 2024");
  EXPECT_EQ(d.format(df::parse_posix("%H:%M").value()), ":");
  EXPECT_EQ(d.format({df::Literal{"at "}, df::Hour{}, df::Second{}, df::Period{}, df::TimeZone{}, df::Minute{}}), "at ");
  EXPECT_EQ(d.format({}), "");
}

// Decoding in real time zones, each in its own process with TZ set.
TEST(DayMonthYearZones, DecodeUnderEachZone) {
  // The zone is passed in the child's environment, so these cases do not depend on the zone of the
  // machine or disturb the other tests. EST5 is a POSIX rule meaning five hours behind UTC all
  // year.
  testing::expect_child_passes("DayMonthYearZoneChild.Est5", {{"TZ", "EST5"}});
  testing::expect_child_passes("DayMonthYearZoneChild.Kolkata", {{"TZ", "Asia/Kolkata"}});
  testing::expect_child_passes("DayMonthYearZoneChild.StJohns", {{"TZ", "America/St_Johns"}});
}

// One stored value and the ISO text it should read as, or "none".
struct DecodeCase {
  std::int64_t stored;
  const char* expected;
};

void expect_decodes(std::initializer_list<DecodeCase> cases) {
  for (const DecodeCase& c : cases) EXPECT_EQ(text(DayMonthYear::decode(c.stored)), c.expected) << c.stored;
}

// Local midnight is 05:00 UTC, so 04:59:59 still belongs to the day before. The year limits follow
// the local date too: 04:00 UTC on 3000-01-01 is 23:00 on 2999-12-31 and is accepted.
TEST(DayMonthYearZoneChild, Est5) {
  TEV_CHILD_ONLY();
  expect_decodes({
      {43260, "1970-01-01"},
      {0, "1969-12-31"},
      {utc(2024, 3, 5, 4, 59, 59), "2024-03-04"},
      {utc(2024, 3, 5, 5, 0, 0), "2024-03-05"},   // local midnight written by another client
      {utc(2024, 7, 1, 4, 0, 0), "2024-06-30"},   // EST5 has no summer time
      {utc(0, 1, 1, 3, 0, 0), "none"},            // the local date falls in year -1
      {utc(0, 1, 1, 12, 1, 0), "0000-01-01"},
      {utc(3000, 1, 1, 4, 0, 0), "2999-12-31"},
      {utc(3000, 1, 1, 5, 0, 0), "none"},
  });
}

// Local midnight is 18:30 UTC. The 1943 row proves that the offset of that time is used: 17:30 +
// 06:30 reaches midnight, whereas +05:30 would give 23:00 on 1 June.
TEST(DayMonthYearZoneChild, Kolkata) {
  TEV_CHILD_ONLY();
  expect_decodes({
      {43260, "1970-01-01"},
      {0, "1970-01-01"},
      {utc(2024, 3, 5, 18, 29, 59), "2024-03-05"},
      {utc(2024, 3, 5, 18, 30, 0), "2024-03-06"},
      {utc(2999, 12, 31, 18, 30, 0), "none"},  // already 3000 locally
      {utc(1943, 6, 1, 17, 30, 0), "1943-06-02"},  // +06:30 in force then
  });
}

// The same zone has its midnight at 03:30 UTC in January and 02:30 UTC in July, so a decoder using
// one fixed offset, such as today's, would fail one of the two pairs.
TEST(DayMonthYearZoneChild, StJohns) {
  TEV_CHILD_ONLY();
  expect_decodes({
      {43260, "1970-01-01"},
      {0, "1969-12-31"},
      {utc(2024, 1, 15, 3, 29, 59), "2024-01-14"},  // -03:30 in winter
      {utc(2024, 1, 15, 3, 30, 0), "2024-01-15"},
      {utc(2024, 7, 15, 2, 29, 59), "2024-07-14"},  // -02:30 in summer
      {utc(2024, 7, 15, 2, 30, 0), "2024-07-15"},
  });
}

// With no local offset to be had at all.
class NoOffset : public ::testing::Test {
 protected:
  void SetUp() override { internal::set_local_offset_source_for_testing([](std::int64_t) { return std::optional<std::int64_t>(); }); }
  void TearDown() override { internal::set_local_offset_source_for_testing(nullptr); }
};

TEST_F(NoOffset, DecodeGivesNoneExceptAtTwelveOhOne) {
  // Has to exist before the first decode, so that the records of both failures are caught.
  tev_log::testing::ScopedLogCapture capture;
  EXPECT_EQ(text(DayMonthYear::decode(0)), "none");
  EXPECT_EQ(text(DayMonthYear::decode(utc(2024, 3, 5, 0, 0, 0))), "none");
  EXPECT_EQ(text(DayMonthYear::decode(utc(2024, 3, 5, 12, 1, 0))), "2024-03-05");
  EXPECT_EQ(text(DayMonthYear::decode(43260)), "1970-01-01");
  // Two of the four decodes fail and log two records each, which makes four; the two values at
  // 12:01:00 log nothing.
  const auto records = capture.records();
  // Per failed decode: the instant's failure, then the failed lookup of the present.
  ASSERT_EQ(records.size(), 4u);
  for (const auto& r : records) {
    EXPECT_EQ(r.level, tev_log::Level::Error);
    EXPECT_EQ(r.message, "IndeterminateOffset");
  }
}

// Counts the questions put to the system's time-zone conversion.
std::atomic<int> g_lookups{0};

class CountedLookups : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counter outlives a single test, so it is cleared before the counting source is
    // installed.
    g_lookups = 0;
    internal::set_local_offset_source_for_testing([](std::int64_t) -> std::optional<std::int64_t> {
      ++g_lookups;
      return -5 * 3600;
    });
  }
  void TearDown() override { internal::set_local_offset_source_for_testing(nullptr); }
};

TEST_F(CountedLookups, StoredDatesNeedNoLookupAndOthersOne) {
  EXPECT_EQ(DayMonthYear::decode(must(2024, 3, 5).encode()), must(2024, 3, 5));
  EXPECT_EQ(g_lookups, 0);
  // 04:00 UTC less five hours is 23:00 on the day before. The count is cumulative from here on, so
  // each later check includes the earlier lookups.
  EXPECT_EQ(text(DayMonthYear::decode(utc(2024, 3, 5, 4, 0, 0))), "2024-03-04");
  EXPECT_EQ(g_lookups, 1);
  (void)DateTime::from_timestamp_utc(0);
  EXPECT_EQ(g_lookups, 2);
}

}  // namespace
}  // namespace tev_time

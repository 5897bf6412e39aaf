/*
 * Tests the conversions between Unix seconds and local fields, the offset lookup and the
 * formatting built on them. Small helpers turn results and errors into strings, so that one
 * comparison covers a whole value. Tests that depend on a zone are children started by
 * DateTimeZones with their own TZ, while the range and error tests run in whatever zone the
 * process has. The FakeOffsets tests replace the process-wide offset source and clock, and must
 * restore them afterwards.
 */
#include "foundation/tev-time/date_time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "foundation/tev-locale-util/sys_locale.h"
#include "foundation/tev-log/testing/log_capture.h"
#include "foundation/tev-time/child_test_util.h"

namespace tev_time {
namespace {

constexpr std::string_view kDate = "[year]-[month]-[day]";
constexpr std::string_view kTime = "[hour repr:12]:[minute] [period case:upper]";

// The casts match %u, since the accessors return narrower types. A five-digit year still fits the
// buffer, with 20 characters and the terminator.
std::string fields(const DateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u", unsigned(t.year()), unsigned(t.month()),
                unsigned(t.day()), unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()));
  return buf;
}

// Parts are printed unpadded with their own signs, so a part whose sign differs from the others
// would show.
std::string offset_text(const UtcOffset& o) {
  return std::to_string(o.hours()) + "," + std::to_string(o.minutes()) + "," + std::to_string(o.seconds());
}

// Returns the error's log form on failure, so a test can compare either outcome with one string.
std::string offset_at(std::int64_t unix_seconds) {
  auto offset = local_offset_at(OffsetDateTime::from_unix(unix_seconds, 0, UtcOffset::utc()).value());
  return offset.has_value() ? offset_text(offset.value()) : tev_log::to_log_string(offset.error());
}

// The "error: " prefix keeps a failure from being mistaken for rendered text.
std::string format_text(std::uint8_t day, std::uint8_t month, std::uint16_t year, std::uint8_t hour,
                        std::uint8_t minute, std::uint8_t second, std::string_view date = kDate,
                        std::string_view time = kTime) {
  auto out = format_day_month_year_hour_minute_second(day, month, year, hour, minute, second, date, time);
  return out.has_value() ? out.value() : "error: " + tev_log::to_log_string(out.error());
}

TEST(UtcOffsetSplit, PartsShareTheSign) {
  EXPECT_EQ(offset_text(*UtcOffset::from_whole_seconds(-(5 * 3600 + 30 * 60))), "-5,-30,0");
  // 12652 seconds are 3 hours (10800), 30 minutes (1800) and 52 seconds, and each part takes the
  // minus sign.
  EXPECT_EQ(offset_text(*UtcOffset::from_whole_seconds(-12652)), "-3,-30,-52");
  EXPECT_EQ(offset_text(*UtcOffset::from_whole_seconds(19800)), "5,30,0");
  // With zero hours and minutes, the sign survives only in the seconds part.
  EXPECT_EQ(offset_text(*UtcOffset::from_whole_seconds(-59)), "0,0,-59");
  // 93599 is 25:59:59, the largest offset accepted; one second more makes 26 hours and is refused
  // in either direction.
  EXPECT_TRUE(UtcOffset::from_whole_seconds(93599).has_value());
  EXPECT_FALSE(UtcOffset::from_whole_seconds(93600).has_value());
  EXPECT_FALSE(UtcOffset::from_whole_seconds(-93600).has_value());
}

TEST(DateTimeRange, TryFromAcceptsZeroToTheYear3000) {
  EXPECT_FALSE(DateTime::try_from(-1).has_value());
  EXPECT_FALSE(DateTime::try_from(kMaxDateTimeSeconds + 1).has_value());
  EXPECT_TRUE(DateTime::try_from(0).has_value());
  EXPECT_TRUE(DateTime::try_from(kMaxDateTimeSeconds).has_value());
  EXPECT_EQ(DateTime::from_timestamp_utc(-5), DateTime::from_timestamp_utc(0));
  // The smallest 64-bit value shows that clamping happens before any arithmetic that could
  // overflow.
  EXPECT_EQ(DateTime::from_timestamp_utc(INT64_MIN), DateTime::from_timestamp_utc(0));
  EXPECT_EQ(DateTime::from_timestamp_utc(1'000'000'000'000), DateTime::from_timestamp_utc(kMaxDateTimeSeconds));
}

TEST(DateTimeFormat, RefusesDescriptionsAndFieldsOutOfRange) {
  // In the process's own zone; only the failures are checked here.
  EXPECT_EQ(format_text(5, 3, 2024, 15, 7, 9, "[year]-[mnth]"),
            "error: invalid component name `mnth` at byte index 8");
  // 10000 fits the 16-bit year parameter, so it is the range check that refuses it and not the
  // type.
  EXPECT_EQ(format_text(5, 3, 10000, 15, 7, 9), "error: year was not in range");
  // 2023 is not a leap year, so February ends at 28. The next two cases cover a 30-day month and
  // day zero.
  EXPECT_EQ(format_text(29, 2, 2023, 15, 7, 9), "error: day was not in range");
  EXPECT_EQ(format_text(31, 4, 2024, 15, 7, 9), "error: day was not in range");
  EXPECT_EQ(format_text(0, 4, 2024, 15, 7, 9), "error: day was not in range");
  EXPECT_EQ(format_text(5, 13, 2024, 15, 7, 9), "error: month was not in range");
  EXPECT_EQ(format_text(5, 3, 2024, 24, 7, 9), "error: hour was not in range");
  EXPECT_EQ(format_text(5, 3, 2024, 15, 60, 9), "error: minute was not in range");
  EXPECT_EQ(format_text(5, 3, 2024, 15, 7, 60), "error: second was not in range");
  // A bad description is reported before bad fields.
  EXPECT_EQ(format_text(5, 3, 10000, 15, 7, 9, "[", ""), "error: unclosed opening bracket at byte index 0");
}

// TZ belongs to the whole process, so each zone gets its own child run instead of being switched
// within this one. In POSIX notation the number counts hours west of UTC: EST5 is UTC-5 and XXX-2
// is UTC+2.
TEST(DateTimeZones, ConversionsUnderEachZone) {
  testing::expect_child_passes("DateTimeZoneChild.Utc", {{"TZ", "UTC0"}});
  testing::expect_child_passes("DateTimeZoneChild.Est5", {{"TZ", "EST5"}});
  testing::expect_child_passes("DateTimeZoneChild.Kolkata", {{"TZ", "Asia/Kolkata"}});
  testing::expect_child_passes("DateTimeZoneChild.StJohns", {{"TZ", "America/St_Johns"}});
  testing::expect_child_passes("DateTimeZoneChild.PlusTwo", {{"TZ", "XXX-2"}});
}

TEST(DateTimeZoneChild, Utc) {
  TEV_CHILD_ONLY();
  EXPECT_EQ(fields(DateTime::from_timestamp_utc(0)), "1970-01-01 00:00:00");
  EXPECT_EQ(fields(DateTime::from_timestamp_utc(kMaxDateTimeSeconds)), "3000-01-01 00:00:00");
  EXPECT_EQ(format_text(5, 3, 2024, 15, 7, 9), "2024-03-05 03:07 PM");
  // On the 12-hour clock, hour 0 shows as 12 AM and hour 12 as 12 PM, never as 00.
  EXPECT_EQ(format_text(5, 3, 2024, 0, 30, 0), "2024-03-05 12:30 AM");
  EXPECT_EQ(format_text(5, 3, 2024, 12, 0, 0), "2024-03-05 12:00 PM");
}

TEST(DateTimeZoneChild, PlusTwo) {
  TEV_CHILD_ONLY();
  EXPECT_EQ(fields(DateTime::from_timestamp_utc(0)), "1970-01-01 02:00:00");
  EXPECT_EQ(offset_at(0), "2,0,0");
}

TEST(DateTimeZoneChild, Est5) {
  TEV_CHILD_ONLY();
  EXPECT_EQ(offset_at(0), "-5,0,0");
  // Second 0 is still 1969 west of UTC, which is why DateTime years start there although negative
  // seconds are refused.
  EXPECT_EQ(fields(DateTime::from_timestamp_utc(0)), "1969-12-31 19:00:00");
  EXPECT_EQ(fields(DateTime::try_from(kMaxDateTimeSeconds).value()), "2999-12-31 19:00:00");
  // 20:07:09Z less five hours is 15:07:09, so the checks below tell local fields from UTC ones.
  const DateTime t = DateTime::try_from(seconds_from_civil(2024, 3, 5, 20, 7, 9)).value();
  EXPECT_EQ(fields(t), "2024-03-05 15:07:09");
  EXPECT_EQ(t.format(tev_locale_util::SysLocale::default_locale(), kDate, kTime).value(), "2024-03-05 03:07 PM");
  const OffsetDateTime external = t.to_external();
  EXPECT_EQ(offset_text(external.offset()), "-5,0,0");
  EXPECT_EQ(external.hour(), 15);  // the fields are not changed
  auto day_only = FormatDescription::parse(kDate).value();
  EXPECT_EQ(t.format_local(day_only).value(), "2024-03-05");
  // Rendering the offset shows that the looked-up offset is attached, not the zero offset used
  // while checking the fields.
  EXPECT_EQ(format_text(5, 3, 2024, 15, 7, 9, kDate, "[offset_hour]:[offset_minute]"), "2024-03-05 -05:00");
}

TEST(DateTimeZoneChild, Kolkata) {
  TEV_CHILD_ONLY();
  EXPECT_EQ(offset_at(0), "5,30,0");
  EXPECT_EQ(offset_at(seconds_from_civil(1800, 1, 1, 0, 0, 0)), "5,53,28");  // local mean time
  EXPECT_EQ(fields(DateTime::from_timestamp_utc(0)), "1970-01-01 05:30:00");
  // 18:30Z plus 5:30 is exactly midnight, so the date must move on to the next day.
  EXPECT_EQ(fields(DateTime::from_timestamp_utc(seconds_from_civil(2024, 3, 5, 18, 30, 0))), "2024-03-06 00:00:00");
  // The limit applies to the UTC seconds, so the local fields may pass the start of the year 3000.
  EXPECT_EQ(fields(DateTime::from_timestamp_utc(kMaxDateTimeSeconds)), "3000-01-01 05:30:00");
}

TEST(DateTimeZoneChild, StJohns) {
  TEV_CHILD_ONLY();
  // The January and July lookups differ by an hour, so the offset has to follow the instant asked
  // about, not the current season.
  EXPECT_EQ(offset_at(seconds_from_civil(2024, 1, 15, 12, 0, 0)), "-3,-30,0");
  EXPECT_EQ(offset_at(seconds_from_civil(2024, 7, 15, 12, 0, 0)), "-2,-30,0");
  // An offset with seconds survives the lookup: it is not rounded to minutes.
  EXPECT_EQ(offset_at(seconds_from_civil(1800, 1, 1, 0, 0, 0)), "-3,-30,-52");
  const DateTime summer = DateTime::try_from(seconds_from_civil(2024, 7, 15, 12, 0, 0)).value();
  // 12:00Z less 2:30 is 09:30, using the summer offset.
  EXPECT_EQ(fields(summer), "2024-07-15 09:30:00");
  EXPECT_EQ(offset_text(summer.to_external().offset()), "-2,-30,0");
  EXPECT_EQ(format_text(15, 7, 2024, 9, 30, 0, kDate, "[hour repr:12]:[minute] [period] [offset_hour]:[offset_minute]"),
            "2024-07-15 09:30 AM -02:30");
}

TEST(DateTimeThreads, ConversionsRunOnManyThreadsAtOnce) {
  // Pure functions of the input and the zone: every thread sees the same answers.
  std::vector<std::string> expected;
  // The expected texts are made on one thread before the others start. The step yields 330
  // instants from 1970 up to the year 3000, in the same order as the loops below.
  for (std::int64_t s = 0; s < kMaxDateTimeSeconds; s += 98'765'431) expected.push_back(fields(DateTime::from_timestamp_utc(s)));
  std::vector<std::thread> threads;
  // Atomic because all four threads count into it; it is compared only after they have been
  // joined.
  std::atomic<int> mismatches{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int round = 0; round < 50; ++round) {
        std::size_t i = 0;
        for (std::int64_t s = 0; s < kMaxDateTimeSeconds; s += 98'765'431, ++i)
          if (fields(DateTime::from_timestamp_utc(s)) != expected[i]) ++mismatches;
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(mismatches, 0);
}

// A system that cannot give the offset for some instants.
class FakeOffsets : public ::testing::Test {
 protected:
  static constexpr std::int64_t kNow = 1'700'000'000;
  // The replacements are global to the process, so leaving them set would change the offsets seen
  // by later tests.
  void TearDown() override {
    internal::set_local_offset_source_for_testing(nullptr);
    internal::set_clock_for_testing(nullptr);
  }
};

TEST_F(FakeOffsets, AnOffsetThatDoesNotCountFallsBackToTheOffsetNow) {
  // The lambdas capture nothing, which lets them convert to the plain function pointers that the
  // setters take. kNow is a constant and needs no capture.
  internal::set_clock_for_testing([] { return kNow; });
  internal::set_local_offset_source_for_testing([](std::int64_t t) -> std::optional<std::int64_t> {
    return t == kNow ? 3600 : 93600;  // 26 hours does not count
  });
  tev_log::testing::ScopedLogCapture capture;
  EXPECT_EQ(offset_at(0), "1,0,0");
  const auto records = capture.records();
  // One record: the lookup at 0 failed and was logged, then the lookup at kNow gave 3600 seconds
  // and nothing further was logged.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, tev_log::Level::Error);
  EXPECT_EQ(records[0].message, "IndeterminateOffset");
  EXPECT_EQ(records[0].target.rfind("TV:", 0), 0u);
}

TEST_F(FakeOffsets, WithNoOffsetConversionsUseZeroAndFormattingFails) {
  // The source ignores the instant it is given, so the retry with the current time fails as well
  // and the real clock can stay in place.
  internal::set_local_offset_source_for_testing([](std::int64_t) { return std::optional<std::int64_t>(); });
  tev_log::testing::ScopedLogCapture capture;
  EXPECT_EQ(offset_at(0), "IndeterminateOffset");
  EXPECT_EQ(fields(DateTime::from_timestamp_utc(0)), "1970-01-01 00:00:00");
  EXPECT_EQ(DateTime::from_timestamp_utc(0).to_external().offset(), UtcOffset::utc());
  EXPECT_EQ(format_text(5, 3, 2024, 15, 7, 9), "error: IndeterminateOffset");
  // The conversions log the failure; formatting hands it back instead.
  std::size_t app_errors = 0;
  // Both the plain error and the boxed one log the same text, so the count has to match the number
  // of records.
  for (const auto& r : capture.records()) app_errors += r.message == "IndeterminateOffset";
  EXPECT_EQ(app_errors, capture.records().size());
  // By call: offset_at logs the first failed lookup (1); a conversion also logs the final failure
  // (2); converting and then calling to_external does that twice (4); formatting logs only the
  // first lookup (1).
  EXPECT_EQ(capture.records().size(), 1u + 2u + 4u + 1u);
}

}  // namespace
}  // namespace tev_time

/*
 * Checks the timestamp reader and writer through tables of inputs and through known instants.
 * Accepted texts are parsed, written and parsed again, so reader and writer are held to each other
 * as well as to the expected text. Refused texts are matched by error kind and component, and one
 * instant is compared with the C library's calendar arithmetic. The Unix-seconds cases probe the
 * edges of the years and offsets that the text form can hold.
 */
#include "foundation/tev-time/rfc3339.h"

#include <gtest/gtest.h>
#include <time.h>

namespace tev_time {
namespace {

using Kind = Rfc3339ParseError::Kind;

TEST(Rfc3339, RoundTripsKeepingTheOffset) {
  // Pairs of input and the text written back. They differ where the writer has one form for
  // several inputs: +00:00, -00:00 and z all become Z, and .120 becomes .12.
  const std::pair<const char*, const char*> cases[] = {
      {"2024-05-01T10:00:00Z", "2024-05-01T10:00:00Z"},
      {"2024-05-01t10:00:00z", "2024-05-01T10:00:00Z"},
      {"2024-05-01 10:00:00Z", "2024-05-01T10:00:00Z"},
      {"2024-05-01T10:00:00+00:00", "2024-05-01T10:00:00Z"},
      {"2024-05-01T10:00:00-00:00", "2024-05-01T10:00:00Z"},
      {"2024-05-01T10:00:00+05:30", "2024-05-01T10:00:00+05:30"},
      {"2024-05-01T10:00:00-03:30", "2024-05-01T10:00:00-03:30"},
      {"2024-05-01T10:00:00-00:30", "2024-05-01T10:00:00-00:30"},
      {"2024-05-01T10:00:00+23:59", "2024-05-01T10:00:00+23:59"},
      {"2024-05-01T10:00:00.120Z", "2024-05-01T10:00:00.12Z"},
      {"2024-05-01T10:00:00.000Z", "2024-05-01T10:00:00Z"},
      {"2024-05-01T10:00:00.000000001Z", "2024-05-01T10:00:00.000000001Z"},
      {"2024-05-01T10:00:00.1234567891234Z", "2024-05-01T10:00:00.123456789Z"},  // digits past nine ignored
      {"2024-05-01T10:00:00.5-07:00", "2024-05-01T10:00:00.5-07:00"},
      {"0000-01-01T00:00:00+01:00", "0000-01-01T00:00:00+01:00"},
      {"9999-12-31T23:59:59-01:00", "9999-12-31T23:59:59-01:00"},
      {"2024-02-29T00:00:00Z", "2024-02-29T00:00:00Z"},
      {"2016-12-31T23:59:60Z", "2016-12-31T23:59:59.999999999Z"},
      {"2016-12-31T18:59:60-05:00", "2016-12-31T18:59:59.999999999-05:00"},
      {"2024-06-30T23:59:60.5Z", "2024-06-30T23:59:59.999999999Z"},
  };
  for (const auto& [in, out] : cases) {
    auto parsed = Rfc3339Timestamp::parse(in);
    ASSERT_TRUE(parsed.has_value()) << in << ": " << tev_log::to_log_string(parsed.error());
    EXPECT_EQ(parsed.value().to_string(), out) << in;
    auto again = Rfc3339Timestamp::parse(parsed.value().to_string());
    ASSERT_TRUE(again.has_value()) << out;
    // Compares fields and offset, not just the instant, so an offset lost in writing would show
    // here.
    EXPECT_EQ(again.value(), parsed.value()) << out;
  }
}

TEST(Rfc3339, TheInstantAgreesWithTheCLibrary) {
  auto t = Rfc3339Timestamp::parse("2024-05-01T10:20:30.25+05:30").value();
  struct tm fields {};
  // struct tm counts years from 1900 and months from 0, so 124 and 4 mean May 2024.
  fields.tm_year = 124;
  fields.tm_mon = 4;
  fields.tm_mday = 1;
  fields.tm_hour = 10;
  fields.tm_min = 20;
  fields.tm_sec = 30;
  // timegm reads the fields as UTC, but they are local at +05:30, so 5 * 3600 + 30 * 60 = 19800
  // seconds come off: 10:20:30 becomes 04:50:30 UTC.
  EXPECT_EQ(t.unix_seconds(), static_cast<std::int64_t>(timegm(&fields)) - 19800);
  EXPECT_EQ(t.nanosecond(), 250'000'000u);
  EXPECT_EQ(t.offset(), *UtcOffset::from_whole_seconds(19800));
  // The same instant written at two offsets: equal instants, different values.
  auto utc = Rfc3339Timestamp::parse("2024-05-01T04:50:30.25Z").value();
  EXPECT_EQ(t.compare_instant(utc), std::strong_ordering::equal);
  EXPECT_NE(t, utc);
  // The whole seconds are equal, so only the nanoseconds decide the order.
  EXPECT_EQ(utc.compare_instant(Rfc3339Timestamp::parse("2024-05-01T04:50:30.26Z").value()),
            std::strong_ordering::less);
}

TEST(Rfc3339, RefusalsNameTheFailedComponent) {
  struct Case {
    const char* text;
    Kind kind;
    const char* component;
  };
  // The first failure from the left decides the result. "+0530" has a good hour and then lacks the
  // colon, while "+5:30" already fails in the hour because its second character is no digit.
  // Literal and trailing errors have an empty component.
  const Case cases[] = {
      {"2024-05-01T10:00:00", Kind::InvalidComponent, "offset hour"},   // no offset
      {"2024-05-01T10:00:00+0530", Kind::InvalidLiteral, ""},
      {"2024-05-01T10:00:00+5:30", Kind::InvalidComponent, "offset hour"},
      {"2024-05-01T10:00:00+24:00", Kind::ComponentRange, "offset hour"},
      {"2024-05-01T10:00:00+05:60", Kind::ComponentRange, "offset minute"},
      {"2024-13-01T10:00:00Z", Kind::ComponentRange, "month"},          // bad month
      {"2024-00-01T10:00:00Z", Kind::ComponentRange, "month"},
      {"2024-1-01T10:00:00Z", Kind::InvalidComponent, "month"},
      {"2023-02-29T10:00:00Z", Kind::ComponentRange, "day"},
      {"2024-04-31T10:00:00Z", Kind::ComponentRange, "day"},
      {"2024-05-00T10:00:00Z", Kind::ComponentRange, "day"},
      {"2024-05-01T24:00:00Z", Kind::ComponentRange, "hour"},
      {"2024-05-01T10:60:00Z", Kind::ComponentRange, "minute"},
      {"2024-05-01T10:00:61Z", Kind::ComponentRange, "second"},
      {"2024-05-01T10:00:60Z", Kind::ComponentRange, "second"},           // no leap second at 10:00 UTC
      {"2016-12-31T23:59:60+01:00", Kind::ComponentRange, "second"},      // that is 22:59:60 UTC
      {"2024-05-15T23:59:60Z", Kind::ComponentRange, "second"},           // not the end of a month
      {"2024-05-01T10:00:00.Z", Kind::InvalidComponent, "subsecond"},
      {"2024-05-01T10:00:00Z ", Kind::UnexpectedTrailing, ""},
      {"2024-05-01T10:00:00ZZ", Kind::UnexpectedTrailing, ""},
      {"24-05-01T10:00:00Z", Kind::InvalidComponent, "year"},
      {"+2024-05-01T10:00:00Z", Kind::InvalidComponent, "year"},
      {"2024/05/01T10:00:00Z", Kind::InvalidLiteral, ""},
      {"2024-05-01", Kind::InvalidLiteral, ""},
      {"2024-05-01T", Kind::InvalidComponent, "hour"},
      {"2024-05-01\xC3\xA9" "10:00:00Z", Kind::InvalidLiteral, ""},  // a two-byte separator
      {"2024-05-01TT10:00:00Z", Kind::InvalidComponent, "hour"},
      {"", Kind::InvalidComponent, "year"},
  };
  for (const Case& c : cases) {
    auto parsed = Rfc3339Timestamp::parse(c.text);
    // The message calls value() only when the assertion fails, which is when a value exists.
    ASSERT_FALSE(parsed.has_value()) << c.text << " gave " << parsed.value().to_string();
    EXPECT_EQ(parsed.error().kind, c.kind) << c.text << ": " << parsed.error().message();
    EXPECT_EQ(parsed.error().component, c.component) << c.text;
  }
  EXPECT_EQ(Rfc3339Timestamp::parse("2024-13-01T10:00:00Z").error().message(),
            "the 'month' component was out of range");
}

TEST(Rfc3339, MadeFromUnixSecondsWithinTheWritableRange) {
  EXPECT_EQ(Rfc3339Timestamp().to_string(), "1970-01-01T00:00:00Z");
  EXPECT_EQ(Rfc3339Timestamp().unix_seconds(), 0);
  EXPECT_EQ(Rfc3339Timestamp::from_unix(0).value().to_string(), "1970-01-01T00:00:00Z");
  EXPECT_EQ(Rfc3339Timestamp::from_unix(1'714'557'600, 120'000'000).value().to_string(), "2024-05-01T10:00:00.12Z");
  const UtcOffset minus_five = *UtcOffset::from_whole_seconds(-5 * 3600);
  // The offset moves the local fields, not the instant: 0 seconds at -05:00 is the evening before.
  EXPECT_EQ(Rfc3339Timestamp::from_unix(0, 0, minus_five).value().to_string(), "1969-12-31T19:00:00-05:00");
  // Years the text form cannot hold, and offsets with seconds, are refused.
  EXPECT_EQ(Rfc3339Timestamp::from_unix(-62167219201).error().name, "year");
  // The two bounds are each one second too far: -62167219201 is just before 0000-01-01T00:00:00Z,
  // and 253402300800 is 10000-01-01T00:00:00Z.
  EXPECT_EQ(Rfc3339Timestamp::from_unix(253402300800).error().name, "year");
  EXPECT_EQ(Rfc3339Timestamp::from_unix(INT64_MAX).error().name, "year");
  // -12652 seconds is -03:30:52, and the 52 seconds have no place in "hh:mm".
  EXPECT_EQ(Rfc3339Timestamp::from_unix(0, 0, *UtcOffset::from_whole_seconds(-12652)).error().name, "offset second");
  // 24 hours is whole minutes, so it gets past the seconds test and fails on the hour.
  EXPECT_EQ(Rfc3339Timestamp::from_unix(0, 0, *UtcOffset::from_whole_seconds(24 * 3600)).error().name, "offset hour");
  EXPECT_EQ(Rfc3339Timestamp::from_unix(0, 1'000'000'000).error().name, "nanosecond");
}

}  // namespace
}  // namespace tev_time

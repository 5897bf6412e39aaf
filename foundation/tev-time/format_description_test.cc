/*
 * Checks that descriptions parse and render to the exact text expected, and that malformed ones
 * are refused with the right kind of error at the right position. Valid descriptions go through
 * parsing and rendering in one helper, so a fault in either step shows up as a text mismatch.
 */
#include "foundation/tev-time/format_description.h"

#include <gtest/gtest.h>

namespace tev_time {
namespace {

OffsetDateTime at(std::int64_t year, std::uint8_t month, std::uint8_t day, std::uint8_t hour, std::uint8_t minute,
                  std::uint8_t second, UtcOffset offset = UtcOffset::utc()) {
  return OffsetDateTime::from_fields(year, month, day, hour, minute, second, 0, offset).value();
}

// A description that fails to parse is reported with its error and yields "<invalid>", so the
// remaining checks of the test still run.
std::string render(std::string_view description, const OffsetDateTime& value) {
  auto parsed = FormatDescription::parse(description);
  EXPECT_TRUE(parsed.has_value()) << description << ": "
                                  << (parsed.has_value() ? "" : tev_log::to_log_string(parsed.error()));
  return parsed.has_value() ? parsed.value().render(value) : std::string("<invalid>");
}

TEST(FormatDescription, TwelveHourClockAndPeriod) {
  const std::string_view kDescription = "[year]-[month]-[day] [hour repr:12]:[minute] [period case:upper]";
  struct Case {
    std::uint8_t hour, minute;
    const char* text;
  };
  // Covers both ends of each half day: 00:30 is 12:30 AM and 12:00 is 12:00 PM.
  const Case cases[] = {
      {15, 7, "2024-03-05 03:07 PM"}, {0, 30, "2024-03-05 12:30 AM"}, {12, 0, "2024-03-05 12:00 PM"},
      {11, 59, "2024-03-05 11:59 AM"}, {23, 59, "2024-03-05 11:59 PM"}, {1, 5, "2024-03-05 01:05 AM"},
  };
  for (const Case& c : cases) EXPECT_EQ(render(kDescription, at(2024, 3, 5, c.hour, c.minute, 9)), c.text);
}

TEST(FormatDescription, PaddingReprAndOffsets) {
  const OffsetDateTime v = at(999, 1, 2, 3, 4, 5, *UtcOffset::from_whole_seconds(-(5 * 3600 + 30 * 60)));
  EXPECT_EQ(render("[year]/[month]/[day]", v), "0999/01/02");
  // The two blanks before the 1 are the literal blank and the padding of the month.
  EXPECT_EQ(render("[year padding:none] [month padding:space] [day padding:none]", v), "999  1 2");
  EXPECT_EQ(render("[year repr:last_two] [hour] [second] [period case:lower]", v), "99 03 05 am");
  EXPECT_EQ(render("[offset_hour]:[offset_minute]", v), "-05:30");
  EXPECT_EQ(render("[offset_hour sign:mandatory]:[offset_minute]", at(2024, 1, 1, 0, 0, 0)), "+00:00");
  // Bytes outside brackets are copied unchanged, so text beyond ASCII comes through whole.
  EXPECT_EQ(render("[[[year]] ünï", v), "[0999] ünï");
  EXPECT_EQ(render("", v), "");
  EXPECT_EQ(render("[  day   padding:none  ]", v), "2");
}

TEST(FormatDescription, RefusesMalformedDescriptions) {
  using Kind = InvalidFormatDescriptionError::Kind;
  // Positions are zero-based and count bytes. In "x [month] [day" the unclosed bracket is at 10;
  // for modifier errors the position is the start of the whole token, not of its value.
  const std::tuple<const char*, Kind, std::size_t> cases[] = {
      {"[year", Kind::UnclosedOpeningBracket, 0},
      {"x [month] [day", Kind::UnclosedOpeningBracket, 10},
      {"[]", Kind::MissingComponentName, 1},
      {"[ ]", Kind::MissingComponentName, 1},
      {"[yaer]", Kind::InvalidComponentName, 1},
      {"[year padding]", Kind::MissingModifierValue, 6},
      {"[year padding:]", Kind::MissingModifierValue, 6},
      {"[hour repr:13]", Kind::InvalidModifier, 6},
      {"[period padding:zero]", Kind::InvalidModifier, 8},
      {"[day case:upper]", Kind::InvalidModifier, 5},
  };
  for (const auto& [text, kind, index] : cases) {
    auto parsed = FormatDescription::parse(text);
    // Has to stop the test on failure, since the next checks read the error, which a successful
    // parse does not have.
    ASSERT_FALSE(parsed.has_value()) << text;
    EXPECT_EQ(parsed.error().kind, kind) << text;
    EXPECT_EQ(parsed.error().index, index) << text;
  }
}

}  // namespace
}  // namespace tev_time

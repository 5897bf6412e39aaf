/*
 * Tests the date-format parser, its validation step and the number formatting against fixed texts.
 * Several parser tests compare the whole list of parts, so order, literals and display forms must
 * all match. The tables cover the specifiers that yield a part, the ignored modifiers and the
 * refusals with their reasons. The last tests call post_validation, the formatters and iso_fmt
 * directly, without a text to parse.
 */
#include "foundation/tev-date-fmt/date_fmt.h"

#include <gtest/gtest.h>

namespace tev_date_fmt {
namespace {

constexpr auto kZero = MonthDayDisplay::ZeroPadded;
constexpr auto kPlain = MonthDayDisplay::Unpadded;

TEST(DateFmtParse, UsAndGermanFormatsGiveTheirParts) {
  auto us = parse_posix("%m/%d/%Y");
  ASSERT_TRUE(us.has_value());
  EXPECT_EQ(us.value(), (DateFormat{Month{kZero}, Literal{"/"}, Day{kZero}, Literal{"/"},
                                    Year{YearDisplay::zero_padded(4)}}));
  // The German text covers the other display forms: %e gives an unpadded day and %y a two-digit
  // year, where the US text gives a padded day and four digits.
  auto de = parse_posix("%e.%m.%y");
  ASSERT_TRUE(de.has_value());
  EXPECT_EQ(de.value(), (DateFormat{Day{kPlain}, Literal{"."}, Month{kZero}, Literal{"."},
                                    Year{YearDisplay::two_digit()}}));
}

TEST(DateFmtParse, EachSpecifierGivesItsPart) {
  struct Case {
    char spec;
    DateTimePart part;
  };
  const Case cases[] = {
      {'y', Year{YearDisplay::two_digit()}}, {'Y', Year{YearDisplay::zero_padded(4)}},
      {'m', Month{kZero}}, {'b', Month{kZero}}, {'B', Month{kZero}},
      {'d', Day{kZero}}, {'e', Day{kPlain}},
      {'S', Second{}}, {'M', Minute{}},
      {'H', Hour{}}, {'I', Hour{}}, {'k', Hour{}}, {'l', Hour{}},
      {'p', Period{}}, {'P', Period{}}, {'z', TimeZone{}}, {'Z', TimeZone{}},
  };
  for (const Case& c : cases) {
    // Paired with a part of another kind so that the list is valid.
    const bool is_second = std::holds_alternative<Second>(c.part);
    // For 'y' the text is "%y|%S", which gives the year, the literal and the second: three parts,
    // with the one under test first. Seconds take %M instead, as "%S|%S" would be refused as a
    // repeat.
    const std::string text = std::string("%") + c.spec + (is_second ? "|%M" : "|%S");
    auto parsed = parse_posix(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    ASSERT_EQ(parsed.value().size(), 3u) << text;
    EXPECT_EQ(parsed.value()[0], c.part) << text;
  }
}

TEST(DateFmtParse, ModifiersAreAcceptedAndIgnored) {
  const std::pair<const char*, const char*> cases[] = {
      {"%Ey/%Od", "%y/%d"}, {"%-d.%m", "%d.%m"}, {"%Oy/%Om/%Od", "%y/%m/%d"}, {"%d/%m/%Ey", "%d/%m/%y"}};
  for (const auto& [with, without] : cases) {
    auto a = parse_posix(with);
    auto b = parse_posix(without);
    ASSERT_TRUE(a.has_value()) << with;
    ASSERT_TRUE(b.has_value()) << without;
    EXPECT_EQ(a.value(), b.value()) << with;
  }
}

TEST(DateFmtParse, WeekdayAndCenturyPartsAreDroppedButTheirNeighboursStay) {
  // The dropped %a leaves its following space behind, so the list starts with a literal.
  auto parsed = parse_posix("%a %d %b %Y");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed.value(), (DateFormat{Literal{" "}, Day{kZero}, Literal{" "}, Month{kZero}, Literal{" "},
                                        Year{YearDisplay::zero_padded(4)}}));
  // Literals either side of a dropped part are not merged.
  auto split = parse_posix("%d-%A-%m");
  ASSERT_TRUE(split.has_value());
  EXPECT_EQ(split.value(), (DateFormat{Day{kZero}, Literal{"-"}, Literal{"-"}, Month{kZero}}));
}

TEST(DateFmtParse, NonAsciiLiteralsAreKeptWhole) {
  // The parser searches for the byte '%', which cannot occur inside a multi-byte UTF-8 character,
  // so each sign comes through with all three bytes.
  auto parsed = parse_posix("%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5");  // 年 月 日
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(describe(parsed.value()),
            "Year(ZeroPadded 4) \"\xE5\xB9\xB4\" Month(ZeroPadded) \"\xE6\x9C\x88\" Day(ZeroPadded) "
            "\"\xE6\x97\xA5\"");
}

TEST(DateFmtParse, InvalidTextsAreRefusedWithTheirReason) {
  // "%%" is no escape for a percent sign here, so it is refused. "%a %Y" parses, but with the
  // weekday dropped just the year counts, hence TooFewParts. "%d%d" stops at the repeat before the
  // number of parts is judged.
  const std::pair<const char*, PosixFormatError> cases[] = {
      {"%%", PosixFormatError::Unparsable},        {"%x", PosixFormatError::Unparsable},
      {"%D", PosixFormatError::Unparsable},        {"%c", PosixFormatError::Unparsable},
      {"%d/%m/%", PosixFormatError::Unparsable},   {"%d/%m/%E", PosixFormatError::Unparsable},
      {"%d/%m/%O", PosixFormatError::Unparsable},  {"%d %%m", PosixFormatError::Unparsable},
      {"%E%d/%m", PosixFormatError::Unparsable},   {"", PosixFormatError::Unparsable},
      {"%Y", PosixFormatError::TooFewParts},       {"%a %Y", PosixFormatError::TooFewParts},
      {"date", PosixFormatError::TooFewParts},     {"%d%d", PosixFormatError::DuplicateKind},
      {"%d/%e", PosixFormatError::DuplicateKind},  {"%m %b", PosixFormatError::DuplicateKind},
      {"%H %I", PosixFormatError::DuplicateKind},  {"%y%Y", PosixFormatError::DuplicateKind},
  };
  for (const auto& [text, reason] : cases) {
    auto parsed = parse_posix(text);
    ASSERT_FALSE(parsed.has_value()) << text;
    EXPECT_EQ(parsed.error(), reason) << text;
  }
}

TEST(DateFmtParse, TwoTimePartsAreEnough) {
  auto parsed = parse_posix("%H:%M");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed.value(), (DateFormat{Hour{}, Literal{":"}, Minute{}}));
}

TEST(DateFmtPostValidation, CountsOnlyNonLiteralParts) {
  EXPECT_FALSE(post_validation({Day{kZero}, Literal{"/"}, Literal{"/"}}).has_value());
  EXPECT_TRUE(post_validation({Day{kZero}, Month{kZero}}).has_value());
  // The two years differ in display, yet the check compares kinds, so they still clash.
  EXPECT_EQ(post_validation({Year{YearDisplay::two_digit()}, Year{YearDisplay::zero_padded(4)}}).error(),
            PosixFormatError::DuplicateKind);
}

TEST(DateFmtDisplay, MonthDayAndYearForms) {
  EXPECT_EQ(format(kPlain, 5), "5");
  EXPECT_EQ(format(kPlain, 12), "12");
  EXPECT_EQ(format(kZero, 5), "05");
  EXPECT_EQ(format(kZero, 12), "12");
  EXPECT_EQ(YearDisplay::two_digit().format(2005), "05");
  EXPECT_EQ(YearDisplay::two_digit().format(2024), "24");
  EXPECT_EQ(YearDisplay::two_digit().format(0), "00");
  EXPECT_EQ(YearDisplay::zero_padded(4).format(999), "0999");
  EXPECT_EQ(YearDisplay::zero_padded(4).format(2024), "2024");
  EXPECT_EQ(YearDisplay::zero_padded(2).format(2024), "2024");  // never truncated
  // 65535 is the largest year the parameter can hold; its five digits need one zero to reach six.
  EXPECT_EQ(YearDisplay::zero_padded(6).format(65535), "065535");
}

TEST(DateFmtIso, IsYearMonthDay) {
  EXPECT_EQ(describe(iso_fmt()), "Year(ZeroPadded 4) \"-\" Month(ZeroPadded) \"-\" Day(ZeroPadded)");
  // iso_fmt builds its list by hand and does not pass through the validation in parse_posix, so
  // the rules are applied to it here.
  EXPECT_TRUE(post_validation(iso_fmt()).has_value());
}

}  // namespace
}  // namespace tev_date_fmt

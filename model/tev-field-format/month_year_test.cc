/*
 * Runs the formatter over a table of padded, zero and out-of-range values.
 */
#include "model/tev-field-format/month_year.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tev_field_format::month_year {
namespace {

TEST(ModelFieldFormats, MonthYearPadsAndKeepsOutOfRangeValues) {
  struct Case {
    std::uint8_t month;
    std::uint16_t year;
    std::string text;
  };
  const Case cases[] = {
      {3, 2027, "03/2027"}, {12, 999, "12/0999"}, {0, 2027, "00/2027"}, {13, 1, "13/0001"},
      {1, 0, "01/0000"},    {1, 65535, "01/65535"}, {255, 10000, "255/10000"},
  };
  for (const Case& c : cases) {
    // The month is cast to int because a std::uint8_t streams as a character, which would garble
    // the failure message.
    EXPECT_EQ(format_month_year(c.month, c.year), c.text) << int(c.month) << " " << c.year;
  }
}

}  // namespace
}  // namespace tev_field_format::month_year

// The display text of a month-year field value.
#ifndef TEV_MODEL_TEV_FIELD_FORMAT_MONTH_YEAR_H_
#define TEV_MODEL_TEV_FIELD_FORMAT_MONTH_YEAR_H_

#include <cstdint>
#include <string>

namespace tev_field_format::month_year {

// "MM/YYYY": the month zero-padded to at least two digits, "/", the year
// zero-padded to at least four digits. No range check: month 13 gives "13",
// year 65535 five digits.
std::string format_month_year(std::uint8_t month, std::uint16_t year);

}  // namespace tev_field_format::month_year

#endif  // TEV_MODEL_TEV_FIELD_FORMAT_MONTH_YEAR_H_

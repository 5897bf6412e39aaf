// Proleptic Gregorian calendar arithmetic on day numbers (days since
// 1970-01-01) and the split of Unix seconds into days and time of day.
#ifndef TEV_FOUNDATION_TEV_TIME_CALENDAR_H_
#define TEV_FOUNDATION_TEV_TIME_CALENDAR_H_

#include <cstdint>

namespace tev_time {

inline constexpr std::int64_t kSecondsPerDay = 86400;

constexpr bool is_leap_year(std::int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days of `month` (1-12) in `year`; 0 for any other month.
constexpr std::uint8_t days_in_month(std::int64_t year, std::uint8_t month) {
  switch (month) {
    case 2: return is_leap_year(year) ? 29 : 28;
    case 4: case 6: case 9: case 11: return 30;
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    default: return 0;
  }
}

constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
constexpr std::int64_t floor_mod(std::int64_t a, std::int64_t b) { return a - floor_div(a, b) * b; }

// Days from 1970-01-01 to the given date (month 1-12, day 1-31). Works on
// 400-year eras so that it is exact for every year an int64 day count holds
// comfortably (|year| up to about 10^15).
constexpr std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day) {
  const std::int64_t y = month <= 2 ? year - 1 : year;
  const std::int64_t era = floor_div(y, 400);
  const std::int64_t year_of_era = y - era * 400;                             // [0, 399]
  const std::int64_t month_index = month > 2 ? month - 3 : month + 9;         // March = 0
  const std::int64_t day_of_year = (153 * month_index + 2) / 5 + day - 1;     // [0, 365]
  const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

struct CivilDate {
  std::int64_t year;
  std::uint8_t month;
  std::uint8_t day;
  constexpr bool operator==(const CivilDate&) const = default;
};

// The date of a day number; the inverse of days_from_civil.
constexpr CivilDate civil_from_days(std::int64_t days) {
  const std::int64_t z = days + 719468;
  const std::int64_t era = floor_div(z, 146097);
  const std::int64_t day_of_era = z - era * 146097;                                       // [0, 146096]
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;  // [0, 399]
  const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t month_index = (5 * day_of_year + 2) / 153;                           // March = 0
  const std::int64_t day = day_of_year - (153 * month_index + 2) / 5 + 1;
  const std::int64_t month = month_index < 10 ? month_index + 3 : month_index - 9;
  const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  return CivilDate{year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day)};
}

// A civil date and time of day, as Unix seconds split into calendar fields.
struct CivilDateTime {
  CivilDate date;
  std::uint8_t hour;
  std::uint8_t minute;
  std::uint8_t second;
  constexpr bool operator==(const CivilDateTime&) const = default;
};

constexpr CivilDateTime civil_from_seconds(std::int64_t seconds) {
  const std::int64_t days = floor_div(seconds, kSecondsPerDay);
  const std::int64_t time_of_day = seconds - days * kSecondsPerDay;
  return CivilDateTime{civil_from_days(days), static_cast<std::uint8_t>(time_of_day / 3600),
                       static_cast<std::uint8_t>(time_of_day / 60 % 60),
                       static_cast<std::uint8_t>(time_of_day % 60)};
}

constexpr std::int64_t seconds_from_civil(std::int64_t year, unsigned month, unsigned day, unsigned hour,
                                          unsigned minute, unsigned second) {
  return days_from_civil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

// The range of instants that dates of years -9999 to 9999 cover.
inline constexpr std::int64_t kMinSupportedSeconds = days_from_civil(-9999, 1, 1) * kSecondsPerDay;
inline constexpr std::int64_t kMaxSupportedSeconds = days_from_civil(9999, 12, 31) * kSecondsPerDay + 86399;
inline constexpr std::int32_t kMinSupportedYear = -9999;
inline constexpr std::int32_t kMaxSupportedYear = 9999;

}  // namespace tev_time

#endif  // TEV_FOUNDATION_TEV_TIME_CALENDAR_H_

// Calendar dates and their stored form.
//
// A date is stored as the Unix seconds of 12:01:00 UTC on that day. Reading
// a stored value back: exactly 12:01:00 UTC is read as that UTC date (no time
// zone involved); any other time of day as the local calendar date of the instant.
#ifndef TEV_FOUNDATION_TEV_TIME_DAY_MONTH_YEAR_H_
#define TEV_FOUNDATION_TEV_TIME_DAY_MONTH_YEAR_H_

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/tev-date-fmt/date_fmt.h"
#include "foundation/tev-time/offset_date_time.h"

namespace tev_time {

// The time of day of a stored date: 12:01:00 UTC.
inline constexpr std::int64_t kStoredTimeOfDay = 12 * 3600 + 60;
// Years that a date may have (the stored form is defined for these).
inline constexpr std::uint16_t kMaxDateYear = 9999;
// Years that decoding gives; others read as no date.
inline constexpr std::int64_t kMaxDecodedYear = 2999;

class DayBuilder;
class DayMonthYear;

// Builds a date: MonthDayBuilder{year}.month(m)->day(d).
class MonthDayBuilder {
 public:
  explicit constexpr MonthDayBuilder(std::uint16_t year) : year_(year) {}
  // Nullopt for a month outside 1-12, and for a year above 9999 (refused
  // rather than stored in a form that could not be read back).
  std::optional<DayBuilder> month(std::uint8_t month) const;

 private:
  std::uint16_t year_;
};

class DayBuilder {
 public:
  // Nullopt for a day that the month does not have (day 0 included).
  std::optional<DayMonthYear> day(std::uint8_t day) const;

 private:
  friend class MonthDayBuilder;
  constexpr DayBuilder(std::uint16_t year, std::uint8_t month) : year_(year), month_(month) {}
  std::uint16_t year_;
  std::uint8_t month_;
};

// A date of the proleptic Gregorian calendar, years 0 to 9999.
class DayMonthYear {
 public:
  std::uint16_t year() const { return year_; }
  std::uint8_t month() const { return month_; }
  std::uint8_t day() const { return day_; }

  // The Unix seconds of 12:01:00 UTC on the date.
  std::int64_t encode() const;
  // The date of a stored value; nullopt when it is out of range, when the
  // local offset cannot be determined (logged), or for a year outside 0-2999.
  static std::optional<DayMonthYear> decode(std::int64_t stored);
  // The UTC calendar date of `value`; nullopt for a year outside 0-2999.
  static std::optional<DayMonthYear> from_datetime(const OffsetDateTime& value);

  // Renders the date through the parts: day, month, year and literal parts
  // write their text, time parts nothing.
  std::string format(tev_date_fmt::DateFormat parts) const;

  bool operator==(const DayMonthYear&) const = default;

 private:
  friend class DayBuilder;
  constexpr DayMonthYear(std::uint16_t year, std::uint8_t month, std::uint8_t day)
      : year_(year), month_(month), day_(day) {}
  // The date of a civil date already known to be valid, if its year is in 0-2999.
  static std::optional<DayMonthYear> decoded(const CivilDate& date);
  std::uint16_t year_;
  std::uint8_t month_;
  std::uint8_t day_;
};

}  // namespace tev_time

#endif  // TEV_FOUNDATION_TEV_TIME_DAY_MONTH_YEAR_H_

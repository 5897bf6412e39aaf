// Local wall-clock date-times and the local UTC offset.
//
// The local time zone is the C library's (TZ and the system's zone files);
// the offset in force at an instant comes from localtime_r's tm_gmtoff.
#ifndef TEV_FOUNDATION_TEV_TIME_DATE_TIME_H_
#define TEV_FOUNDATION_TEV_TIME_DATE_TIME_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/tev-app-error/app_error.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-time/date_errors.h"
#include "foundation/tev-time/format_description.h"
#include "foundation/tev-time/offset_date_time.h"

namespace tev_locale_util {
class SysLocale;
}

namespace tev_time {

// 3000-01-01T00:00:00Z, the last instant a DateTime is made from.
inline constexpr std::int64_t kMaxDateTimeSeconds = 32503680000;

// The local UTC offset in force at the instant of `at` (its local fields minus
// its offset). When the system cannot answer for that instant, the failure is
// logged and the offset in force now is used; when it cannot answer for now
// either, the result is the IndeterminateOffset error.
[[nodiscard]] tev::Result<UtcOffset, tev_app_error::AppError> local_offset_at(const OffsetDateTime& at);

// A local date and time to the second, made from Unix seconds in
// 0..kMaxDateTimeSeconds shifted by the local offset (years 1969 to 3000).
class DateTime {
 public:
  // Fails for seconds below 0 or above kMaxDateTimeSeconds.
  [[nodiscard]] static tev::Result<DateTime, DateComponentRangeError> try_from(std::int64_t unix_seconds);
  // Clamps the seconds into 0..kMaxDateTimeSeconds first; never fails.
  static DateTime from_timestamp_utc(std::int64_t unix_seconds);

  std::uint16_t year() const { return year_; }
  std::uint8_t month() const { return month_; }
  std::uint8_t day() const { return day_; }
  std::uint8_t hour() const { return hour_; }
  std::uint8_t minute() const { return minute_; }
  std::uint8_t second() const { return second_; }

  // The stored fields as a local date-time with the local offset attached
  // (offset zero, after logging, when it cannot be determined).
  OffsetDateTime to_external() const;

  // The stored local fields rendered through `description`.
  [[nodiscard]] tev::Result<std::string, tev_app_error::AppError> format_local(
      const FormatDescription& description) const;

  // The fields rendered through "<date description> <time description>".
  // The locale is not consulted.
  [[nodiscard]] tev::Result<std::string, tev_app_error::AppError> format(
      const tev_locale_util::SysLocale& locale, std::string_view date_description,
      std::string_view time_description) const;

  bool operator==(const DateTime&) const = default;

 private:
  DateTime() = default;
  friend DateTime timestamp_to_datetime(std::int64_t unix_seconds);
  std::uint16_t year_ = 1970;
  std::uint8_t month_ = 1;
  std::uint8_t day_ = 1;
  std::uint8_t hour_ = 0;
  std::uint8_t minute_ = 0;
  std::uint8_t second_ = 0;
};

// The shared step of try_from and from_timestamp_utc, for seconds already in
// 0..kMaxDateTimeSeconds: the UTC fields shifted by the local offset (zero,
// after logging, when it cannot be determined).
DateTime timestamp_to_datetime(std::int64_t unix_seconds);

// Renders the fields through "<date description> <time description>": fails
// when the description does not parse, when a field is out of range (year
// above 9999, month, day of the month, hour, minute, second) or when the local
// offset cannot be determined. Invalid UTF-8 in the output becomes U+FFFD.
[[nodiscard]] tev::Result<std::string, tev_app_error::AppError> format_day_month_year_hour_minute_second(
    std::uint8_t day, std::uint8_t month, std::uint16_t year, std::uint8_t hour, std::uint8_t minute,
    std::uint8_t second, std::string_view date_description, std::string_view time_description);

namespace internal {
// The system's local UTC offset at a Unix timestamp, in seconds, or nullopt
// when the system cannot answer. The default asks localtime_r.
using LocalOffsetSource = std::optional<std::int64_t> (*)(std::int64_t unix_seconds);
std::optional<std::int64_t> system_local_offset(std::int64_t unix_seconds);
// Replaces the source (nullptr restores the default). Tests only.
void set_local_offset_source_for_testing(LocalOffsetSource source);
// Replaces the real-time clock used when an instant has no answer. Tests only.
void set_clock_for_testing(std::int64_t (*now)());
}  // namespace internal

}  // namespace tev_time

#endif  // TEV_FOUNDATION_TEV_TIME_DATE_TIME_H_

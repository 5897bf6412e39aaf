/*
 * Builds date-times from separate fields or from Unix seconds, refusing whatever is out of range.
 * The second way shifts the instant by the offset, splits it into civil fields and hands them to
 * the first, so both obey the same checks.
 */
#include "foundation/tev-time/offset_date_time.h"

namespace tev_time {

tev::Result<OffsetDateTime, DateComponentRangeError> OffsetDateTime::from_fields(
    std::int64_t year, std::uint8_t month, std::uint8_t day, std::uint8_t hour, std::uint8_t minute,
    std::uint8_t second, std::uint32_t nanosecond, UtcOffset offset) {
  if (year < kMinSupportedYear || year > kMaxSupportedYear)
    return tev::Err(DateComponentRangeError{"year", kMinSupportedYear, kMaxSupportedYear, year});
  if (month < 1 || month > 12) return tev::Err(DateComponentRangeError{"month", 1, 12, month});
  // Needs a month already known to be valid. The day limit depends on the year as well: 2023-02-29
  // fails with the range 1 to 28.
  const std::uint8_t month_days = days_in_month(year, month);
  if (day < 1 || day > month_days) return tev::Err(DateComponentRangeError{"day", 1, month_days, day, true});
  if (hour > 23) return tev::Err(DateComponentRangeError{"hour", 0, 23, hour});
  if (minute > 59) return tev::Err(DateComponentRangeError{"minute", 0, 59, minute});
  // A leap second, written as 60, is refused.
  if (second > 59) return tev::Err(DateComponentRangeError{"second", 0, 59, second});
  if (nanosecond > 999'999'999)
    return tev::Err(DateComponentRangeError{"nanosecond", 0, 999'999'999, nanosecond});
  OffsetDateTime v;
  v.year_ = static_cast<std::int32_t>(year);
  v.month_ = month;
  v.day_ = day;
  v.hour_ = hour;
  v.minute_ = minute;
  v.second_ = second;
  v.nanosecond_ = nanosecond;
  v.offset_ = offset;
  return v;
}

tev::Result<OffsetDateTime, DateComponentRangeError> OffsetDateTime::from_unix(std::int64_t unix_seconds,
                                                                              std::uint32_t nanosecond,
                                                                              UtcOffset offset) {
  // Bounds first, so that adding the offset cannot overflow.
  constexpr std::int64_t kMargin = UtcOffset::kMaxWholeSeconds;
  // The bounds are widened by the largest offset because the local year counts, not the UTC one:
  // an instant one hour into UTC year 10000 is still in 9999 at -05:00. Beyond the margin no
  // offset can help, and the error names the nearest year outside the range instead of the real
  // one.
  if (unix_seconds < kMinSupportedSeconds - kMargin || unix_seconds > kMaxSupportedSeconds + kMargin)
    return tev::Err(DateComponentRangeError{"year", kMinSupportedYear, kMaxSupportedYear,
                                            unix_seconds < 0 ? kMinSupportedYear - 1 : kMaxSupportedYear + 1});
  const CivilDateTime local = civil_from_seconds(unix_seconds + offset.whole_seconds());
  // Instants inside the margin whose local year is still out of range are refused here.
  return from_fields(local.date.year, local.date.month, local.date.day, local.hour, local.minute, local.second,
                     nanosecond, offset);
}

}  // namespace tev_time

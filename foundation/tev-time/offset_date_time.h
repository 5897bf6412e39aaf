// A UTC offset and a date-time that carries one.
#ifndef TEV_FOUNDATION_TEV_TIME_OFFSET_DATE_TIME_H_
#define TEV_FOUNDATION_TEV_TIME_OFFSET_DATE_TIME_H_

#include <compare>
#include <cstdint>
#include <optional>

#include "foundation/tev-base/result.h"
#include "foundation/tev-time/calendar.h"
#include "foundation/tev-time/date_errors.h"

namespace tev_time {

// Hours, minutes and seconds that share one sign, within ±25:59:59.
class UtcOffset {
 public:
  static constexpr std::int32_t kMaxWholeSeconds = 93599;
  constexpr UtcOffset() = default;
  static constexpr UtcOffset utc() { return UtcOffset(); }
  // Nullopt outside -93599..93599.
  static constexpr std::optional<UtcOffset> from_whole_seconds(std::int64_t seconds) {
    if (seconds < -kMaxWholeSeconds || seconds > kMaxWholeSeconds) return std::nullopt;
    // Division rounds toward zero, so all three keep the sign of the offset.
    return UtcOffset(static_cast<std::int8_t>(seconds / 3600), static_cast<std::int8_t>(seconds % 3600 / 60),
                     static_cast<std::int8_t>(seconds % 60));
  }
  constexpr std::int8_t hours() const { return hours_; }
  constexpr std::int8_t minutes() const { return minutes_; }
  constexpr std::int8_t seconds() const { return seconds_; }
  constexpr std::int32_t whole_seconds() const { return hours_ * 3600 + minutes_ * 60 + seconds_; }
  constexpr bool is_utc() const { return whole_seconds() == 0; }
  constexpr bool is_negative() const { return whole_seconds() < 0; }
  constexpr UtcOffset negated() const { return UtcOffset(-hours_, -minutes_, -seconds_); }
  constexpr bool operator==(const UtcOffset&) const = default;

 private:
  constexpr UtcOffset(int hours, int minutes, int seconds)
      : hours_(static_cast<std::int8_t>(hours)), minutes_(static_cast<std::int8_t>(minutes)),
        seconds_(static_cast<std::int8_t>(seconds)) {}
  std::int8_t hours_ = 0;
  std::int8_t minutes_ = 0;
  std::int8_t seconds_ = 0;
};

// A local date (years -9999 to 9999), a local time to the nanosecond and the
// offset that relates them to UTC. Always valid.
class OffsetDateTime {
 public:
  // 1970-01-01T00:00:00Z.
  OffsetDateTime() = default;
  // Fails with the range error of the first component out of range.
  [[nodiscard]] static tev::Result<OffsetDateTime, DateComponentRangeError> from_fields(
      std::int64_t year, std::uint8_t month, std::uint8_t day, std::uint8_t hour, std::uint8_t minute,
      std::uint8_t second, std::uint32_t nanosecond, UtcOffset offset);
  // The instant `unix_seconds` (+ nanoseconds) read at `offset`; fails when
  // the local date falls outside years -9999 to 9999.
  [[nodiscard]] static tev::Result<OffsetDateTime, DateComponentRangeError> from_unix(
      std::int64_t unix_seconds, std::uint32_t nanosecond, UtcOffset offset);

  std::int32_t year() const { return year_; }
  std::uint8_t month() const { return month_; }
  std::uint8_t day() const { return day_; }
  std::uint8_t hour() const { return hour_; }
  std::uint8_t minute() const { return minute_; }
  std::uint8_t second() const { return second_; }
  std::uint32_t nanosecond() const { return nanosecond_; }
  UtcOffset offset() const { return offset_; }

  // Seconds of the local fields counted as if they were UTC.
  std::int64_t local_seconds() const {
    return seconds_from_civil(year_, month_, day_, hour_, minute_, second_);
  }
  // The instant: local fields minus the offset.
  std::int64_t unix_timestamp() const { return local_seconds() - offset_.whole_seconds(); }

  // The same instant at another offset.
  [[nodiscard]] tev::Result<OffsetDateTime, DateComponentRangeError> to_offset(UtcOffset offset) const {
    return from_unix(unix_timestamp(), nanosecond_, offset);
  }

  // Same local fields and same offset.
  bool operator==(const OffsetDateTime&) const = default;
  // Order of the instants (nanoseconds included), whatever the offsets.
  std::strong_ordering compare_instant(const OffsetDateTime& other) const {
    if (auto c = unix_timestamp() <=> other.unix_timestamp(); c != 0) return c;
    return nanosecond_ <=> other.nanosecond_;
  }

 private:
  std::int32_t year_ = 1970;
  std::uint8_t month_ = 1;
  std::uint8_t day_ = 1;
  std::uint8_t hour_ = 0;
  std::uint8_t minute_ = 0;
  std::uint8_t second_ = 0;
  std::uint32_t nanosecond_ = 0;
  UtcOffset offset_;
};

}  // namespace tev_time

#endif  // TEV_FOUNDATION_TEV_TIME_OFFSET_DATE_TIME_H_

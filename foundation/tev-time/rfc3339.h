// RFC 3339 timestamps: a date, a time of day to the nanosecond and the UTC
// offset they were given in, as the records of the system read and write them.
//
// Reading: "YYYY-MM-DD", one single-byte separator (T, t, a space, ...),
// "hh:mm:ss", an optional "." with one or more digits (the first nine are the
// nanoseconds, more are ignored), then "Z"/"z" or "+hh:mm"/"-hh:mm" (hours
// 00-23, minutes 00-59). Nothing may follow. A leap second (":60") is
// accepted only where one can occur, at 23:59:60 UTC on the last day of a
// month, and is held as 23:59:59.999999999 at the same offset.
// Writing: "YYYY-MM-DDThh:mm:ss", the fraction without trailing zeros when the
// nanoseconds are not zero, then "Z" for offset zero or "+hh:mm"/"-hh:mm".
#ifndef TEV_FOUNDATION_TEV_TIME_RFC3339_H_
#define TEV_FOUNDATION_TEV_TIME_RFC3339_H_

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-time/date_errors.h"
#include "foundation/tev-time/offset_date_time.h"

namespace tev_time {

// Always writable: the local year is 0-9999 and the offset is whole minutes
// within ±23:59.
class Rfc3339Timestamp {
 public:
  // 1970-01-01T00:00:00Z.
  Rfc3339Timestamp() = default;
  [[nodiscard]] static tev::Result<Rfc3339Timestamp, Rfc3339ParseError> parse(std::string_view text);
  // Fails when the local year falls outside 0-9999 or the offset is not
  // whole minutes within ±23:59.
  [[nodiscard]] static tev::Result<Rfc3339Timestamp, DateComponentRangeError> from_offset_date_time(
      const OffsetDateTime& value);
  [[nodiscard]] static tev::Result<Rfc3339Timestamp, DateComponentRangeError> from_unix(
      std::int64_t unix_seconds, std::uint32_t nanosecond = 0, UtcOffset offset = UtcOffset::utc());

  const OffsetDateTime& date_time() const { return value_; }
  std::int64_t unix_seconds() const { return value_.unix_timestamp(); }
  std::uint32_t nanosecond() const { return value_.nanosecond(); }
  UtcOffset offset() const { return value_.offset(); }

  std::string to_string() const;

  // Same fields and same offset (so the same text).
  bool operator==(const Rfc3339Timestamp&) const = default;
  // Order of the instants, whatever the offsets.
  std::strong_ordering compare_instant(const Rfc3339Timestamp& other) const {
    return value_.compare_instant(other.value_);
  }

 private:
  explicit Rfc3339Timestamp(OffsetDateTime value) : value_(value) {}
  OffsetDateTime value_;
};

inline tev_log::FmtResult log_format(tev_log::Formatter& f, const Rfc3339Timestamp& t) {
  return f.write_str(t.to_string());
}

}  // namespace tev_time

#endif  // TEV_FOUNDATION_TEV_TIME_RFC3339_H_

/*
 * Turns RFC 3339 text into a checked timestamp and back. Parsing walks a cursor from left to
 * right, and the first field or literal that does not fit ends it with an error holding the kind,
 * the component and the byte index. The leap-second test waits until the offset is known, because
 * it is made in UTC. Values that come from a date-time or from Unix seconds pass one shared check
 * of year and offset instead, and the writer relies on those limits for its fixed-width fields.
 */
#include "foundation/tev-time/rfc3339.h"

#include <cstdlib>

namespace tev_time {

namespace {

using Kind = Rfc3339ParseError::Kind;

// Reads the text from the left; every read checks the bounds.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}
  std::size_t pos() const { return pos_; }
  bool at_end() const { return pos_ >= text_.size(); }
  bool peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
  char current() const { return text_[pos_]; }  // only when !at_end()
  char next() { return text_[pos_++]; }         // only when !at_end()
  bool digit(unsigned& out) {
    if (at_end() || text_[pos_] < '0' || text_[pos_] > '9') return false;
    out = static_cast<unsigned>(text_[pos_++] - '0');
    return true;
  }
  // Exactly `count` digits.
  bool digits(std::size_t count, unsigned& out) {
    // pos_ never passes the end, so the subtraction cannot wrap. On failure neither pos_ nor out
    // changes.
    if (text_.size() - pos_ < count) return false;
    unsigned value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const char c = text_[pos_ + i];
      if (c < '0' || c > '9') return false;
      value = value * 10 + static_cast<unsigned>(c - '0');
    }
    pos_ += count;
    out = value;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Every component passed here is a string literal or an empty view, so the error never refers to
// the parsed text.
tev::Err<Rfc3339ParseError> fail(Kind kind, std::string_view component, std::size_t index) {
  return tev::Err(Rfc3339ParseError{kind, component, index});
}

// The returned error has meaning only when ok is false. An offset of -12652 seconds (-03:30:52)
// stops at the seconds test, one of 24 hours at the hour test.
DateComponentRangeError writable_check(const OffsetDateTime& value, bool& ok) {
  ok = false;
  if (value.year() < 0 || value.year() > 9999) return {"year", 0, 9999, value.year()};
  const UtcOffset offset = value.offset();
  if (offset.seconds() != 0) return {"offset second", 0, 0, offset.seconds()};
  if (offset.hours() < -23 || offset.hours() > 23) return {"offset hour", -23, 23, offset.hours()};
  ok = true;
  return {};
}

void append_two(std::string& out, unsigned value) {
  out += static_cast<char>('0' + value / 10 % 10);
  out += static_cast<char>('0' + value % 10);
}

}  // namespace

tev::Result<Rfc3339Timestamp, Rfc3339ParseError> Rfc3339Timestamp::parse(std::string_view text) {
  Cursor c(text);
  // Reads `count` digits of `component` and checks them against [low, high].
  auto number = [&](std::size_t count, std::string_view component, unsigned low, unsigned high,
                    unsigned& out) -> tev::Result<void, Rfc3339ParseError> {
    // Taken before the digits are consumed, so the error points at the start of the field: month
    // 13 in "2024-13-01" is reported at index 5.
    const std::size_t at = c.pos();
    if (!c.digits(count, out)) return fail(Kind::InvalidComponent, component, at);
    if (out < low || out > high) return fail(Kind::ComponentRange, component, at);
    return {};
  };
  auto literal = [&](char expected) -> tev::Result<void, Rfc3339ParseError> {
    if (!c.peek(expected)) return fail(Kind::InvalidLiteral, {}, c.pos());
    c.next();
    return {};
  };

  unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  TEV_TRY(number(4, "year", 0, 9999, year));
  TEV_TRY(literal('-'));
  TEV_TRY(number(2, "month", 1, 12, month));
  TEV_TRY(literal('-'));
  const std::size_t day_at = c.pos();
  TEV_TRY(number(2, "day", 1, 31, day));
  // The 1-31 test cannot know the month: 2023-02-29 passes it and is refused here, at the saved
  // index 8.
  if (day > days_in_month(year, static_cast<std::uint8_t>(month))) return fail(Kind::ComponentRange, "day", day_at);
  // One single-byte character separates the date from the time.
  if (c.at_end() || static_cast<unsigned char>(c.current()) >= 0x80)
    return fail(Kind::InvalidLiteral, {}, c.pos());
  c.next();
  TEV_TRY(number(2, "hour", 0, 23, hour));
  TEV_TRY(literal(':'));
  TEV_TRY(number(2, "minute", 0, 59, minute));
  TEV_TRY(literal(':'));
  const std::size_t second_at = c.pos();
  TEV_TRY(number(2, "second", 0, 60, second));

  std::uint32_t nanosecond = 0;
  if (c.peek('.')) {
    c.next();
    unsigned digit = 0;
    if (!c.digit(digit)) return fail(Kind::InvalidComponent, "subsecond", c.pos());
    // The scale is the weight of the next digit, so ".25" adds 2 * 100,000,000 and 5 * 10,000,000,
    // giving 250,000,000.
    std::uint32_t scale = 100'000'000;
    do {
      nanosecond += digit * scale;  // digits after the ninth have scale 0
      scale /= 10;
    } while (c.digit(digit));
  }

  int offset_seconds = 0;
  if (c.peek('Z') || c.peek('z')) {
    c.next();
  } else if (c.peek('+') || c.peek('-')) {
    const bool negative = c.next() == '-';
    unsigned offset_hour = 0, offset_minute = 0;
    TEV_TRY(number(2, "offset hour", 0, 23, offset_hour));
    TEV_TRY(literal(':'));
    TEV_TRY(number(2, "offset minute", 0, 59, offset_minute));
    // The sign is applied to the total, so it is kept when the hour is zero: -00:30 becomes -1800.
    offset_seconds = static_cast<int>(offset_hour * 3600 + offset_minute * 60);
    if (negative) offset_seconds = -offset_seconds;
  } else {
    return fail(Kind::InvalidComponent, "offset hour", c.pos());
  }
  if (!c.at_end()) return fail(Kind::UnexpectedTrailing, {}, c.pos());

  // The field checks keep the value within ±86,340 seconds (23:59), and the dereference counts on
  // that.
  const UtcOffset offset = *UtcOffset::from_whole_seconds(offset_seconds);
  if (second == 60) {
    // A leap second ends a UTC month: 23:59:60 UTC on the month's last day.
    const std::int64_t utc = seconds_from_civil(year, month, day, hour, minute, 59) - offset_seconds;
    // With 59 in place of 60 the instant stays inside the minute being tested. 18:59:60-05:00
    // becomes 23:59:59 UTC and passes on 2016-12-31, while 23:59:60+01:00 becomes 22:59:59 UTC and
    // is refused.
    const CivilDateTime at = civil_from_seconds(utc);
    if (at.hour != 23 || at.minute != 59 || at.date.day != days_in_month(at.date.year, at.date.month))
      return fail(Kind::ComponentRange, "second", second_at);
    second = 59;
    nanosecond = 999'999'999;
  }
  // Every field was checked above.
  return Rfc3339Timestamp(OffsetDateTime::from_fields(year, static_cast<std::uint8_t>(month),
                                                      static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(hour),
                                                      static_cast<std::uint8_t>(minute),
                                                      static_cast<std::uint8_t>(second), nanosecond, offset)
                              .value());
}

// The private constructor checks nothing, so a value from outside has to pass here first.
tev::Result<Rfc3339Timestamp, DateComponentRangeError> Rfc3339Timestamp::from_offset_date_time(
    const OffsetDateTime& value) {
  bool ok = false;
  DateComponentRangeError error = writable_check(value, ok);
  if (!ok) return tev::Err(error);
  return Rfc3339Timestamp(value);
}

tev::Result<Rfc3339Timestamp, DateComponentRangeError> Rfc3339Timestamp::from_unix(std::int64_t unix_seconds,
                                                                                  std::uint32_t nanosecond,
                                                                                  UtcOffset offset) {
  // The second step runs only on a valid date-time, so a bad nanosecond is reported by the first
  // one.
  return OffsetDateTime::from_unix(unix_seconds, nanosecond, offset).and_then([](OffsetDateTime value) {
    return from_offset_date_time(value);
  });
}

std::string Rfc3339Timestamp::to_string() const {
  std::string out;
  // The longest text is 19 characters of date and time, 10 of fraction and 6 of offset.
  out.reserve(35);
  const auto year = static_cast<unsigned>(value_.year());
  append_two(out, year / 100);
  append_two(out, year % 100);
  out += '-';
  append_two(out, value_.month());
  out += '-';
  append_two(out, value_.day());
  out += 'T';
  append_two(out, value_.hour());
  out += ':';
  append_two(out, value_.minute());
  out += ':';
  append_two(out, value_.second());
  if (std::uint32_t nanos = value_.nanosecond(); nanos != 0) {
    std::string fraction(9, '0');
    for (int i = 8; i >= 0; --i, nanos /= 10) fraction[static_cast<std::size_t>(i)] = static_cast<char>('0' + nanos % 10);
    // A digit other than zero exists because nanos was not zero, so the search always finds one;
    // "120000000" becomes "12".
    fraction.erase(fraction.find_last_not_of('0') + 1);
    out += '.';
    out += fraction;
  }
  const UtcOffset offset = value_.offset();
  if (offset.is_utc()) {
    out += 'Z';
  } else {
    // The sign needs its own query: for -00:30 the hours are 0 and carry none.
    out += offset.is_negative() ? '-' : '+';
    append_two(out, static_cast<unsigned>(std::abs(offset.hours())));
    out += ':';
    append_two(out, static_cast<unsigned>(std::abs(offset.minutes())));
  }
  return out;
}

}  // namespace tev_time

// The parts of a short date format and the POSIX date-format grammar.
//
// A locale's date format (a strftime-style text such as "%m/%d/%Y") is parsed
// into an ordered list of parts. Only the day, month and year parts and the
// literals render; the time parts are recognised so that a locale's text
// parses, and render as nothing.
#ifndef TEV_FOUNDATION_TEV_DATE_FMT_DATE_FMT_H_
#define TEV_FOUNDATION_TEV_DATE_FMT_DATE_FMT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "foundation/tev-base/result.h"
#include "foundation/tev-log/loggable.h"

namespace tev_date_fmt {

// How a month or a day is written: plain decimal, or at least two digits.
enum class MonthDayDisplay : std::uint8_t { Unpadded, ZeroPadded };
std::string format(MonthDayDisplay display, std::uint8_t value);

// How a year is written: the year modulo 100 in two digits, or the year
// zero-padded to at least `width` digits (never truncated).
class YearDisplay {
 public:
  static constexpr YearDisplay two_digit() { return YearDisplay(true, 0); }
  static constexpr YearDisplay zero_padded(std::uint8_t width) { return YearDisplay(false, width); }
  constexpr bool is_two_digit() const { return two_digit_; }
  constexpr std::uint8_t width() const { return width_; }
  std::string format(std::uint16_t year) const;
  constexpr bool operator==(const YearDisplay&) const = default;

 private:
  constexpr YearDisplay(bool two_digit, std::uint8_t width) : two_digit_(two_digit), width_(width) {}
  bool two_digit_;
  std::uint8_t width_;
};

struct Second { constexpr bool operator==(const Second&) const = default; };
struct Minute { constexpr bool operator==(const Minute&) const = default; };
struct Hour { constexpr bool operator==(const Hour&) const = default; };
struct Period { constexpr bool operator==(const Period&) const = default; };
struct TimeZone { constexpr bool operator==(const TimeZone&) const = default; };
struct Day {
  MonthDayDisplay display;
  constexpr bool operator==(const Day&) const = default;
};
struct Month {
  MonthDayDisplay display;
  constexpr bool operator==(const Month&) const = default;
};
struct Year {
  YearDisplay display;
  constexpr bool operator==(const Year&) const = default;
};
struct Literal {
  std::string text;
  bool operator==(const Literal&) const = default;
};

// One element of a date format. The alternatives are in the order of the
// kinds: the eight non-literal kinds, then Literal.
using DateTimePart = std::variant<Second, Minute, Hour, Period, TimeZone, Day, Month, Year, Literal>;
using DateFormat = std::vector<DateTimePart>;

inline constexpr std::size_t kNonLiteralKinds = 8;
inline bool is_literal(const DateTimePart& part) { return std::holds_alternative<Literal>(part); }

// Why a format text was refused.
enum class PosixFormatError : std::uint8_t {
  Unparsable,     // a conversion outside the grammar, or a "%" that ends the text
  DuplicateKind,  // the same non-literal kind twice
  TooFewParts,    // fewer than two non-literal parts
};
tev_log::FmtResult log_format(tev_log::Formatter& f, PosixFormatError e);
tev_log::FmtResult log_debug(tev_log::Formatter& f, PosixFormatError e);

// Parses a strftime-style date format: literal runs, and conversions "%" with
// an optional ignored modifier ("-", "O" or "E") and one specifier of y Y m b B
// d e S M H I k l p P z Z a A C. The parts of a, A and C are dropped.
[[nodiscard]] tev::Result<DateFormat, PosixFormatError> parse_posix(std::string_view text);

// Each non-literal kind at most once, and at least two non-literal parts.
[[nodiscard]] tev::Result<DateFormat, PosixFormatError> post_validation(DateFormat parts);

// Year (four digits), "-", month, "-", day: 2024-03-05.
DateFormat iso_fmt();

// A readable description of the parts, for diagnostics and tests:
// Month(ZeroPadded) "/" Day(Unpadded) Year(TwoDigit) ...
std::string describe(const DateFormat& parts);

}  // namespace tev_date_fmt

#endif  // TEV_FOUNDATION_TEV_DATE_FMT_DATE_FMT_H_

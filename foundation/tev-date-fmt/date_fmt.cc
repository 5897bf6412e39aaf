/*
 * Turns a strftime-style text into a list of typed parts, checks that list and writes single
 * numbers for display. parse_posix cuts the text at each percent sign, looks up the conversion in
 * specifier_part and hands the finished list to post_validation, which rejects repeated kinds and
 * lists with too few of them. The number formatters share pad_digits, and describe gives a list in
 * readable form. No state is kept between calls.
 */
#include "foundation/tev-date-fmt/date_fmt.h"

#include <array>
#include <optional>

namespace tev_date_fmt {

namespace {

std::string pad_digits(unsigned value, unsigned width) {
  std::string digits = std::to_string(value);
  // Pads but does not cut: 5 at width 2 gives "05", 2024 at width 2 stays "2024". The size test
  // also keeps the unsigned subtraction from wrapping round.
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

// The part of one specifier; nullopt for a character outside the grammar.
// Days of the week and the century ("a", "A", "C") give an empty literal.
std::optional<DateTimePart> specifier_part(char c) {
  switch (c) {
    case 'y': return Year{YearDisplay::two_digit()};
    case 'Y': return Year{YearDisplay::zero_padded(4)};
    // The month names of strftime (b, B) become the same numeric month as m, so "%m %b" counts as
    // a repeated kind.
    case 'm':
    case 'b':
    case 'B': return Month{MonthDayDisplay::ZeroPadded};
    case 'd': return Day{MonthDayDisplay::ZeroPadded};
    case 'e': return Day{MonthDayDisplay::Unpadded};
    case 'S': return Second{};
    case 'M': return Minute{};
    case 'H':
    case 'I':
    case 'k':
    case 'l': return Hour{};
    case 'p':
    case 'P': return Period{};
    case 'z':
    case 'Z': return TimeZone{};
    case 'a':
    case 'A':
    // Empty text is the mark by which parse_posix drops the part; nullopt here would refuse the
    // whole format.
    case 'C': return Literal{std::string()};
    default: return std::nullopt;
  }
}

bool is_modifier(char c) { return c == '-' || c == 'O' || c == 'E'; }

}  // namespace

std::string format(MonthDayDisplay display, std::uint8_t value) {
  return pad_digits(value, display == MonthDayDisplay::ZeroPadded ? 2 : 1);
}

std::string YearDisplay::format(std::uint16_t year) const {
  if (two_digit_) return pad_digits(year % 100u, 2);
  return pad_digits(year, width_);
}

tev_log::FmtResult log_format(tev_log::Formatter& f, PosixFormatError e) {
  switch (e) {
    case PosixFormatError::Unparsable: return f.write_str("Unparsable");
    case PosixFormatError::DuplicateKind: return f.write_str("DuplicateKind");
    case PosixFormatError::TooFewParts: return f.write_str("TooFewParts");
  }
  return false;
}
tev_log::FmtResult log_debug(tev_log::Formatter& f, PosixFormatError e) { return log_format(f, e); }

tev::Result<DateFormat, PosixFormatError> parse_posix(std::string_view text) {
  DateFormat parts;
  std::size_t pos = 0;
  const std::size_t size = text.size();
  while (pos < size) {
    if (text[pos] != '%') {
      const std::size_t end = text.find('%', pos);
      const std::size_t stop = end == std::string_view::npos ? size : end;
      parts.push_back(Literal{std::string(text.substr(pos, stop - pos))});
      pos = stop;
      continue;
    }
    ++pos;  // the '%'
    // One modifier at most is skipped. In "%E%d" the second percent sign is then taken as the
    // specifier and refused.
    if (pos < size && is_modifier(text[pos])) ++pos;
    // Catches both "%" and "%E" at the end, before text[pos] is read past the last character.
    if (pos >= size) return tev::Err(PosixFormatError::Unparsable);
    std::optional<DateTimePart> part = specifier_part(text[pos]);
    if (!part) return tev::Err(PosixFormatError::Unparsable);
    ++pos;
    // Empty literals (weekday names, the century) are not kept.
    if (const Literal* literal = std::get_if<Literal>(&*part); literal && literal->text.empty()) continue;
    parts.push_back(std::move(*part));
  }
  // A text such as "%a" also leaves no parts, but it was parsed, so it goes on and fails with
  // TooFewParts instead.
  if (parts.empty() && size == 0) return tev::Err(PosixFormatError::Unparsable);
  return post_validation(std::move(parts));
}

tev::Result<DateFormat, PosixFormatError> post_validation(DateFormat parts) {
  std::array<bool, kNonLiteralKinds> seen{};
  std::size_t non_literal = 0;
  for (const DateTimePart& part : parts) {
    if (is_literal(part)) continue;
    // Literals are skipped above and Literal is the last alternative, so index() stays below
    // kNonLiteralKinds; a new kind must go before Literal and raise that constant.
    const std::size_t kind = part.index();
    if (seen[kind]) return tev::Err(PosixFormatError::DuplicateKind);
    seen[kind] = true;
    ++non_literal;
  }
  if (non_literal < 2) return tev::Err(PosixFormatError::TooFewParts);
  return parts;
}

DateFormat iso_fmt() {
  return {Year{YearDisplay::zero_padded(4)}, Literal{"-"}, Month{MonthDayDisplay::ZeroPadded},
          Literal{"-"}, Day{MonthDayDisplay::ZeroPadded}};
}

std::string describe(const DateFormat& parts) {
  auto month_day = [](MonthDayDisplay d) {
    return std::string(d == MonthDayDisplay::ZeroPadded ? "(ZeroPadded)" : "(Unpadded)");
  };
  std::string out;
  for (const DateTimePart& part : parts) {
    if (!out.empty()) out += ' ';
    std::visit(
        [&](const auto& p) {
          using P = std::decay_t<decltype(p)>;
          if constexpr (std::is_same_v<P, Second>) out += "Second";
          else if constexpr (std::is_same_v<P, Minute>) out += "Minute";
          else if constexpr (std::is_same_v<P, Hour>) out += "Hour";
          else if constexpr (std::is_same_v<P, Period>) out += "Period";
          else if constexpr (std::is_same_v<P, TimeZone>) out += "TimeZone";
          else if constexpr (std::is_same_v<P, Day>) out += "Day" + month_day(p.display);
          else if constexpr (std::is_same_v<P, Month>) out += "Month" + month_day(p.display);
          else if constexpr (std::is_same_v<P, Year>)
            out += p.display.is_two_digit() ? std::string("Year(TwoDigit)")
                                            : "Year(ZeroPadded " + std::to_string(p.display.width()) + ")";
          else out += "\"" + p.text + "\"";
        },
        part);
  }
  return out;
}

}  // namespace tev_date_fmt

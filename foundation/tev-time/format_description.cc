/*
 * Turns a bracketed description into a list of literal strings and components, and writes a
 * date-time by walking that list. Parsing goes through the text once from left to right and stops
 * at the first error, which carries a byte position in the text. Names and modifiers are settled
 * there, so rendering only reads the flags stored in each component.
 */
#include "foundation/tev-time/format_description.h"

#include <cstdlib>
#include <optional>
#include <utility>

namespace tev_time {

namespace {

using Name = FormatComponent::Name;
using Padding = FormatComponent::Padding;
using ParseResult = tev::Result<FormatDescription, InvalidFormatDescriptionError>;

// Exact, case-sensitive match: "Year" is not a component. The caller turns nullopt into
// InvalidComponentName.
std::optional<Name> component_name(std::string_view name) {
  static constexpr std::pair<std::string_view, Name> kNames[] = {
      {"year", Name::Year},     {"month", Name::Month},   {"day", Name::Day},
      {"hour", Name::Hour},     {"minute", Name::Minute}, {"second", Name::Second},
      {"period", Name::Period}, {"offset_hour", Name::OffsetHour},
      {"offset_minute", Name::OffsetMinute},              {"offset_second", Name::OffsetSecond},
  };
  for (const auto& [text, value] : kNames)
    if (text == name) return value;
  return std::nullopt;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Applies one "key:value" modifier; false when the component has no such modifier or value.
bool apply_modifier(FormatComponent& c, std::string_view key, std::string_view value) {
  // Padding fits every component but the period, which is text. A pair that fits no branch reaches
  // the final false, and a refused value leaves the component unchanged. Modifiers are applied in
  // order, so with "padding:none padding:zero" the last one wins.
  if (key == "padding" && c.name != Name::Period) {
    if (value == "zero") c.padding = Padding::Zero;
    else if (value == "space") c.padding = Padding::Space;
    else if (value == "none") c.padding = Padding::None;
    else return false;
    return true;
  }
  if (key == "repr" && c.name == Name::Hour) {
    if (value != "12" && value != "24") return false;
    c.hour_12 = value == "12";
    return true;
  }
  if (key == "repr" && c.name == Name::Year) {
    if (value != "full" && value != "last_two") return false;
    c.year_last_two = value == "last_two";
    return true;
  }
  if (key == "case" && c.name == Name::Period) {
    if (value != "upper" && value != "lower") return false;
    c.lower_case = value == "lower";
    return true;
  }
  if (key == "sign" && c.name == Name::OffsetHour) {
    if (value != "automatic" && value != "mandatory") return false;
    c.sign_mandatory = value == "mandatory";
    return true;
  }
  return false;
}

// The width is a minimum and longer numbers are written whole: 7 at width 2 gives "07", " 7" or
// "7" depending on the padding. The value is unsigned, so callers write any sign first.
void append_number(std::string& out, std::uint64_t value, std::size_t width, Padding padding) {
  std::string digits = std::to_string(value);
  if (padding != Padding::None && digits.size() < width)
    out.append(width - digits.size(), padding == Padding::Zero ? '0' : ' ');
  out += digits;
}

}  // namespace

ParseResult FormatDescription::parse(std::string_view text) {
  using Kind = InvalidFormatDescriptionError::Kind;
  FormatDescription description;
  std::size_t pos = 0;
  // Joins neighbouring literal pieces, so that "a[[b", read as "a", "[" and "b", becomes the
  // single item "a[b".
  auto literal = [&](std::string_view piece) {
    if (!description.items_.empty())
      if (auto* last = std::get_if<std::string>(&description.items_.back())) {
        last->append(piece);
        return;
      }
    description.items_.emplace_back(std::string(piece));
  };
  while (pos < text.size()) {
    const std::size_t open = text.find('[', pos);
    if (open == std::string_view::npos) {
      literal(text.substr(pos));
      break;
    }
    if (open > pos) literal(text.substr(pos, open - pos));
    // Tested before the search for a closing bracket, since an escaped bracket needs none. In
    // "[[[year]]" the first two brackets write "[", the third opens the component, and the last
    // "]" is copied as ordinary text.
    if (open + 1 < text.size() && text[open + 1] == '[') {  // "[[" is an escaped bracket
      literal("[");
      pos = open + 2;
      continue;
    }
    // The first "]" ends the component. A "[" before it is taken as part of a token, and the error
    // for a missing "]" points at the opening bracket.
    const std::size_t close = text.find(']', open + 1);
    if (close == std::string_view::npos) return tev::Err(InvalidFormatDescriptionError{Kind::UnclosedOpeningBracket, open, {}});
    // Split the inside into blank-separated tokens: the name, then the modifiers.
    std::size_t cursor = open + 1;
    std::optional<FormatComponent> component;
    while (cursor < close) {
      while (cursor < close && is_space(text[cursor])) ++cursor;
      // Reached when only blanks were left before the closing bracket, as in "[day ]".
      if (cursor >= close) break;
      std::size_t end = cursor;
      while (end < close && !is_space(text[end])) ++end;
      const std::string_view token = text.substr(cursor, end - cursor);
      if (!component) {
        const std::optional<Name> name = component_name(token);
        if (!name) return tev::Err(InvalidFormatDescriptionError{Kind::InvalidComponentName, cursor, std::string(token)});
        component = FormatComponent{*name};
      } else {
        // Splits at the first colon. "padding" and "padding:" both lack a value, whereas ":zero"
        // has an empty key and is refused as an invalid modifier.
        const std::size_t colon = token.find(':');
        if (colon == std::string_view::npos || colon + 1 == token.size())
          return tev::Err(InvalidFormatDescriptionError{Kind::MissingModifierValue, cursor, std::string(token)});
        if (!apply_modifier(*component, token.substr(0, colon), token.substr(colon + 1)))
          return tev::Err(InvalidFormatDescriptionError{Kind::InvalidModifier, cursor, std::string(token)});
      }
      cursor = end;
    }
    // No token was found, as in "[]" or "[ ]"; the position is the one just after the opening
    // bracket.
    if (!component) return tev::Err(InvalidFormatDescriptionError{Kind::MissingComponentName, open + 1, {}});
    description.items_.emplace_back(*component);
    pos = close + 1;
  }
  return description;
}

std::string FormatDescription::render(const OffsetDateTime& value) const {
  std::string out;
  const UtcOffset offset = value.offset();
  for (const FormatItem& item : items_) {
    if (const auto* text = std::get_if<std::string>(&item)) {
      out += *text;
      continue;
    }
    const FormatComponent& c = std::get<FormatComponent>(item);
    switch (c.name) {
      case Name::Year: {
        const std::int32_t year = value.year();
        if (c.year_last_two) {
          // The two-digit form drops the sign and the century: 2024 gives "24" and -123 gives
          // "23".
          append_number(out, static_cast<std::uint64_t>(std::abs(year) % 100), 2, c.padding);
          break;
        }
        // The sign comes before the padding and does not count toward the width, so year -5 is
        // "-0005".
        if (year < 0) out += '-';
        append_number(out, static_cast<std::uint64_t>(std::abs(year)), 4, c.padding);
        break;
      }
      case Name::Month: append_number(out, value.month(), 2, c.padding); break;
      case Name::Day: append_number(out, value.day(), 2, c.padding); break;
      case Name::Hour: {
        unsigned hour = value.hour();
        // Hours 0 and 12 both show as 12, and 15 shows as 3.
        if (c.hour_12) hour = hour % 12 == 0 ? 12 : hour % 12;
        append_number(out, hour, 2, c.padding);
        break;
      }
      case Name::Minute: append_number(out, value.minute(), 2, c.padding); break;
      case Name::Second: append_number(out, value.second(), 2, c.padding); break;
      case Name::Period: {
        // Taken from the 24-hour value, so it is right whether or not the hour itself is shown in
        // 12-hour form.
        const bool pm = value.hour() >= 12;
        out += c.lower_case ? (pm ? "pm" : "am") : (pm ? "PM" : "AM");
        break;
      }
      case Name::OffsetHour:
        // The sign comes from the whole offset, because the hours alone can be zero: -00:30 has
        // hours 0 and still writes "-00".
        if (offset.is_negative()) out += '-';
        else if (c.sign_mandatory) out += '+';
        append_number(out, static_cast<std::uint64_t>(std::abs(offset.hours())), 2, c.padding);
        break;
      case Name::OffsetMinute:
        // Minutes and seconds share the sign of the offset, so -05:30 holds -5 and -30. Only the
        // hour writes the sign; here it is removed.
        append_number(out, static_cast<std::uint64_t>(std::abs(offset.minutes())), 2, c.padding);
        break;
      case Name::OffsetSecond:
        append_number(out, static_cast<std::uint64_t>(std::abs(offset.seconds())), 2, c.padding);
        break;
    }
  }
  return out;
}

}  // namespace tev_time

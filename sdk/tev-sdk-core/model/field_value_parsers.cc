/*
 * Turns host text or address details into typed section field values, or into a validation error
 * with one message. The date and month-year parsers share a path: split the text, check the number
 * and length of the parts, parse each as a decimal, then check ranges before building the value.
 * Empty text leaves that path early as a value without content. The address parser takes its data
 * from the details and looks at the text just to see whether it is empty.
 */
#include "sdk/tev-sdk-core/model/field_value_parsers.h"

#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/tev-time/day_month_year.h"
#include "model/tev-model-item/month_year.h"

namespace tev_sdk_core::model::item_field {

namespace {

using tev_model_item::SectionFieldValue;
using tev_sdk_errors::ValidationErrors;
using ValueResult = tev::Result<SectionFieldValue, ValidationErrors>;

ValueResult fail(std::string message) { return tev::Err(ValidationErrors::new_with_message(std::move(message))); }

// Returns at least one part: empty text gives one empty part, which is how the callers recognise
// it, and adjacent separators give an empty part between them. The parts are views into the text,
// so they must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// A decimal number of type T: one optional leading "+" (or "-" for signed
// types), then only digits.
template <class T>
tev::Result<T, IntErrorKind> parse_decimal(std::string_view text) {
  if (text.empty()) return tev::Err(IntErrorKind::Empty);
  bool negative = false;
  // For an unsigned type a leading "-" is not taken as a sign; it reaches the loop and fails there
  // as InvalidDigit.
  if (text.front() == '+' || (std::is_signed_v<T> && text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
    if (text.empty()) return tev::Err(IntErrorKind::InvalidDigit);
  }
  T value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return tev::Err(IntErrorKind::InvalidDigit);
    const T digit = static_cast<T>(c - '0');
    // Negative numbers are built downwards from zero, because the minimum of a signed type has no
    // positive counterpart.
    if (negative) {
      if (value < (std::numeric_limits<T>::min() + digit) / 10) return tev::Err(IntErrorKind::NegOverflow);
      value = static_cast<T>(value * 10 - digit);
    } else {
      // The test runs before the multiplication, so the value never leaves T. For uint8_t, "255"
      // reaches 25 with digit 5, and 25 > (255 - 5) / 10 = 25 is false; "256" has the limit 249 /
      // 10 = 24, so 25 is refused.
      if (value > (std::numeric_limits<T>::max() - digit) / 10) return tev::Err(IntErrorKind::PosOverflow);
      value = static_cast<T>(value * 10 + digit);
    }
  }
  return value;
}

std::string with_kind(std::string_view context, IntErrorKind kind) {
  return std::string(context) + std::string(int_error_kind_name(kind));
}

}  // namespace

std::string_view month_year_error_name(MonthYearError error) {
  return error == MonthYearError::ParseError ? "ParseError" : "OutOfRangeError";
}

tev_log::FmtResult log_format(tev_log::Formatter& f, MonthYearError error) {
  return f.write_str(month_year_error_name(error));
}

std::string_view int_error_kind_name(IntErrorKind kind) {
  switch (kind) {
    case IntErrorKind::Empty: return "Empty";
    case IntErrorKind::InvalidDigit: return "InvalidDigit";
    case IntErrorKind::PosOverflow: return "PosOverflow";
    case IntErrorKind::NegOverflow: return "NegOverflow";
  }
  // Reached when the value matches none of the enumerators.
  return "InvalidDigit";
}

ValueResult date_to_internal(std::string_view value) {
  const std::vector<std::string_view> parts = split(value, '-');
  if (parts.size() == 1 && parts[0].empty()) return SectionFieldValue(SectionFieldValue::Date{});
  // The lengths count characters, not digits, so "2024-1-05" fails here while "+9" passes as a
  // two-character part.
  if (parts.size() != 3 || parts[0].size() != 4 || parts[1].size() != 2 || parts[2].size() != 2) {
    return fail(std::string(kDateFormatMessage));
  }
  // Day, month, then year: the first bad part is the one reported.
  auto day = parse_decimal<std::uint8_t>(parts[2]);
  if (!day.has_value()) return fail(with_kind("invalid day: ", day.error()));
  auto month = parse_decimal<std::uint8_t>(parts[1]);
  if (!month.has_value()) return fail(with_kind("invalid month: ", month.error()));
  auto year = parse_decimal<std::uint16_t>(parts[0]);
  if (!year.has_value()) return fail(with_kind("invalid year: ", year.error()));
  // Four characters can still give a small year: "0999" and "+999" both parse to 999 and are
  // refused here.
  if (year.value() < 1000 || year.value() > 2999) return fail(std::string(kDateYearRangeMessage));
  // The year and month go in before the day, so a bad month is reported before a day that does not
  // fit.
  const auto day_builder = tev_time::MonthDayBuilder(year.value()).month(month.value());
  if (!day_builder.has_value()) return fail("invalid month");
  const auto date = day_builder->day(day.value());
  if (!date.has_value()) return fail("invalid day");
  return SectionFieldValue(SectionFieldValue::Date{tev_model_item::DatedValue<std::int64_t>{date->encode(), {}}});
}

ValueResult month_year_to_internal(std::string_view value) {
  const std::vector<std::string_view> parts = split(value, '/');
  if (parts.size() == 1 && parts[0].empty()) return SectionFieldValue(SectionFieldValue::MonthYear{});
  if (parts.size() != 2 || parts[0].size() != 2 || parts[1].size() != 4) {
    return fail(std::string(kMonthYearFormatMessage));
  }
  auto month = parse_decimal<std::uint8_t>(parts[0]);
  if (!month.has_value()) return fail(with_kind("invalid month: ", month.error()));
  // A signed type lets "-001" parse as -1, so it is refused later by the range check rather than
  // as an invalid digit.
  auto parsed_year = parse_decimal<std::int64_t>(parts[1]);
  if (!parsed_year.has_value()) return fail(with_kind("invalid year: ", parsed_year.error()));
  std::int64_t year = parsed_year.value();
  // The year part has four characters by now, so "01/24" has already failed; "01/0024" becomes
  // 2024, while "01/0100" stays 100 and is out of range.
  if (year >= 0 && year <= 99) year += 2000;
  std::optional<tev_model_item::MonthYear> month_year;
  // Checking the range first keeps a negative year from wrapping in the unsigned cast. A refused
  // year and a refused month both leave month_year empty and share one error.
  if (year >= 1000 && year <= 2999) {
    month_year = tev_model_item::MonthYear::from_year_month(static_cast<std::uint32_t>(year), month.value());
  }
  if (!month_year.has_value()) {
    return fail("error parsing month-year field: " + tev_log::to_log_string(MonthYearError::OutOfRangeError));
  }
  return SectionFieldValue(
      SectionFieldValue::MonthYear{tev_model_item::DatedValue<tev_model_item::MonthYear>{*month_year, {}}});
}

ValueResult address_to_internal(std::string_view value, const std::optional<ItemFieldDetails>& details) {
  // Address details that are present but hold nothing count as no details. Details of another kind
  // pass this test and fail below, even when the value is empty.
  if (!details.has_value() || (details->address_details() != nullptr && !details->address_details()->has_value())) {
    if (!value.empty()) return fail(std::string(kAddressDetailsMessage));
    return SectionFieldValue(SectionFieldValue::Address{});
  }
  const std::optional<AddressFieldDetails>* parts = details->address_details();
  if (parts == nullptr) return fail(std::string(kAddressDetailsMessage));
  // The first dereference follows the pointer, the second the optional, which the first check has
  // shown to be filled. A non-empty value is ignored from here on.
  const AddressFieldDetails& a = **parts;
  return SectionFieldValue(
      SectionFieldValue::Address{tev_model_item::SectionFieldAddress{a.street, a.city, a.country, a.zip, a.state}});
}

}  // namespace tev_sdk_core::model::item_field

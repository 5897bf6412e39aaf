// The failures of the date and time functions.
//
// Each has a log form (its text in logs and error messages) and a debug form,
// so that it can travel inside an AppError as a LoggableError.
#ifndef TEV_FOUNDATION_TEV_TIME_DATE_ERRORS_H_
#define TEV_FOUNDATION_TEV_TIME_DATE_ERRORS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/tev-app-error/app_error.h"
#include "foundation/tev-base/source_location.h"
#include "foundation/tev-log/loggable.h"
#include "foundation/tev-log/platform_forms.h"

namespace tev_time {

using tev_log::FmtResult;
using tev_log::Formatter;

// A date or time component outside its range: "year was not in range".
// `conditional` marks a range that depends on other components (the day).
struct DateComponentRangeError {
  std::string_view name;  // always a literal of this library
  std::int64_t minimum;
  std::int64_t maximum;
  std::int64_t value;
  bool conditional = false;
  bool operator==(const DateComponentRangeError&) const = default;
};
FmtResult log_format(Formatter& f, const DateComponentRangeError& e);
FmtResult log_debug(Formatter& f, const DateComponentRangeError& e);

// The local UTC offset could not be determined: "IndeterminateOffset".
struct IndeterminateOffsetError {
  bool operator==(const IndeterminateOffsetError&) const = default;
};
FmtResult log_format(Formatter& f, const IndeterminateOffsetError& e);
FmtResult log_debug(Formatter& f, const IndeterminateOffsetError& e);

// Rendering a format description failed: "InvalidComponent", "StdIo(<io error>)" or "Other".
class DateFormatError {
 public:
  enum class Kind : std::uint8_t { InvalidComponent, StdIo, Other };
  static DateFormatError invalid_component(std::string_view component) {
    return DateFormatError(Kind::InvalidComponent, component, std::nullopt);
  }
  static DateFormatError std_io(tev_log::IoError io) { return DateFormatError(Kind::StdIo, {}, std::move(io)); }
  static DateFormatError other() { return DateFormatError(Kind::Other, {}, std::nullopt); }

  Kind kind() const { return kind_; }
  std::string_view component() const { return component_; }
  const std::optional<tev_log::IoError>& io_error() const { return io_; }

 private:
  DateFormatError(Kind kind, std::string_view component, std::optional<tev_log::IoError> io)
      : kind_(kind), component_(component), io_(std::move(io)) {}
  Kind kind_;
  std::string_view component_;
  std::optional<tev_log::IoError> io_;
};
FmtResult log_format(Formatter& f, const DateFormatError& e);
FmtResult log_debug(Formatter& f, const DateFormatError& e);

// A format description that does not parse. Its log form is the message,
// such as "invalid component name `yaer` at byte index 1".
struct InvalidFormatDescriptionError {
  enum class Kind : std::uint8_t {
    UnclosedOpeningBracket,
    MissingComponentName,
    InvalidComponentName,
    InvalidModifier,
    MissingModifierValue,
  };
  Kind kind;
  std::size_t index;   // byte index in the description
  std::string detail;  // the offending name or modifier, when there is one
  bool operator==(const InvalidFormatDescriptionError&) const = default;
};
FmtResult log_format(Formatter& f, const InvalidFormatDescriptionError& e);
FmtResult log_debug(Formatter& f, const InvalidFormatDescriptionError& e);

// The error of an RFC 3339 text that does not parse. The message names the
// component that failed: "the 'month' component could not be parsed".
struct Rfc3339ParseError {
  enum class Kind : std::uint8_t {
    InvalidComponent,    // missing or malformed digits of a component
    ComponentRange,      // well-formed digits whose value is out of range
    InvalidLiteral,      // a "-", ":" or "." missing where it belongs
    UnexpectedTrailing,  // characters after the offset
  };
  Kind kind;
  std::string_view component;  // empty for InvalidLiteral and UnexpectedTrailing
  std::size_t index;           // byte index where the failure was found
  bool operator==(const Rfc3339ParseError&) const = default;
  std::string message() const;
};
FmtResult log_format(Formatter& f, const Rfc3339ParseError& e);
FmtResult log_debug(Formatter& f, const Rfc3339ParseError& e);

// An AppError holding `error`, made at the caller's place in the source.
template <class E>
tev_app_error::AppError app_error(E error, tev::SourceLocation where = tev::SourceLocation::current()) {
  return tev_app_error::AppError(tev_app_error::box(std::move(error)), where);
}

}  // namespace tev_time

#endif  // TEV_FOUNDATION_TEV_TIME_DATE_ERRORS_H_

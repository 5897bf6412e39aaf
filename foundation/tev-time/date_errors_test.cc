/*
 * Pins down the text that the date and time errors produce, both alone and boxed in an AppError.
 * Log forms are read through to_log_string, debug forms through a StringFormatter, and boxed
 * errors are made with app_error as callers would make them. The tests share no state and need no
 * order. Apart from the alternate AppError form, texts are compared whole, so a reworded message
 * fails here.
 */
#include "foundation/tev-time/date_errors.h"

#include <gtest/gtest.h>

namespace tev_time {
namespace {

template <class E>
std::string debug_text(const E& e) {
  std::string out;
  tev_log::StringFormatter f(out);
  (void)log_debug(f, e);
  return out;
}

template <class E>
std::string boxed_display(const E& e) {
  // app_error takes its argument by value, so `e` stays untouched. The location defaults to this
  // helper, not to the test that called it.
  tev_app_error::AppError error = app_error(e);
  return tev_log::to_log_string(error);
}

TEST(DateErrors, LogFormsOfTheDateErrors) {
  EXPECT_EQ(tev_log::to_log_string(DateComponentRangeError{"year", 0, 9999, 10000}), "year was not in range");
  // The conditional flag is set here, yet the text keeps its shape: the log form shows neither the
  // flag nor the bounds.
  EXPECT_EQ(tev_log::to_log_string(DateComponentRangeError{"day", 1, 28, 29, true}), "day was not in range");
  EXPECT_EQ(tev_log::to_log_string(IndeterminateOffsetError{}), "IndeterminateOffset");
  // The log form drops the component name; the debug form checked below carries it.
  EXPECT_EQ(tev_log::to_log_string(DateFormatError::invalid_component("hour")), "InvalidComponent");
  EXPECT_EQ(tev_log::to_log_string(DateFormatError::other()), "Other");
  const auto io = DateFormatError::std_io(tev_log::IoError::from_kind(tev_log::IoErrorKind::WriteZero));
  EXPECT_EQ(tev_log::to_log_string(io), "StdIo(Kind(WriteZero))");
  // A wrapped I/O error keeps its inner text hidden inside the formatting error too.
  const auto wrapped =
      DateFormatError::std_io(tev_log::IoError::wrapping(tev_log::IoErrorKind::Other, "secret path"));
  EXPECT_EQ(tev_log::to_log_string(wrapped), "StdIo(Io { kind: Other, inner: \"<redacted>\" })");
  EXPECT_EQ(tev_log::to_log_string(InvalidFormatDescriptionError{
                InvalidFormatDescriptionError::Kind::InvalidComponentName, 1, "yaer"}),
            "invalid component name `yaer` at byte index 1");
}

TEST(DateErrors, DebugForms) {
  EXPECT_EQ(debug_text(IndeterminateOffsetError{}), "IndeterminateOffset");
  EXPECT_EQ(debug_text(DateComponentRangeError{"year", 0, 9999, 10000}),
            "ComponentRange { name: \"year\", minimum: 0, maximum: 9999, value: 10000, conditional_range: false }");
  EXPECT_EQ(debug_text(DateFormatError::invalid_component("hour")), "InvalidComponent(\"hour\")");
}

TEST(DateErrors, TravelInsideAnAppErrorShowingTheirLogForms) {
  EXPECT_EQ(boxed_display(IndeterminateOffsetError{}), "IndeterminateOffset");
  EXPECT_EQ(boxed_display(DateComponentRangeError{"minute", 0, 59, 60}), "minute was not in range");
  EXPECT_EQ(boxed_display(DateFormatError::other()), "Other");
  const tev_app_error::AppError e = app_error(IndeterminateOffsetError{});
  const std::string alternate = tev_log::to_log_string(e, /*alternate=*/true);
  EXPECT_EQ(alternate.rfind("AppError at ", 0), 0u) << alternate;
  // The location names this file, so the defaulted argument is taken where app_error is called,
  // not inside the header.
  EXPECT_NE(alternate.find("date_errors_test.cc:"), std::string::npos) << alternate;
  // The tail is 21 characters long: 19 for the name and one newline on each side, so the log form
  // ends the text on a line of its own.
  EXPECT_EQ(alternate.substr(alternate.size() - 21), "\nIndeterminateOffset\n");
}

TEST(DateErrors, ParseErrorMessagesNameTheComponent) {
  using Kind = Rfc3339ParseError::Kind;
  // The byte index is part of the error but not of its message.
  EXPECT_EQ(tev_log::to_log_string(Rfc3339ParseError{Kind::InvalidComponent, "month", 5}),
            "the 'month' component could not be parsed");
  EXPECT_EQ(tev_log::to_log_string(Rfc3339ParseError{Kind::ComponentRange, "second", 17}),
            "the 'second' component was out of range");
  EXPECT_EQ(tev_log::to_log_string(Rfc3339ParseError{Kind::InvalidLiteral, {}, 4}),
            "a character literal was not valid");
  EXPECT_EQ(tev_log::to_log_string(Rfc3339ParseError{Kind::UnexpectedTrailing, {}, 20}),
            "unexpected trailing characters; the end of input was expected");
}

}  // namespace
}  // namespace tev_time

/*
 * Writes the date and time errors as log text, with a plain and a debug form for each type. Writes
 * are chained with &&, so the first one to return false ends the output and becomes the result.
 * The debug forms add fields that the plain forms leave out, except where an error has none to
 * show.
 */
#include "foundation/tev-time/date_errors.h"

namespace tev_time {

// Gives only the component's name, as in "month was not in range"; the bounds and the value appear
// in the debug form.
FmtResult log_format(Formatter& f, const DateComponentRangeError& e) {
  return f.write_str(e.name) && f.write_str(" was not in range");
}

// The text begins with ComponentRange, not with the C++ type name, which matters when searching
// logs.
FmtResult log_debug(Formatter& f, const DateComponentRangeError& e) {
  return f.write_str("ComponentRange { name: ") && tev_log::write_debug_str(f, e.name) &&
         f.write_str(", minimum: ") && tev_log::format(f, e.minimum) && f.write_str(", maximum: ") &&
         tev_log::format(f, e.maximum) && f.write_str(", value: ") && tev_log::format(f, e.value) &&
         f.write_str(", conditional_range: ") && tev_log::format(f, e.conditional) && f.write_str(" }");
}

FmtResult log_format(Formatter& f, const IndeterminateOffsetError&) { return f.write_str("IndeterminateOffset"); }
FmtResult log_debug(Formatter& f, const IndeterminateOffsetError&) { return f.write_str("IndeterminateOffset"); }

FmtResult log_format(Formatter& f, const DateFormatError& e) {
  switch (e.kind()) {
    case DateFormatError::Kind::InvalidComponent: return f.write_str("InvalidComponent");
    // Dereferences io_error(), so an error of kind StdIo must carry one.
    case DateFormatError::Kind::StdIo: return f.write_str("StdIo(") && tev_log::format(f, *e.io_error()) && f.write_char(')');
    case DateFormatError::Kind::Other: return f.write_str("Other");
  }
  // Reached only if the kind is none of the enumerators; it then reports failure like a failed
  // write.
  return false;
}

// Only InvalidComponent differs from the plain form, by naming the component; the other kinds
// share log_format.
FmtResult log_debug(Formatter& f, const DateFormatError& e) {
  if (e.kind() == DateFormatError::Kind::InvalidComponent)
    return f.write_str("InvalidComponent(") && tev_log::write_debug_str(f, e.component()) && f.write_char(')');
  return log_format(f, e);
}

FmtResult log_format(Formatter& f, const InvalidFormatDescriptionError& e) {
  using Kind = InvalidFormatDescriptionError::Kind;
  // Runs last in each chain, so the position is written only after the message succeeded. Detail
  // "foo" at index 4 reads "invalid component name `foo` at byte index 4".
  auto at_index = [&] { return f.write_str(" at byte index ") && tev_log::format(f, e.index); };
  switch (e.kind) {
    case Kind::UnclosedOpeningBracket: return f.write_str("unclosed opening bracket") && at_index();
    case Kind::MissingComponentName: return f.write_str("missing component name") && at_index();
    case Kind::InvalidComponentName:
      return f.write_str("invalid component name `") && f.write_str(e.detail) && f.write_char('`') && at_index();
    case Kind::InvalidModifier:
      return f.write_str("invalid modifier `") && f.write_str(e.detail) && f.write_char('`') && at_index();
    case Kind::MissingModifierValue:
      return f.write_str("missing value of modifier `") && f.write_str(e.detail) && f.write_char('`') && at_index();
  }
  return false;
}

FmtResult log_debug(Formatter& f, const InvalidFormatDescriptionError& e) {
  using Kind = InvalidFormatDescriptionError::Kind;
  // Starts as the name of the first kind, so that case only has to break.
  std::string_view name = "UnclosedOpeningBracket";
  switch (e.kind) {
    case Kind::UnclosedOpeningBracket: break;
    case Kind::MissingComponentName: name = "MissingComponentName"; break;
    case Kind::InvalidComponentName: name = "InvalidComponentName"; break;
    case Kind::InvalidModifier: name = "InvalidModifier"; break;
    case Kind::MissingModifierValue: name = "MissingModifierValue"; break;
  }
  if (!f.write_str(name) || !f.write_str(" { ")) return false;
  // The separator belongs to the optional detail: without one the text is "UnclosedOpeningBracket
  // { index: 0 }", with no stray comma.
  if (!e.detail.empty() && !(f.write_str("detail: ") && tev_log::write_debug_str(f, e.detail) && f.write_str(", ")))
    return false;
  return f.write_str("index: ") && tev_log::format(f, e.index) && f.write_str(" }");
}

// Builds a new string on each call. The component is used only by the first two kinds, and the
// index is left to the debug form.
std::string Rfc3339ParseError::message() const {
  switch (kind) {
    case Kind::InvalidComponent: return "the '" + std::string(component) + "' component could not be parsed";
    case Kind::ComponentRange: return "the '" + std::string(component) + "' component was out of range";
    case Kind::InvalidLiteral: return "a character literal was not valid";
    case Kind::UnexpectedTrailing: return "unexpected trailing characters; the end of input was expected";
  }
  return {};
}

// The temporary string lives until the end of the full expression, so it outlasts the write.
FmtResult log_format(Formatter& f, const Rfc3339ParseError& e) { return f.write_str(e.message()); }

FmtResult log_debug(Formatter& f, const Rfc3339ParseError& e) {
  return f.write_str("Rfc3339ParseError { message: ") && tev_log::write_debug_str(f, e.message()) &&
         f.write_str(", index: ") && tev_log::format(f, e.index) && f.write_str(" }");
}

}  // namespace tev_time

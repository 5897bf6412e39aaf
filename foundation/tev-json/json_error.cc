/*
 * Builds the JSON errors and their texts. Syntax errors take a fixed text from their code and a
 * position at once; data errors are worded from what was found and what was expected, and get
 * their position later through place(). While a DiscardedMessages guard lives on the thread, the
 * builders that format values or names return empty texts, but the errors keep their code and
 * category. Logging goes by category, and data and I/O errors are replaced by a fixed text unless
 * their redaction is lifted.
 */
#include "foundation/tev-json/json_error.h"

#include <charconv>

#include "foundation/tev-json/json_writer.h"
#include "foundation/tev-log/redaction.h"

namespace tev_json {

// Message has no text of its own, since such errors carry theirs in the message. The return after
// the switch serves only a value outside the enumerators.
std::string_view error_code_text(ErrorCode code) {
  switch (code) {
    case ErrorCode::Message: return "";
    case ErrorCode::EofWhileParsingList: return "EOF while parsing a list";
    case ErrorCode::EofWhileParsingObject: return "EOF while parsing an object";
    case ErrorCode::EofWhileParsingString: return "EOF while parsing a string";
    case ErrorCode::EofWhileParsingValue: return "EOF while parsing a value";
    case ErrorCode::ExpectedColon: return "expected `:`";
    case ErrorCode::ExpectedListCommaOrEnd: return "expected `,` or `]`";
    case ErrorCode::ExpectedObjectCommaOrEnd: return "expected `,` or `}`";
    case ErrorCode::ExpectedSomeIdent: return "expected ident";
    case ErrorCode::ExpectedSomeValue: return "expected value";
    case ErrorCode::ExpectedDoubleQuote: return "expected `\"`";
    case ErrorCode::InvalidEscape: return "invalid escape";
    case ErrorCode::InvalidNumber: return "invalid number";
    case ErrorCode::NumberOutOfRange: return "number out of range";
    case ErrorCode::InvalidUnicodeCodePoint: return "invalid unicode code point";
    case ErrorCode::ControlCharacterWhileParsingString:
      return "control character (\\u0000-\\u001F) found while parsing a string";
    case ErrorCode::KeyMustBeAString: return "key must be a string";
    case ErrorCode::LoneLeadingSurrogateInHexEscape: return "lone leading surrogate in hex escape";
    case ErrorCode::TrailingComma: return "trailing comma";
    case ErrorCode::TrailingCharacters: return "trailing characters";
    case ErrorCode::UnexpectedEndOfHexEscape: return "unexpected end of hex escape";
    case ErrorCode::RecursionLimitExceeded: return "recursion limit exceeded";
  }
  return "";
}

namespace {

// These four codes put an error in category Eof instead of Syntax. UnexpectedEndOfHexEscape is not
// among them and counts as Syntax. A new end-of-input code must be added here too.
bool is_eof_code(ErrorCode code) {
  return code == ErrorCode::EofWhileParsingList || code == ErrorCode::EofWhileParsingObject ||
         code == ErrorCode::EofWhileParsingString || code == ErrorCode::EofWhileParsingValue;
}

template <class I>
std::string decimal(I value) {
  // The longest 64-bit values, 18446744073709551615 and -9223372036854775808, take 20 characters,
  // so 24 are enough and to_chars cannot fail. It writes no terminating null, so the string is
  // built from the end pointer.
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  (void)ec;
  return std::string(buf, end);
}

// "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
std::string one_of(std::span<const std::string_view> names) {
  // Callers must handle an empty list themselves, as it would fall to the last branch and give a
  // bare "one of ".
  std::string out;
  if (names.size() == 1) {
    out.append("`").append(names[0]).append("`");
  } else if (names.size() == 2) {
    out.append("`").append(names[0]).append("` or `").append(names[1]).append("`");
  } else {
    out.append("one of ");
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i > 0) out.append(", ");
      out.append("`").append(names[i]).append("`");
    }
  }
  return out;
}

// A depth and not a flag, so guards can nest: with two alive, the end of the inner one goes from 2
// to 1 and texts stay discarded. It is per thread, so a guard must end on the thread that made it
// and has no effect on others.
thread_local int discarding_depth = 0;

}  // namespace

namespace internal {
DiscardedMessages::DiscardedMessages() { ++discarding_depth; }
DiscardedMessages::~DiscardedMessages() { --discarding_depth; }
bool messages_discarded() { return discarding_depth > 0; }
}  // namespace internal

using internal::messages_discarded;

Unexpected Unexpected::null() { return Unexpected("null"); }
Unexpected Unexpected::boolean(bool b) { return Unexpected(b ? "boolean `true`" : "boolean `false`"); }
Unexpected Unexpected::unsigned_integer(std::uint64_t u) {
  // Checked before any formatting, so a discarded text costs neither the conversion nor the
  // joining of strings.
  if (messages_discarded()) return Unexpected(std::string());
  return Unexpected("integer `" + decimal(u) + "`");
}
Unexpected Unexpected::signed_integer(std::int64_t i) {
  if (messages_discarded()) return Unexpected(std::string());
  return Unexpected("integer `" + decimal(i) + "`");
}
Unexpected Unexpected::floating(double d) {
  if (messages_discarded()) return Unexpected(std::string());
  return Unexpected("floating point `" + format_float(d) + "`");
}
Unexpected Unexpected::string(std::string_view s) {
  if (messages_discarded()) return Unexpected(std::string());
  // The found string itself becomes part of the text, so an error made from it carries input data;
  // log_format withholds data errors for that reason unless told otherwise.
  std::string text = "string ";
  tev_log::StringFormatter f(text);
  (void)tev_log::write_debug_str(f, s);
  return Unexpected(std::move(text));
}
Unexpected Unexpected::sequence() { return Unexpected("sequence"); }
Unexpected Unexpected::map() { return Unexpected("map"); }
Unexpected Unexpected::other(std::string_view description) { return Unexpected(std::string(description)); }

Error::Error(ErrorCode code, Category category, std::string message, Position position)
    : code_(code), category_(category), message_(std::move(message)), position_(position) {}

Error Error::syntax(ErrorCode code, Position position) {
  return Error(code, is_eof_code(code) ? Category::Eof : Category::Syntax, std::string(error_code_text(code)),
               position);
}
// Starts with an empty position, because the code that rejects a value need not know where it
// stood in the text.
Error Error::custom(std::string message) { return Error(ErrorCode::Message, Category::Data, std::move(message), {}); }
Error Error::io(std::string message) { return Error(ErrorCode::Message, Category::Io, std::move(message), {}); }

Error Error::invalid_type(const Unexpected& found, std::string_view expected) {
  // Going through custom() even here keeps the category at Data, so callers that look only at the
  // kind of error see no difference.
  if (messages_discarded()) return custom(std::string());
  // An unsigned 5 where "a string" is expected gives "invalid type: integer `5`, expected a
  // string".
  return custom("invalid type: " + found.text() + ", expected " + std::string(expected));
}
Error Error::invalid_value(const Unexpected& found, std::string_view expected) {
  if (messages_discarded()) return custom(std::string());
  return custom("invalid value: " + found.text() + ", expected " + std::string(expected));
}
Error Error::invalid_length(std::size_t length, std::string_view expected) {
  if (messages_discarded()) return custom(std::string());
  return custom("invalid length " + decimal(length) + ", expected " + std::string(expected));
}
Error Error::unknown_variant(std::string_view variant, std::span<const std::string_view> expected) {
  if (messages_discarded()) return custom(std::string());
  std::string msg = "unknown variant `" + std::string(variant) + "`, ";
  // The empty list is worded apart because one_of cannot express it. For "x" with the names "a"
  // and "b" the whole text is "unknown variant `x`, expected `a` or `b`".
  msg += expected.empty() ? "there are no variants" : "expected " + one_of(expected);
  return custom(std::move(msg));
}
Error Error::unknown_field(std::string_view field, std::span<const std::string_view> expected) {
  if (messages_discarded()) return custom(std::string());
  std::string msg = "unknown field `" + std::string(field) + "`, ";
  msg += expected.empty() ? "there are no fields" : "expected " + one_of(expected);
  return custom(std::move(msg));
}
Error Error::missing_field(std::string_view field) {
  if (messages_discarded()) return custom(std::string());
  return custom("missing field `" + std::string(field) + "`");
}
Error Error::duplicate_field(std::string_view field) {
  if (messages_discarded()) return custom(std::string());
  return custom("duplicate field `" + std::string(field) + "`");
}

// The first position wins: a later call on an error already placed changes nothing, so outer code
// can call this on every error without losing the more exact inner position.
Error& Error::place(Position position) & {
  if (!placed()) position_ = position;
  return *this;
}
Error&& Error::place(Position position) && {
  if (!placed()) position_ = position;
  // Returns a reference to the same object, not a new one, so the result must be used or moved
  // from before the temporary ends.
  return std::move(*this);
}

std::string Error::display() const {
  // Without a position the message stands alone, with no made-up line and column.
  if (!placed()) return message_;
  return message_ + " at line " + decimal(position_.line) + " column " + decimal(position_.column);
}

tev_log::FmtResult log_debug(tev_log::Formatter& f, const Error& error) {
  // The && chain stops at the first write that fails and returns that failure.
  return f.write_str("Error(") && tev_log::write_debug_str(f, error.message()) && f.write_str(", line: ") &&
         f.write_str(decimal(error.line())) && f.write_str(", column: ") && f.write_str(decimal(error.column())) &&
         f.write_char(')');
}

tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& error) {
  using tev_log::RedactionCategory;
  switch (error.category()) {
    case Category::Data:
      // Data messages can quote input values and field names, so the fixed text replaces the whole
      // error, line and column included.
      if (!tev_log::unredact_logs_for(RedactionCategory::Json)) return f.write_str(tev_log::kRedactedJsonDataError);
      break;
    case Category::Io:
      // Lifting either category is enough to show an I/O error; it is withheld only when both are
      // still redacted.
      if (!tev_log::unredact_logs_for(RedactionCategory::Json) && !tev_log::unredact_logs_for(RedactionCategory::Io))
        return f.write_str(tev_log::kRedactedIoError);
      break;
    // Error::syntax takes its texts from error_code_text, which holds no input, so these are
    // logged in full.
    case Category::Syntax:
    case Category::Eof:
      break;
  }
  return log_debug(f, error);
}

}  // namespace tev_json

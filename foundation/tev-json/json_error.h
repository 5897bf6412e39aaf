// The one error type of the JSON facility.
//
// An error has a description (its message), a position (line and column, both
// 0 while the error has not been placed in a text) and a category:
//   Syntax - malformed JSON;
//   Eof    - the text ends inside a value;
//   Data   - a record reader refused the content (missing/duplicate/unknown field,
//            wrong type, unknown variant, a check of the reader's own);
//   Io     - the source or sink beneath the reader or writer failed.
//
// display() is the message followed by " at line L column C" once placed.
// The log form redacts content-bearing errors unless the "json" category (or,
// for I/O errors, "io") is lifted: "<redacted json data error>",
// "<redacted io error>"; otherwise (and always for Syntax/Eof) it is the
// diagnostic form `Error("message", line: L, column: C)`.
#ifndef TEV_FOUNDATION_TEV_JSON_JSON_ERROR_H_
#define TEV_FOUNDATION_TEV_JSON_JSON_ERROR_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "foundation/tev-log/formatter.h"

namespace tev_json {

enum class Category { Syntax, Eof, Data, Io };

// The reader's fixed syntax and end-of-text failures; Message for everything
// that carries a message of its own (data and I/O errors, writer errors).
enum class ErrorCode {
  Message,
  EofWhileParsingList,
  EofWhileParsingObject,
  EofWhileParsingString,
  EofWhileParsingValue,
  ExpectedColon,
  ExpectedListCommaOrEnd,
  ExpectedObjectCommaOrEnd,
  ExpectedSomeIdent,
  ExpectedSomeValue,
  ExpectedDoubleQuote,
  InvalidEscape,
  InvalidNumber,
  NumberOutOfRange,
  InvalidUnicodeCodePoint,
  ControlCharacterWhileParsingString,
  KeyMustBeAString,
  LoneLeadingSurrogateInHexEscape,
  TrailingComma,
  TrailingCharacters,
  UnexpectedEndOfHexEscape,
  RecursionLimitExceeded,
};

// The fixed text of a code ("EOF while parsing a value", "trailing comma", ...).
std::string_view error_code_text(ErrorCode code);

struct Position {
  std::size_t line = 0;    // from 1; 0: not placed
  std::size_t column = 0;  // bytes from 1 within the line; 0 before its first byte
  friend bool operator==(const Position&, const Position&) = default;
};

// Description of a value found where something else was expected, as used in
// "invalid type: <found>, expected <what>" and "invalid value: ...":
//   null, boolean `true`, integer `5`, floating point `1.5`, string "a\"b",
//   sequence, map, unit variant, ...
class Unexpected {
 public:
  static Unexpected null();
  static Unexpected boolean(bool b);
  static Unexpected unsigned_integer(std::uint64_t u);
  static Unexpected signed_integer(std::int64_t i);
  static Unexpected floating(double d);
  static Unexpected string(std::string_view s);
  static Unexpected sequence();
  static Unexpected map();
  // Any other fixed description ("unit variant", "newtype variant", ...).
  static Unexpected other(std::string_view description);

  const std::string& text() const { return text_; }

 private:
  explicit Unexpected(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

class [[nodiscard]] Error {
 public:
  // A syntax or end-of-text failure at a position.
  static Error syntax(ErrorCode code, Position position);
  // A data error with a message of its own; placed later by the reader.
  static Error custom(std::string message);
  // An I/O failure beneath the reader or writer.
  static Error io(std::string message);

  // The reader's data-error forms.
  static Error invalid_type(const Unexpected& found, std::string_view expected);
  static Error invalid_value(const Unexpected& found, std::string_view expected);
  static Error invalid_length(std::size_t length, std::string_view expected);
  // "unknown variant `x`, expected one of `a`, `b`" ("`a`", "`a` or `b`",
  // "there are no variants" for the shorter lists).
  static Error unknown_variant(std::string_view variant, std::span<const std::string_view> expected);
  static Error unknown_field(std::string_view field, std::span<const std::string_view> expected);
  static Error missing_field(std::string_view field);
  static Error duplicate_field(std::string_view field);

  ErrorCode code() const { return code_; }
  Category category() const { return category_; }
  bool is_syntax() const { return category_ == Category::Syntax; }
  bool is_eof() const { return category_ == Category::Eof; }
  bool is_data() const { return category_ == Category::Data; }
  bool is_io() const { return category_ == Category::Io; }

  // The facility's description, without position.
  const std::string& message() const { return message_; }
  std::size_t line() const { return position_.line; }
  std::size_t column() const { return position_.column; }
  Position position() const { return position_; }
  bool placed() const { return position_.line != 0; }

  // Gives a not yet placed error its position; a placed error keeps its own.
  Error& place(Position position) &;
  Error&& place(Position position) &&;

  // message(), and " at line L column C" when placed.
  std::string display() const;

  friend bool operator==(const Error&, const Error&) = default;

 private:
  Error(ErrorCode code, Category category, std::string message, Position position);

  ErrorCode code_;
  Category category_;
  std::string message_;
  Position position_;
};

namespace internal {
// While one is alive on a thread, the data errors made there by the factories
// above (and the descriptions of Unexpected) carry an empty message: for
// readings whose failures are dropped unseen, such as the alternatives of an
// untagged enumeration, so that no message is formatted only to be thrown away.
// Codes, categories and positions are unchanged.
class DiscardedMessages {
 public:
  DiscardedMessages();
  ~DiscardedMessages();
  DiscardedMessages(const DiscardedMessages&) = delete;
  DiscardedMessages& operator=(const DiscardedMessages&) = delete;
};
bool messages_discarded();
}  // namespace internal

// Diagnostic form: Error("message", line: L, column: C).
tev_log::FmtResult log_debug(tev_log::Formatter& f, const Error& error);
// Redacting log form (see the file comment).
tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& error);

}  // namespace tev_json

#endif  // TEV_FOUNDATION_TEV_JSON_JSON_ERROR_H_

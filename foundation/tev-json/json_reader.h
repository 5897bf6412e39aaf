// The strict JSON reader (RFC 8259) and the pull interface record readers use.
//
//   tev::Result<Value, Error> v = tev_json::parse(text);
//
// parse() reads exactly one value; after it only spaces, tabs, line feeds and
// carriage returns may follow ("trailing characters"). Arrays and objects nest
// at most 127 levels ("recursion limit exceeded" at the 128th opening bracket).
// Strings must be valid UTF-8 ("invalid unicode code point", placed at the
// closing quote). Every failure carries its line and column: the column is the
// byte within the line, from 1, where the failure was found; for a failure at
// the end of the text, the last byte; 0 when no byte of the line precedes it.
//
// Record readers do not call the text reader directly: they pull through
// `Deserializer`, which is implemented once over a text (TextDeserializer,
// positions exact, values streamed) and once over an already read Value
// (ValueDeserializer, used for buffered contents such as untagged enums; its
// errors are unplaced and get the position of the enclosing text reading).
// The toolkit in json_record.h wraps this interface; most code never touches
// it beyond passing a `Deserializer&` along.
#ifndef TEV_FOUNDATION_TEV_JSON_JSON_READER_H_
#define TEV_FOUNDATION_TEV_JSON_JSON_READER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_error.h"
#include "foundation/tev-json/json_value.h"

namespace tev_json {

inline constexpr int kMaxNestingDepth = 127;

// Reads one JSON value from the whole text.
[[nodiscard]] tev::Result<Value, Error> parse(std::string_view text);
[[nodiscard]] tev::Result<Value, Error> parse(std::span<const std::uint8_t> bytes);

class TextDeserializer;
class ValueDeserializer;

// What the next value is, judged by its first byte.
enum class Peek { Null, True, False, Number, String, Array, Object, Other };

// The pull interface of the record toolkit. A reading is a sequence of calls
// that mirrors the value: peek(), then one read_*/skip/enter_* for each value;
// inside an array, has_next_element() before each element; inside an object,
// next_key() and then the member's value.
class Deserializer {
 public:
  virtual ~Deserializer() = default;

  // Kind of the next value. Fails at the end of the text ("EOF while parsing a value").
  [[nodiscard]] virtual tev::Result<Peek, Error> peek() = 0;

  // Scalars (the next value must be of the kind; check with peek()).
  [[nodiscard]] virtual tev::Result<void, Error> read_null() = 0;
  [[nodiscard]] virtual tev::Result<bool, Error> read_bool() = 0;
  [[nodiscard]] virtual tev::Result<Number, Error> read_number() = 0;
  [[nodiscard]] virtual tev::Result<std::string, Error> read_string() = 0;

  // Arrays: enter_array(), then has_next_element() before each element and
  // leave_array() after the last (also after an early stop: a text reader then
  // reports what stands there, "trailing characters" or "trailing comma").
  [[nodiscard]] virtual tev::Result<void, Error> enter_array() = 0;
  [[nodiscard]] virtual tev::Result<bool, Error> has_next_element() = 0;
  [[nodiscard]] virtual tev::Result<void, Error> leave_array() = 0;

  // Objects: enter_object(), next_key() until it gives nullopt (each key is
  // followed by reading or skipping its value), then leave_object().
  [[nodiscard]] virtual tev::Result<void, Error> enter_object() = 0;
  [[nodiscard]] virtual tev::Result<std::optional<std::string>, Error> next_key() = 0;
  [[nodiscard]] virtual tev::Result<void, Error> leave_object() = 0;

  // Enumerations in the one-member object form {"Variant": value}: after the
  // member's value, the closing brace.
  [[nodiscard]] virtual tev::Result<void, Error> leave_enum_object() = 0;

  // Skips the next value (checked for well-formedness only, at any depth,
  // without recursion).
  [[nodiscard]] virtual tev::Result<void, Error> skip() = 0;
  // Reads the next value whole, into a generic Value.
  [[nodiscard]] virtual tev::Result<Value, Error> read_value() = 0;

  // The invalid-type error for the next value, placed: "invalid type: <the
  // value found>, expected <expected>". A scalar is consumed to describe it (a
  // syntax error inside it is returned instead).
  [[nodiscard]] virtual Error invalid_type(std::string_view expected) = 0;
  // Gives an unplaced error the reader's current position (no change for
  // placed errors, and none at all over a Value).
  [[nodiscard]] virtual Error place(Error error) = 0;

  // Whether a variant may be named by its index (only over a Value: the
  // buffered form of an untagged or content-first enum).
  virtual bool accepts_variant_index() const = 0;

  // The concrete reader, for the few readings that differ between the two.
  virtual TextDeserializer* as_text() { return nullptr; }
  virtual ValueDeserializer* as_value() { return nullptr; }
};

// Streams one text. After the value, finish() checks that only whitespace follows.
class TextDeserializer final : public Deserializer {
 public:
  explicit TextDeserializer(std::string_view text);
  ~TextDeserializer() override;
  TextDeserializer(const TextDeserializer&) = delete;
  TextDeserializer& operator=(const TextDeserializer&) = delete;

  tev::Result<Peek, Error> peek() override;
  tev::Result<void, Error> read_null() override;
  tev::Result<bool, Error> read_bool() override;
  tev::Result<Number, Error> read_number() override;
  tev::Result<std::string, Error> read_string() override;
  tev::Result<void, Error> enter_array() override;
  tev::Result<bool, Error> has_next_element() override;
  tev::Result<void, Error> leave_array() override;
  tev::Result<void, Error> enter_object() override;
  tev::Result<std::optional<std::string>, Error> next_key() override;
  tev::Result<void, Error> leave_object() override;
  tev::Result<void, Error> leave_enum_object() override;
  tev::Result<void, Error> skip() override;
  tev::Result<Value, Error> read_value() override;
  Error invalid_type(std::string_view expected) override;
  Error place(Error error) override;
  bool accepts_variant_index() const override { return false; }
  TextDeserializer* as_text() override { return this; }

  // The one-member object form of an enumeration: the opening brace (with the
  // depth check); the variant is then read as a value, followed by
  // enum_variant_colon(), the member's value and leave_enum_object().
  [[nodiscard]] tev::Result<void, Error> enter_enum_object();
  [[nodiscard]] tev::Result<void, Error> enum_variant_colon();
  // Reads the next value whole into a document (as read_value() and then the
  // conversion, without the intermediate Value).
  [[nodiscard]] tev::Result<void, Error> read_document(nlohmann::ordered_json& out);
  // A syntax failure placed at the next byte (the reader's "peek error").
  Error peek_error(ErrorCode code) const;

  // "trailing characters" unless only whitespace remains.
  [[nodiscard]] tev::Result<void, Error> finish();

  // Line and column of the last byte read (counted from the start: linear).
  Position position() const;
  // Number of bytes read so far, the offset of the next byte (constant time).
  std::size_t offset() const;

  // A place to come back to, taken between two values (or right after a key):
  // rewind() restores everything the reader keeps (offset, open containers,
  // a pending colon), so that the next value can be read again another way.
  struct Mark {
    std::size_t index = 0;
    int remaining_depth = 0;
    bool pending_colon = false;
    std::size_t open = 0;        // containers open at the mark
    unsigned char open_top = 0;  // whether the innermost one had no member yet
  };
  Mark mark() const;
  void rewind(const Mark& mark);

  // A tentative reading is one whose failure is never shown: its caller reads
  // the value again another way (see read_untagged_with_direct). Readers may
  // then take a shorter route that fails differently but succeeds exactly
  // where the usual one does; skip() checks a value as strictly as
  // read_value() would (nesting limit, escapes, number range) without keeping
  // it, so that what a tentative reading skips would also have been read.
  bool tentative() const;
  // Makes the reading tentative until the scope ends.
  class TentativeScope {
   public:
    explicit TentativeScope(TextDeserializer& d);
    ~TentativeScope();
    TentativeScope(const TentativeScope&) = delete;
    TentativeScope& operator=(const TentativeScope&) = delete;

   private:
    TextDeserializer& d_;
    bool was_;
  };

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Reads from a Value (not copied; it must outlive the deserializer).
class ValueDeserializer final : public Deserializer {
 public:
  explicit ValueDeserializer(const Value& root);
  ~ValueDeserializer() override;
  ValueDeserializer(const ValueDeserializer&) = delete;
  ValueDeserializer& operator=(const ValueDeserializer&) = delete;

  tev::Result<Peek, Error> peek() override;
  tev::Result<void, Error> read_null() override;
  tev::Result<bool, Error> read_bool() override;
  tev::Result<Number, Error> read_number() override;
  tev::Result<std::string, Error> read_string() override;
  tev::Result<void, Error> enter_array() override;
  tev::Result<bool, Error> has_next_element() override;
  tev::Result<void, Error> leave_array() override;
  tev::Result<void, Error> enter_object() override;
  tev::Result<std::optional<std::string>, Error> next_key() override;
  tev::Result<void, Error> leave_object() override;
  tev::Result<void, Error> leave_enum_object() override;
  tev::Result<void, Error> skip() override;
  tev::Result<Value, Error> read_value() override;
  Error invalid_type(std::string_view expected) override;
  Error place(Error error) override { return error; }
  bool accepts_variant_index() const override { return true; }
  ValueDeserializer* as_value() override { return this; }

  // The value the next read would take, or nullptr at the end of a container.
  const Value* current() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The description of a value in invalid-type messages.
Unexpected unexpected_of(const Value& value);
Unexpected unexpected_of(const Number& number);

}  // namespace tev_json

#endif  // TEV_FOUNDATION_TEV_JSON_JSON_READER_H_

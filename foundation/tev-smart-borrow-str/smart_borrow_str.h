// SmartBorrowStr: a text read from JSON that borrows from the reader's input
// when the string there holds no escape, and owns a decoded copy when it does.
// A borrowed value must not outlive the input it was read from.
#ifndef TEV_FOUNDATION_TEV_SMART_BORROW_STR_SMART_BORROW_STR_H_
#define TEV_FOUNDATION_TEV_SMART_BORROW_STR_SMART_BORROW_STR_H_

#include <string>
#include <string_view>
#include <optional>
#include <variant>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"

namespace tev_smart_borrow_str {

class SmartBorrowStr {
 public:
  static SmartBorrowStr borrowed(std::string_view text) { return SmartBorrowStr(text); }
  static SmartBorrowStr owned(std::string text) { return SmartBorrowStr(std::move(text)); }

  bool is_borrowed() const { return std::holds_alternative<std::string_view>(text_); }
  std::string_view as_str() const {
    return is_borrowed() ? std::get<std::string_view>(text_) : std::string_view(std::get<std::string>(text_));
  }
  // Moves the owned form out; copies the borrowed one.
  std::string into_owned() && {
    if (is_borrowed()) return std::string(std::get<std::string_view>(text_));
    return std::move(std::get<std::string>(text_));
  }

  friend bool operator==(const SmartBorrowStr& a, const SmartBorrowStr& b) { return a.as_str() == b.as_str(); }

 private:
  explicit SmartBorrowStr(std::string_view text) : text_(text) {}
  explicit SmartBorrowStr(std::string text) : text_(std::move(text)) {}
  std::variant<std::string, std::string_view> text_;
};

// Reads a whole JSON text that must be one string (else the reader's errors,
// the type error naming "a string"). A string without escapes borrows from
// `text`; one with escapes is decoded into an owned text.
[[nodiscard]] tev::Result<SmartBorrowStr, tev_json::Error> from_json_text(std::string_view text);

// Through a record reader's deserializer, which hands out decoded copies: owned.
tev::Result<SmartBorrowStr, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<SmartBorrowStr>);

}  // namespace tev_smart_borrow_str

#endif  // TEV_FOUNDATION_TEV_SMART_BORROW_STR_SMART_BORROW_STR_H_

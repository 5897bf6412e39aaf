// Bounds-checked reading of Unicode scalar values from UTF-8 text.
#ifndef TEV_FOUNDATION_TEV_TOTP_TEXT_CURSOR_H_
#define TEV_FOUNDATION_TEV_TOTP_TEXT_CURSOR_H_

#include <cstddef>
#include <string_view>

namespace tev_totp::internal {

// Stands for a byte that does not start a valid UTF-8 sequence.
inline constexpr char32_t kInvalidScalar = 0xFFFFFFFF;

struct Scalar {
  char32_t value;
  std::size_t length;  // bytes taken, at least 1
};

// Walks a text one scalar value at a time; an invalid sequence is read as a
// single byte with the value kInvalidScalar.
class TextCursor {
 public:
  explicit TextCursor(std::string_view text) : text_(text) {}
  bool at_end() const { return pos_ >= text_.size(); }
  std::size_t position() const { return pos_; }
  // The scalar at the cursor (kInvalidScalar at the end).
  Scalar peek() const;
  Scalar next() {
    const Scalar s = peek();
    pos_ += s.length;
    return s;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The White_Space property of Unicode.
bool is_unicode_white_space(char32_t c);

// `text` without the white space at both ends.
std::string_view trim_unicode_white_space(std::string_view text);

}  // namespace tev_totp::internal

#endif  // TEV_FOUNDATION_TEV_TOTP_TEXT_CURSOR_H_

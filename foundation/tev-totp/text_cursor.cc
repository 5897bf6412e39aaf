/*
 * Decodes UTF-8 one scalar at a time and builds white-space trimming on that walk. Invalid bytes
 * advance the cursor by one, so a loop up to at_end() finishes on malformed text too.
 */
#include "foundation/tev-totp/text_cursor.h"

#include <cstdint>

#include "foundation/tev-base/utf8.h"

namespace tev_totp::internal {

Scalar TextCursor::peek() const {
  if (at_end()) return {kInvalidScalar, 1};
  const auto lead = static_cast<std::uint8_t>(text_[pos_]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  // C0 and C1 could begin only overlong forms, and leads above F4 only values beyond U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    return {kInvalidScalar, 1};
  }
  if (text_.size() - pos_ < length) return {kInvalidScalar, 1};
  const std::string_view sequence = text_.substr(pos_, length);
  if (!tev::is_valid_utf8(sequence)) return {kInvalidScalar, 1};
  // Each continuation byte adds six bits: C5 BF gives 0x05 << 6 | 0x3F = 0x17F.
  for (std::size_t i = 1; i < length; ++i)
    value = (value << 6) | (static_cast<std::uint8_t>(sequence[i]) & 0x3F);
  return {value, length};
}

bool is_unicode_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

std::string_view trim_unicode_white_space(std::string_view text) {
  TextCursor cursor(text);
  // begin equal to the size means no visible character yet; blank text keeps end at 0 and returns
  // empty.
  std::size_t begin = text.size();
  std::size_t end = 0;
  while (!cursor.at_end()) {
    const std::size_t at = cursor.position();
    const Scalar s = cursor.next();
    if (is_unicode_white_space(s.value)) continue;
    if (begin == text.size()) begin = at;
    end = cursor.position();
  }
  if (begin >= end) return {};
  return text.substr(begin, end - begin);
}

}  // namespace tev_totp::internal

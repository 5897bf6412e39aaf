#include "foundation/tev-base/white_space.h"

#include <cstdint>

namespace tev {

std::size_t white_space_len(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  const auto at = [&](std::size_t i) -> std::uint8_t {
    return pos + i < text.size() ? static_cast<std::uint8_t>(text[pos + i]) : 0;
  };
  const std::uint8_t b0 = at(0);
  if ((b0 >= 0x09 && b0 <= 0x0D) || b0 == 0x20) return 1;
  if (b0 == 0xC2) return at(1) == 0x85 || at(1) == 0xA0 ? 2 : 0;  // U+0085, U+00A0
  const std::uint8_t b1 = at(1);
  const std::uint8_t b2 = at(2);
  if (b0 == 0xE1) return b1 == 0x9A && b2 == 0x80 ? 3 : 0;  // U+1680
  if (b0 == 0xE2) {
    if (b1 == 0x80) {
      // U+2000..U+200A, U+2028, U+2029, U+202F
      return (b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF ? 3 : 0;
    }
    return b1 == 0x81 && b2 == 0x9F ? 3 : 0;  // U+205F
  }
  if (b0 == 0xE3) return b1 == 0x80 && b2 == 0x80 ? 3 : 0;  // U+3000
  return 0;
}

std::size_t find_white_space(std::string_view text, std::size_t pos) {
  while (pos < text.size() && white_space_len(text, pos) == 0) ++pos;
  return pos < text.size() ? pos : text.size();
}

std::size_t skip_white_space(std::string_view text, std::size_t pos) {
  while (pos < text.size()) {
    const std::size_t len = white_space_len(text, pos);
    if (len == 0) break;
    pos += len;
  }
  return pos < text.size() ? pos : text.size();
}

std::string_view trim_white_space(std::string_view text) {
  const std::size_t begin = skip_white_space(text);
  std::size_t end = begin;
  for (std::size_t pos = begin; pos < text.size();) {
    const std::size_t len = white_space_len(text, pos);
    if (len == 0) {
      ++pos;
      end = pos;
    } else {
      pos += len;
    }
  }
  return text.substr(begin, end - begin);
}

}  // namespace tev

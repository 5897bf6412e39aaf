#include "foundation/tev-totp/base32.h"

#include <cstdint>

#include "foundation/tev-totp/text_cursor.h"

namespace tev_totp::base32 {
namespace {

// Characters that people use to group a secret; removed wherever they stand.
bool is_separator(char c) { return c == ' ' || c == '\t' || c == '-'; }

// The value 0-31 of an alphabet character (either case), or -1.
int alphabet_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= '2' && c <= '7') return c - '2' + 26;
  return -1;
}

}  // namespace

tev::Result<tev::SecretBytes, Error> decode(std::string_view text) {
  const std::string_view trimmed = internal::trim_unicode_white_space(text);

  // Only ASCII survives to the alphabet check, so any other scalar value fails
  // here. `content_end` ends the last character that is neither a separator nor
  // padding: what follows it is separators and trailing "=", all removed.
  std::size_t content_end = 0;
  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    const char c = trimmed[i];
    if (static_cast<unsigned char>(c) >= 0x80) return tev::Err(Error::SecretNotBase32);
    if (!is_separator(c) && c != '=') content_end = i + 1;
  }

  tev::SecretBytes out;
  out.reserve(content_end * 5 / 8);
  std::uint32_t pending = 0;
  int pending_bits = 0;
  for (std::size_t i = 0; i < content_end; ++i) {
    const char c = trimmed[i];
    if (is_separator(c)) continue;
    const int value = alphabet_value(c);
    if (value < 0) return tev::Err(Error::SecretNotBase32);
    pending = ((pending << 5) | static_cast<std::uint32_t>(value)) & 0x1FFF;
    pending_bits += 5;
    if (pending_bits >= 8) {
      pending_bits -= 8;
      out.push_back(static_cast<std::uint8_t>(pending >> pending_bits));
    }
  }
  return out;
}

}  // namespace tev_totp::base32

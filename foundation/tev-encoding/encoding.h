// Byte strings as text: lower-case hexadecimal, Base32, Base64 and Base64url
// (RFC 4648 alphabets, most significant bit first).
//
// Encoders never fail and write no "=" padding. The decoders differ in what
// they forgive, and callers rely on exactly that:
//   from_hex        either case; even length.
//   from_base32     a-z read as A-Z, then every character outside the alphabet
//                   is dropped (padding, spaces, hyphens, ...); length mod 8 not
//                   1, 3 or 6; unused low bits of the last character zero.
//   from_base64     trailing "=" run removed; nothing else outside the standard
//                   alphabet; length mod 4 not 1; unused bits zero.
//   from_base64url  as from_base64 with the URL-safe alphabet, but the unused
//                   bits of the last character are ignored.
// Empty input (after preparation) gives empty bytes. A failure carries no
// detail and no partial bytes are returned.
#ifndef TEV_FOUNDATION_TEV_ENCODING_ENCODING_H_
#define TEV_FOUNDATION_TEV_ENCODING_ENCODING_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/tev-base/result.h"
#include "foundation/tev-log/loggable.h"

namespace tev_encoding {

// The one failure of every decoder: the text is not an encoding of bytes.
struct DecodeError {
  friend bool operator==(DecodeError, DecodeError) { return true; }
};
inline tev_log::FmtResult log_format(tev_log::Formatter& f, DecodeError) {
  return tev_log::write_unit_variant(f, "DecodeError");
}

using Bytes = std::vector<std::uint8_t>;
using DecodeResult = tev::Result<Bytes, DecodeError>;

std::string hex(std::span<const std::uint8_t> bytes);
std::string base32(std::span<const std::uint8_t> bytes);
// Base64 output without "=" padding (the default) or padded to a multiple of
// four characters.
enum class Padding { None, Equals };
std::string base64(std::span<const std::uint8_t> bytes, Padding padding = Padding::None);
std::string base64url(std::span<const std::uint8_t> bytes);

// Text given as characters (e.g. a std::string holding bytes).
inline std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

[[nodiscard]] DecodeResult from_hex(std::string_view text);
[[nodiscard]] DecodeResult from_base32(std::string_view text);
[[nodiscard]] DecodeResult from_base64(std::string_view text);
[[nodiscard]] DecodeResult from_base64url(std::string_view text);

}  // namespace tev_encoding

#endif  // TEV_FOUNDATION_TEV_ENCODING_ENCODING_H_

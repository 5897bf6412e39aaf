// Percent-encode sets, percent-encoding and -decoding, and the lossy UTF-8
// decoding the parser applies to decoded bytes.
#ifndef TEV_FOUNDATION_TEV_URL_PERCENT_ENCODING_H_
#define TEV_FOUNDATION_TEV_URL_PERCENT_ENCODING_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/tev-base/utf8.h"

namespace tev_url::internal {

// A set of bytes to percent-encode. Every byte from 0x80 up is in every set,
// which makes encoding UTF-8 byte by byte the same as encoding code points.
class EncodeSet {
 public:
  constexpr EncodeSet() = default;
  constexpr bool contains(unsigned char c) const { return (bits_[c >> 6] >> (c & 63)) & 1; }
  constexpr EncodeSet with(std::string_view chars) const {
    EncodeSet s = *this;
    for (char c : chars) s.add(static_cast<unsigned char>(c));
    return s;
  }
  static constexpr EncodeSet c0_control() {
    EncodeSet s;
    for (unsigned c = 0; c < 0x20; ++c) s.add(static_cast<unsigned char>(c));
    for (unsigned c = 0x7F; c < 0x100; ++c) s.add(static_cast<unsigned char>(c));
    return s;
  }

 private:
  constexpr void add(unsigned char c) { bits_[c >> 6] |= std::uint64_t{1} << (c & 63); }
  std::array<std::uint64_t, 4> bits_{};
};

inline constexpr EncodeSet kC0ControlSet = EncodeSet::c0_control();
inline constexpr EncodeSet kFragmentSet = kC0ControlSet.with(" \"<>`");
inline constexpr EncodeSet kQuerySet = kC0ControlSet.with(" \"#<>");
inline constexpr EncodeSet kSpecialQuerySet = kQuerySet.with("'");
inline constexpr EncodeSet kPathSet = kQuerySet.with("?`{}");
inline constexpr EncodeSet kUserinfoSet = kPathSet.with("/:;=@[\\]^|");
inline constexpr EncodeSet kComponentSet = kUserinfoSet.with("$%&+,");
inline constexpr EncodeSet kFormUrlencodedSet = kComponentSet.with("!'()~");

// Appends `c`, or "%XX" (upper-case hex) when `c` is in `set`.
inline void append_encoded(std::string& out, unsigned char c, const EncodeSet& set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  if (set.contains(c)) {
    out.push_back('%');
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
  } else {
    out.push_back(static_cast<char>(c));
  }
}
inline void append_encoded(std::string& out, std::string_view text, const EncodeSet& set) {
  for (char c : text) append_encoded(out, static_cast<unsigned char>(c), set);
}

// Value of an ASCII hex digit, or -1.
inline int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Replaces every ill-formed UTF-8 sequence by U+FFFD (one per maximal
// subpart, as the Encoding Standard decodes).
using tev::utf8_lossy;

}  // namespace tev_url::internal

#endif  // TEV_FOUNDATION_TEV_URL_PERCENT_ENCODING_H_

// Test helpers: hex texts and hand-built DER structures.
#ifndef TEV_CRYPTO_TEV_PRIMITIVES_DER_TESTING_H_
#define TEV_CRYPTO_TEV_PRIMITIVES_DER_TESTING_H_

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tev_primitives::der_testing {

using ByteVec = std::vector<std::uint8_t>;

// Decodes hex, ignoring spaces.
inline ByteVec from_hex(std::string_view hex) {
  ByteVec out;
  // -1 means that no digit is waiting; otherwise this holds the first digit of a pair.
  int high = -1;
  for (char c : hex) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else continue;
    if (high < 0) {
      high = v;
    } else {
      // For "4F", high is 4 and v is 15, giving 4 * 16 + 15 = 79.
      out.push_back(static_cast<std::uint8_t>(high * 16 + v));
      high = -1;
    }
  }
  // A last digit without a partner is dropped, so "ABC" gives the single byte AB.
  return out;
}

// Digits come out in lower case with no separators, so expected texts must be written that way: AA
// BB becomes "aabb".
inline std::string to_hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

inline ByteVec cat(std::initializer_list<ByteVec> parts) {
  ByteVec out;
  for (const ByteVec& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A TLV with a minimal DER length (up to 65535 bytes).
inline ByteVec tlv(std::uint8_t tag, const ByteVec& value) {
  // The braces matter: they make a vector holding the one byte `tag`, while parentheses would make
  // `tag` zero bytes.
  ByteVec out{tag};
  const std::size_t n = value.size();
  if (n < 0x80) {
    out.push_back(static_cast<std::uint8_t>(n));
  } else if (n < 0x100) {
    out.push_back(0x81);
    out.push_back(static_cast<std::uint8_t>(n));
  } else {
    out.push_back(0x82);
    // 256 is written as 82 01 00. The casts keep only eight bits each, so a size above 65535 would
    // lose its upper bits.
    out.push_back(static_cast<std::uint8_t>(n >> 8));
    out.push_back(static_cast<std::uint8_t>(n));
  }
  out.insert(out.end(), value.begin(), value.end());
  return out;
}

}  // namespace tev_primitives::der_testing

#endif  // TEV_CRYPTO_TEV_PRIMITIVES_DER_TESTING_H_

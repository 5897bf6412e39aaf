#include "crypto/tev-srp/numbers.h"

#include <algorithm>
#include <cassert>

#include "crypto/tev-srp/group.h"

namespace tev_srp {
namespace {

constexpr char kDigits[] = "0123456789abcdef";

// Appends the server hex text of `be` to `out` (std::string or SecretString).
template <class Text>
void append_server_hex(std::span<const std::uint8_t> be, Text& out) {
  std::span<const std::uint8_t> trimmed = trim_leading_zeros(be);
  if (trimmed.empty()) {
    out.push_back('0');
    return;
  }
  out.reserve(trimmed.size() * 2);
  // The first byte may contribute one digit only.
  if (trimmed[0] >= 0x10) out.push_back(kDigits[trimmed[0] >> 4]);
  out.push_back(kDigits[trimmed[0] & 0x0f]);
  for (std::size_t i = 1; i < trimmed.size(); ++i) {
    out.push_back(kDigits[trimmed[i] >> 4]);
    out.push_back(kDigits[trimmed[i] & 0x0f]);
  }
}

}  // namespace

std::span<const std::uint8_t> trim_leading_zeros(std::span<const std::uint8_t> bytes) {
  std::size_t first = 0;
  while (first < bytes.size() && bytes[first] == 0) ++first;
  return bytes.subspan(first);
}

std::string to_server_hex(std::span<const std::uint8_t> be) {
  std::string out;
  append_server_hex(be, out);
  return out;
}

tev::SecretString to_server_hex_secret(std::span<const std::uint8_t> be) {
  tev::SecretString out;
  append_server_hex(be, out);
  return out;
}

tev::SecretBytes less_safe_with_padded_bytes(std::span<const std::uint8_t> be) {
  assert(be.size() <= kMaxNumberBytes);
  tev::SecretBytes out(kMaxNumberBytes);
  std::copy(be.begin(), be.end(), out.data() + (kMaxNumberBytes - be.size()));
  return out;
}

}  // namespace tev_srp

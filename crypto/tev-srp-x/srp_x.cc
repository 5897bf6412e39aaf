/*
 * Turns hexadecimal text into a range-checked secret number and starts an SRP exchange with it.
 * try_from_hex decodes into a wiped buffer, SecretBigUint drops the leading zeros, and less_than
 * then compares it with the group prime. Only a value that passes becomes an X, which start_auth
 * later copies into the exchange.
 */
#include "crypto/tev-srp-x/srp_x.h"

#include <algorithm>
#include <string_view>

#include "foundation/tev-base/utf8.h"

namespace tev_srp_x {
namespace {

int hex_value(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::span<const std::uint8_t> strip_leading_zeros(std::span<const std::uint8_t> be) {
  std::size_t i = 0;
  while (i < be.size() && be[i] == 0) ++i;
  // Input of nothing but zeros gives an empty span, which is what is_zero tests for.
  return be.subspan(i);
}

}  // namespace

SecretBigUint::SecretBigUint(std::span<const std::uint8_t> be) : bytes_(strip_leading_zeros(be)) {}

bool SecretBigUint::less_than(std::span<const std::uint8_t> minimal_be) const {
  // Without leading zeros the longer number is the larger, so minimal_be must have none either. At
  // equal length, big-endian byte order is numeric order.
  if (bytes_.size() != minimal_be.size()) return bytes_.size() < minimal_be.size();
  return std::lexicographical_compare(bytes_.span().begin(), bytes_.span().end(), minimal_be.begin(),
                                      minimal_be.end());
}

tev::Result<X, tev_crypto::Error> X::try_from_hex(std::span<const std::uint8_t> text) {
  using Kind = tev_crypto::Error::Kind;
  const std::string_view view(reinterpret_cast<const char*>(text.data()), text.size());
  if (!tev::is_valid_utf8(view) || text.empty()) return tev::Err(tev_crypto::Error::plain(Kind::SrpBadDecoding));
  // Digits are read from the right, two per byte.
  tev::SecretBytes be((text.size() + 1) / 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int v = hex_value(text[text.size() - 1 - i]);
    if (v < 0) return tev::Err(tev_crypto::Error::plain(Kind::SrpBadDecoding));
    // Odd i is the high half of a byte. For "abc", c and b fill be[1] as 0xBC and a fills be[0] as
    // 0x0A. The |= needs a buffer that starts as zeros.
    be[be.size() - 1 - i / 2] |= static_cast<std::uint8_t>(i % 2 == 0 ? v : v << 4);
  }
  SecretBigUint value(be.span());
  // The limit itself is refused, as less_than is strict.
  if (value.is_zero() || !value.less_than(tev_srp::kGroup4096N)) return tev::Err(tev_crypto::Error::plain(Kind::SrpBadX));
  return X(std::move(value));
}

tev::Result<tev_srp::Exchange<tev_srp::Started>, tev_srp::Error> X::start_auth(std::string_view email,
                                                                              std::string_view account_key_id,
                                                                              KdfParameters kdf) const {
  // x = 0 would be the single byte 0; the invariant keeps x above 0.
  tev::SecretBytes be = value_.is_zero() ? tev::SecretBytes(std::vector<std::uint8_t>{0}) : to_be_bytes();
  TEV_ASSIGN_OR_RETURN(tev_srp::X x, tev_srp::X::less_safe_from_bytes_be(be.span()));
  // x has been built from the bytes, so this copy is released before the exchange starts.
  be.clear_and_release();
  const tev_srp::VqAuthIdent identifier(email, account_key_id);
  // kdf was taken by value, so moving its salt leaves the caller's own object alone.
  return std::move(x).start_auth(identifier, kdf.method, std::move(kdf.salt));
}

}  // namespace tev_srp_x

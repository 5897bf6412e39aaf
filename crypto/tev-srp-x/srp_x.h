// The SRP secret x of an account, carried ready-made in the service-account
// token as hexadecimal text, and the group it belongs to.
//
//   TEV_ASSIGN_OR_RETURN(X x, X::try_from_hex(token_bytes));
//
// Reading: the bytes must be UTF-8 and a non-empty run of hexadecimal digits
// (either case, leading zeros allowed; anything else, "0x" included, is
// SrpBadDecoding); the value must satisfy 0 < x < N (else SrpBadX), N being
// the 4096-bit prime of the RFC 5054 group (tev_srp::kGroup4096N). The value is held
// as big-endian bytes without leading zeros, wiped on release; copies are
// independent and wiped too.
#ifndef TEV_CRYPTO_TEV_SRP_X_SRP_X_H_
#define TEV_CRYPTO_TEV_SRP_X_SRP_X_H_

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "crypto/tev-crypto/error.h"
#include "crypto/tev-srp/exchange.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"

namespace tev_srp_x {

// An unsigned big number whose storage is wiped on release: big-endian
// bytes without leading zeros (zero is the empty string of bytes).
class SecretBigUint {
 public:
  SecretBigUint() = default;
  explicit SecretBigUint(std::span<const std::uint8_t> be);
  SecretBigUint clone() const { return SecretBigUint(bytes_.span()); }
  std::span<const std::uint8_t> be_bytes() const { return bytes_.span(); }
  bool is_zero() const { return bytes_.empty(); }
  // Magnitude comparison (not constant-time).
  bool less_than(std::span<const std::uint8_t> minimal_be) const;

 private:
  tev::SecretBytes bytes_;
};

// The sign-in parameters of the server's "userAuth": only method and salt
// take part in the exchange.
struct KdfParameters {
  std::string method;
  std::string alg;
  std::vector<std::uint8_t> salt;
  std::uint32_t iterations = 0;
};

class X {
 public:
  [[nodiscard]] static tev::Result<X, tev_crypto::Error> try_from_hex(std::span<const std::uint8_t> text);

  X(X&&) noexcept = default;
  X& operator=(X&&) noexcept = default;
  X clone() const { return X(value_.clone()); }

  const SecretBigUint& value() const { return value_; }
  // x as big-endian bytes without leading zeros (at most 512 bytes), the
  // form the SRP exchange builds its own copy from.
  tev::SecretBytes to_be_bytes() const { return tev::SecretBytes(value_.be_bytes()); }

  // Starts an SRP exchange with a copy of x: the identity from the e-mail
  // text and the account key id, the method and salt of `kdf` (its alg and
  // iterations are released unread). UnsupportedSrpMethod for a method other
  // than "SRP-4096" and "SRPg-4096"; RngError without randomness.
  [[nodiscard]] tev::Result<tev_srp::Exchange<tev_srp::Started>, tev_srp::Error> start_auth(
      std::string_view email, std::string_view account_key_id, KdfParameters kdf) const;

 private:
  explicit X(SecretBigUint value) : value_(std::move(value)) {}
  SecretBigUint value_;
};

}  // namespace tev_srp_x

#endif  // TEV_CRYPTO_TEV_SRP_X_SRP_X_H_

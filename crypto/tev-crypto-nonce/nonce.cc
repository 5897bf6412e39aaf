/*
 * Makes nonces for encryption and sorts stored ones by length. The length alone decides whether a
 * DecryptionNonce holds the 12-byte or the 16-byte array, and every later question about it is
 * answered from that choice.
 */
#include "crypto/tev-crypto-nonce/nonce.h"

#include <algorithm>

#include "crypto/tev-random/random.h"

namespace tev_crypto_nonce {

tev_log::FmtResult log_format(tev_log::Formatter& f, const NonceError& e) {
  if (e.kind() == NonceError::Kind::Rng) return tev_log::write_unit_variant(f, "RngError");
  return tev_log::write_tuple_variant(f, "GcmBadNonceLen", e.length());
}

tev::Result<UniqueEncryptionNonce, NonceError> UniqueEncryptionNonce::create() {
  UniqueEncryptionNonce nonce;
  // A failed fill drops the nonce, so its all-zero initial bytes are not handed out.
  if (!tev_random::random_fill(nonce.bytes_).has_value()) return tev::Err(NonceError::rng());
  return nonce;
}

tev::Result<DecryptionNonce, NonceError> DecryptionNonce::try_from(std::span<const std::uint8_t> bytes) {
  if (bytes.size() == kStandardNonceSize) {
    Standard s;
    std::copy(bytes.begin(), bytes.end(), s.begin());
    return DecryptionNonce(s);
  }
  if (bytes.size() == kLegacyNonceSize) {
    Legacy l;
    std::copy(bytes.begin(), bytes.end(), l.begin());
    return DecryptionNonce(l);
  }
  // For example, 13 bytes give "GcmBadNonceLen(13)".
  return tev::Err(NonceError::bad_length(bytes.size()));
}

DecryptionNonce DecryptionNonce::from(const UniqueEncryptionNonce& nonce) {
  Standard s;
  std::copy(nonce.bytes().begin(), nonce.bytes().end(), s.begin());
  return DecryptionNonce(s);
}

std::span<const std::uint8_t> DecryptionNonce::bytes() const {
  // The span points into this object and must not outlive it.
  return std::visit([](const auto& b) { return std::span<const std::uint8_t>(b); }, bytes_);
}

}  // namespace tev_crypto_nonce

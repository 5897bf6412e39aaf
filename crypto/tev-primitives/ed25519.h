// Ed25519 key pairs (RFC 8032): import of PKCS#8 private-key documents
// (RFC 5958 with the RFC 8410 algorithm identifier) and derivation of the
// public key from the 32-byte seed. No signing is offered.
#ifndef TEV_CRYPTO_TEV_PRIMITIVES_ED25519_H_
#define TEV_CRYPTO_TEV_PRIMITIVES_ED25519_H_

#include <array>
#include <cstdint>
#include <span>

#include "crypto/tev-primitives/error.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"

namespace tev_primitives::ed25519 {

inline constexpr std::size_t SEED_LEN = 32;
inline constexpr std::size_t PUBLIC_KEY_LEN = 32;

class Ed25519KeyPair {
 public:
  // Accepts only version-2 documents (with the public key) and checks that
  // key against the one derived from the seed.
  static tev::Result<Ed25519KeyPair, KeyRejected> from_pkcs8(std::span<const std::uint8_t> pkcs8);
  // Accepts version-1 and version-2 documents; a version-1 document has no
  // public key, so the derived one is taken as it is.
  static tev::Result<Ed25519KeyPair, KeyRejected> from_pkcs8_maybe_unchecked(std::span<const std::uint8_t> pkcs8);
  // Derives the key pair from a seed; cannot fail.
  static Ed25519KeyPair from_seed_(std::span<const std::uint8_t, SEED_LEN> seed);

  Ed25519KeyPair(Ed25519KeyPair&&) noexcept = default;
  Ed25519KeyPair& operator=(Ed25519KeyPair&&) noexcept = default;

  std::span<const std::uint8_t, PUBLIC_KEY_LEN> public_key() const { return public_key_; }

 private:
  Ed25519KeyPair() = default;

  // The clamped private scalar (32 bytes) then the private prefix (32 bytes),
  // the two halves of SHA-512(seed); wiped when released.
  tev::SecretBytes private_;
  std::array<std::uint8_t, PUBLIC_KEY_LEN> public_key_{};
};

}  // namespace tev_primitives::ed25519

#endif  // TEV_CRYPTO_TEV_PRIMITIVES_ED25519_H_

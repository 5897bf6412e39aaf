// HKDF-SHA-256 (RFC 5869) with an empty salt, through OpenSSL.
#ifndef TEV_CRYPTO_TEV_CRYPTO_MUK_HKDF_H_
#define TEV_CRYPTO_TEV_CRYPTO_MUK_HKDF_H_

#include <cstdint>
#include <span>
#include <string_view>

#include "foundation/tev-base/secret.h"

namespace tev_crypto_muk {

// `length` bytes derived from `ikm` with the info `label` and a salt of zero
// bytes (which RFC 5869 treats as HashLen zero bytes). Each call runs its own
// extract step. OpenSSL failing here (out of memory) is a broken invariant
// and panics.
tev::SecretBytes hkdf_sha256(std::span<const std::uint8_t> ikm, std::string_view label, std::size_t length);

}  // namespace tev_crypto_muk

#endif  // TEV_CRYPTO_TEV_CRYPTO_MUK_HKDF_H_

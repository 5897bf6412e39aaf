// Randomness and digest helpers of the account cryptography, failing with
// tev_crypto::Error.
#ifndef TEV_CRYPTO_TEV_CRYPTO_HELPERS_H_
#define TEV_CRYPTO_TEV_CRYPTO_HELPERS_H_

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "crypto/tev-crypto/error.h"
#include "foundation/tev-base/result.h"

namespace tev_crypto::random {
// A uniform value in [0, n) (tev_random::random_u32_n); n < 2 or a failing
// source give RngError.
[[nodiscard]] tev::Result<std::uint32_t, Error> random_u32_n(std::uint32_t n);
}  // namespace tev_crypto::random

namespace tev_crypto::uuid {
// A new short id (26 lower-case Base32 characters); RngError without randomness.
[[nodiscard]] tev::Result<std::string, Error> short_uuid();
}  // namespace tev_crypto::uuid

namespace tev_crypto::digest {
// SHA-256 (OpenSSL's).
std::vector<std::uint8_t> sha256(std::span<const std::uint8_t> bytes);
}  // namespace tev_crypto::digest

#endif  // TEV_CRYPTO_TEV_CRYPTO_HELPERS_H_

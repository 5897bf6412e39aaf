/*
 * Wraps the random, short id and digest primitives for callers that work with tev_crypto::Error.
 * Whatever stops a random draw becomes RngError, and a failing digest panics.
 */
#include "crypto/tev-crypto/helpers.h"

#include <openssl/evp.h>

#include "crypto/tev-random/random.h"
#include "foundation/tev-log/panic.h"
#include "foundation/tev-uuid/short_uuid.h"

namespace tev_crypto::random {
tev::Result<std::uint32_t, Error> random_u32_n(std::uint32_t n) {
  auto v = tev_random::random_u32_n(n);
  if (!v.has_value()) return tev::Err(Error::rng_error());
  return *v;
}
}  // namespace tev_crypto::random

namespace tev_crypto::uuid {
tev::Result<std::string, Error> short_uuid() {
  auto id = tev_uuid::short_uuid();
  if (!id.has_value()) return tev::Err(Error::rng_error());
  return std::move(id).value();
}
}  // namespace tev_crypto::uuid

namespace tev_crypto::digest {
std::vector<std::uint8_t> sha256(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out(32);
  unsigned int len = 0;
  // An empty span may hold a null pointer, so OpenSSL gets the address of this byte with length 0
  // and reads nothing.
  static const std::uint8_t kEmpty = 0;
  if (EVP_Digest(bytes.empty() ? &kEmpty : bytes.data(), bytes.size(), out.data(), &len, EVP_sha256(), nullptr) != 1 ||
      len != out.size()) {
    tev_log::forward_panic(tev_log::LoggableString("SHA-256 is unavailable"));
  }
  return out;
}
}  // namespace tev_crypto::digest

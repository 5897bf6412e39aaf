// HMAC-SHA-256 keys (OpenSSL's EVP_MAC).
#ifndef TEV_CRYPTO_TEV_CRYPTO_AES_HMAC_H_
#define TEV_CRYPTO_TEV_CRYPTO_AES_HMAC_H_

#include <array>
#include <cstdint>
#include <span>

#include "foundation/tev-base/secret.h"

namespace tev_crypto_aes {

inline constexpr std::size_t kHmacSha256Size = 32;

class HmacSha256Key {
 public:
  explicit HmacSha256Key(std::span<const std::uint8_t> key) : key_(key) {}
  HmacSha256Key(HmacSha256Key&&) noexcept = default;
  HmacSha256Key& operator=(HmacSha256Key&&) noexcept = default;
  HmacSha256Key clone() const { return HmacSha256Key(key_.span()); }

  // The tag of `message`. OpenSSL failing here (out of memory) is a broken
  // invariant of the process and panics.
  std::array<std::uint8_t, kHmacSha256Size> sign(std::span<const std::uint8_t> message) const;

 private:
  tev::SecretBytes key_;
};

}  // namespace tev_crypto_aes

#endif  // TEV_CRYPTO_TEV_CRYPTO_AES_HMAC_H_

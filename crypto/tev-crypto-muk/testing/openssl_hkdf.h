// Test-only oracle: HKDF-SHA-256 by OpenSSL's EVP_PKEY interface with an
// explicit 32-byte all-zero salt (the form RFC 5869 gives to an empty salt).
#ifndef TEV_CRYPTO_TEV_CRYPTO_MUK_TESTING_OPENSSL_HKDF_H_
#define TEV_CRYPTO_TEV_CRYPTO_MUK_TESTING_OPENSSL_HKDF_H_

#include <openssl/evp.h>
#include <openssl/kdf.h>

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace tev_crypto_muk::testing {

// Extract and expand both happen in the single EVP_PKEY_derive call, so the result can be compared
// byte for byte with another HKDF-SHA-256 of the same ikm, info and length. HKDF yields at most
// 255 blocks of 32 bytes, so a length above 8160 ends in the exception, as does any other OpenSSL
// failure.
inline std::vector<std::uint8_t> openssl_hkdf(std::span<const std::uint8_t> ikm, std::string_view info,
                                              std::size_t length) {
  const std::array<std::uint8_t, 32> salt{};
  std::vector<std::uint8_t> out(length);
  std::size_t len = length;
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr);
  // The chain stops at the first failing call: a null ctx reaches no setter, and the setters run
  // only after derive_init.
  const bool ok =
      ctx != nullptr && EVP_PKEY_derive_init(ctx) == 1 && EVP_PKEY_CTX_set_hkdf_md(ctx, EVP_sha256()) == 1 &&
      EVP_PKEY_CTX_set1_hkdf_salt(ctx, salt.data(), salt.size()) == 1 &&
      EVP_PKEY_CTX_set1_hkdf_key(ctx, ikm.data(), static_cast<int>(ikm.size())) == 1 &&
      EVP_PKEY_CTX_add1_hkdf_info(ctx, reinterpret_cast<const unsigned char*>(info.data()),
                                  static_cast<int>(info.size())) == 1 &&
      EVP_PKEY_derive(ctx, out.data(), &len) == 1;
  // Freed before the throw so that a failure does not leak the context; null is accepted.
  EVP_PKEY_CTX_free(ctx);
  if (!ok) throw std::runtime_error("HKDF");
  return out;
}

}  // namespace tev_crypto_muk::testing

#endif  // TEV_CRYPTO_TEV_CRYPTO_MUK_TESTING_OPENSSL_HKDF_H_

// OpenSSL helpers of the test server: digests, HMAC, randomness, AES-256-GCM,
// Ed25519 and big numbers. Every check the server makes goes through these,
// never through the library's own cryptography.
#ifndef TEV_TESTING_TEST_SERVER_SERVER_CRYPTO_H_
#define TEV_TESTING_TEST_SERVER_SERVER_CRYPTO_H_

#include <openssl/bn.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "testing/test-server/codec.h"

namespace tev_test_server {

struct BnDeleter {
  void operator()(BIGNUM* b) const { BN_clear_free(b); }
};
using BnPtr = std::unique_ptr<BIGNUM, BnDeleter>;

Bytes sha256(const Bytes& data);
Bytes sha256(std::string_view data);
Bytes hmac_sha256(const Bytes& key, const Bytes& message);
Bytes random_bytes(std::size_t n);
// Constant-time equality (CRYPTO_memcmp); false when the lengths differ.
bool equal_consttime(const Bytes& a, const Bytes& b);

// AES-256-GCM with empty additional data; the output is ciphertext then the
// 16-byte tag.
Bytes aes_gcm_seal(const Bytes& key, const Bytes& nonce, const Bytes& plaintext);
std::optional<Bytes> aes_gcm_open(const Bytes& key, const Bytes& nonce, const Bytes& sealed);

// Ed25519 from a 32-byte seed.
Bytes ed25519_public_key(const Bytes& seed);
bool ed25519_verify(const Bytes& public_key, const Bytes& message, const Bytes& signature);

// Big numbers.
BnPtr bn_new();
BnPtr bn_from_bytes(const Bytes& big_endian);
Bytes bn_to_bytes(const BIGNUM* n);                      // without leading zero bytes
Bytes bn_to_padded(const BIGNUM* n, std::size_t width);  // left-padded with zeros
// Lower-case hex without leading zeros ("0" for zero).
std::string bn_to_lower_hex(const BIGNUM* n);
// BN_bn2hex: upper-case, two digits per byte.
std::string bn_to_upper_hex(const BIGNUM* n);

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_SERVER_CRYPTO_H_

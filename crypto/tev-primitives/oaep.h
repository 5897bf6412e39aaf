// RSAES-OAEP encoding and decoding (RFC 8017 section 7.1) with an empty label
// and MGF1 over the variant's own digest: SHA-256, or SHA-1 for legacy keys.
// Decoding checks the padding in constant time and reports every fault as
// the same Unspecified.
#ifndef TEV_CRYPTO_TEV_PRIMITIVES_OAEP_H_
#define TEV_CRYPTO_TEV_PRIMITIVES_OAEP_H_

#include <cstddef>
#include <cstdint>
#include <span>

#include "crypto/tev-primitives/digest.h"
#include "crypto/tev-primitives/error.h"
#include "crypto/tev-primitives/rsa_bounds.h"
#include "crypto/tev-primitives/rsa_random.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"

namespace tev_primitives::rsa {

// An OAEP variant; also the bounds of public keys built for it
// (2048 to 8192 bits, e >= 65537).
class OaepEncoding final : public Bounds {
 public:
  constexpr explicit OaepEncoding(const digest::Algorithm& digest_alg) : digest_alg_(&digest_alg) {}
  const digest::Algorithm& digest_algorithm() const { return *digest_alg_; }

  std::size_t n_min_bits() const override { return 2048; }
  std::size_t n_max_bits() const override { return 8192; }
  std::uint64_t e_min_value() const override { return 65537; }

 private:
  const digest::Algorithm* digest_alg_;
};

extern const OaepEncoding RSA_OAEP_2048_8192_SHA256;
extern const OaepEncoding RSA_OAEP_2048_8192_SHA1_FOR_LEGACY_USE_ONLY;

// XORs MGF1(seed, out.size()) into `out`.
void mgf1(const digest::Algorithm& digest_alg, std::span<const std::uint8_t> seed,
          std::span<std::uint8_t> out);

// EM of k = ceil(n_bits/8) bytes for `message`, with a fresh seed.
tev::Result<tev::SecretBytes, Unspecified> oaep_encode(const OaepEncoding& encoding,
                                                      std::span<const std::uint8_t> message,
                                                      std::size_t n_bits,
                                                      const rand::SecureRandom& rng);

// Decodes EM (the first `em_len` bytes of `buffer`, unmasked in place); the
// message is a view into the buffer.
tev::Result<std::span<const std::uint8_t>, Unspecified> oaep_decode(const OaepEncoding& encoding,
                                                                   std::span<std::uint8_t> buffer,
                                                                   std::size_t em_len,
                                                                   std::size_t n_bits);

// The padding check over DB (lHash, zero bytes, 0x01, message) and the first
// byte Y: answers 1 and stores the message length, or 0. No branch or memory
// access depends on the data.
int RSA_padding_check_oaep(std::size_t* out_mlen, std::uint8_t y, const std::uint8_t* db,
                           std::size_t db_len, const std::uint8_t* lhash, std::size_t hlen);

}  // namespace tev_primitives::rsa

#endif  // TEV_CRYPTO_TEV_PRIMITIVES_OAEP_H_

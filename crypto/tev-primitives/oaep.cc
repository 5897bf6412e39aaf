/*
 * Builds and opens OAEP blocks made of Y, the masked seed and the masked DB, where DB is lHash,
 * zero bytes, 0x01 and the message. Encoding lays the block out in plain, draws the seed and
 * applies mgf1 twice; decoding undoes the two masks in the opposite order and hands DB to
 * RSA_padding_check_oaep. Seed and DB are spans of one buffer and are masked in place, so the
 * order of the two mgf1 calls decides which of them is read masked.
 */
#include "crypto/tev-primitives/oaep.h"

#include <cassert>
#include <cstring>

#include "crypto/tev-primitives/bignum_limbs.h"

namespace tev_primitives::rsa {

const OaepEncoding RSA_OAEP_2048_8192_SHA256(digest::SHA256);
const OaepEncoding RSA_OAEP_2048_8192_SHA1_FOR_LEGACY_USE_ONLY(digest::SHA1_FOR_LEGACY_USE_ONLY);

namespace {

using limb::Limb;

// Rounds up, so 2041 and 2048 bits both give 256 bytes.
std::size_t bytes_for_bits(std::size_t bits) { return (bits + 7) / 8; }

// Byte-wide masks built from limb masks.
std::size_t ct_select_size(Limb mask, std::size_t a, std::size_t b) {
  return static_cast<std::size_t>(limb::ct_select(mask, a, b));
}

}  // namespace

void mgf1(const digest::Algorithm& digest_alg, std::span<const std::uint8_t> seed,
          std::span<std::uint8_t> out) {
  const std::size_t hlen = digest_alg.output_len;
  // With a zero output length the loop below would make no progress.
  assert(hlen > 0);
  std::uint32_t counter = 0;
  // The last block is cut short: 33 bytes with SHA-256 take 32 from counter 0 and 1 from counter
  // 1. The seed is hashed again for each block, so it must not overlap `out`.
  for (std::size_t done = 0; done < out.size(); done += hlen, ++counter) {
    const std::uint8_t counter_be[4] = {
        static_cast<std::uint8_t>(counter >> 24), static_cast<std::uint8_t>(counter >> 16),
        static_cast<std::uint8_t>(counter >> 8), static_cast<std::uint8_t>(counter)};
    digest::Context ctx(digest_alg);
    ctx.update(seed);
    ctx.update(counter_be);
    const digest::Digest t = ctx.finish();
    const std::size_t take = std::min(hlen, out.size() - done);
    const std::span<const std::uint8_t> tb = t.as_bytes();
    for (std::size_t i = 0; i < take; ++i) out[done + i] ^= tb[i];
  }
}

tev::Result<tev::SecretBytes, Unspecified> oaep_encode(const OaepEncoding& encoding,
                                                      std::span<const std::uint8_t> message,
                                                      std::size_t n_bits,
                                                      const rand::SecureRandom& rng) {
  const digest::Algorithm& alg = encoding.digest_algorithm();
  const std::size_t hlen = alg.output_len;
  const std::size_t k = bytes_for_bits(n_bits);
  // The size of k is tested first because the subtraction would wrap for a small k. With k = 256
  // and SHA-256 the longest message is 256 - 64 - 2 = 190 bytes.
  if (k < 2 * hlen + 2 || message.size() > k - 2 * hlen - 2) return tev::Err(Unspecified{});

  tev::SecretBytes em(k);
  std::memset(em.data(), 0, k);
  const digest::Digest lhash = digest::digest(alg, {});
  std::memcpy(em.data() + 1 + hlen, lhash.as_bytes().data(), hlen);
  em[k - 1 - message.size()] = 0x01;
  if (!message.empty()) std::memcpy(em.data() + k - message.size(), message.data(), message.size());

  const std::span<std::uint8_t> seed = em.span().subspan(1, hlen);
  const std::span<std::uint8_t> db = em.span().subspan(1 + hlen);
  if (!rng.fill(seed)) return tev::Err(Unspecified{});
  mgf1(alg, seed, db);
  // The seed is masked with the already masked DB, which is what a decoder has at hand to recover
  // it.
  mgf1(alg, db, seed);
  return em;
}

tev::Result<std::span<const std::uint8_t>, Unspecified> oaep_decode(const OaepEncoding& encoding,
                                                                   std::span<std::uint8_t> buffer,
                                                                   std::size_t em_len,
                                                                   std::size_t n_bits) {
  const digest::Algorithm& alg = encoding.digest_algorithm();
  const std::size_t hlen = alg.output_len;
  const std::size_t k = bytes_for_bits(n_bits);
  if (em_len != k || em_len > buffer.size() || k < 2 * hlen + 2) return tev::Err(Unspecified{});

  const digest::Digest lhash = digest::digest(alg, {});
  std::uint8_t* em = buffer.data();
  const std::uint8_t y = em[0];
  const std::span<std::uint8_t> seed(em + 1, hlen);
  const std::span<std::uint8_t> db(em + 1 + hlen, k - hlen - 1);
  // The seed comes first: its mask derives from DB as received, and DB's mask needs the plain
  // seed.
  mgf1(alg, db, seed);
  mgf1(alg, seed, db);

  std::size_t mlen = 0;
  if (RSA_padding_check_oaep(&mlen, y, db.data(), db.size(), lhash.as_bytes().data(), hlen) != 1) {
    return tev::Err(Unspecified{});
  }
  return std::span<const std::uint8_t>(db.data() + db.size() - mlen, mlen);
}

int RSA_padding_check_oaep(std::size_t* out_mlen, std::uint8_t y, const std::uint8_t* db,
                           std::size_t db_len, const std::uint8_t* lhash, std::size_t hlen) {
  // Sizes only (public): checked before lHash is compared, so that a DB
  // shorter than lHash is never read past its end.
  if (hlen >= db_len) return 0;
  const int mismatch = limb::OPENSSL_memcmp(db, lhash, hlen);
  Limb bad = limb::ct_is_nonzero(y) | limb::ct_is_nonzero(static_cast<Limb>(mismatch));
  Limb looking = ~Limb{0};
  std::size_t index = 0;
  for (std::size_t i = hlen; i < db_len; ++i) {
    const Limb is_one = limb::ct_eq(db[i], 1);
    // Keeps the position of the first 0x01 alone, since `looking` drops to zero there and later
    // 0x01 bytes belong to the message.
    index = ct_select_size(looking & is_one, i, index);
    looking &= ~is_one;
    // `looking` is already cleared at the separator, so the separator does not count as a non-zero
    // padding byte.
    bad |= looking & limb::ct_is_nonzero(db[i]);
  }
  // One combined verdict, released only after the whole of DB was visited.
  Limb verdict = limb::value_barrier(bad | looking);
  limb::declassify(&verdict, sizeof(verdict));
  if (verdict != 0) return 0;
  // The separator's position is released only for valid padding, where the message length reveals
  // it anyway.
  limb::declassify(&index, sizeof(index));
  *out_mlen = db_len - index - 1;
  return 1;
}

}  // namespace tev_primitives::rsa

// SHA-1 compression (FIPS 180-4 section 6.1.2), portable code only.
#include "crypto/tev-primitives/digest.h"
#include "crypto/tev-primitives/sha_internal.h"

namespace tev_primitives::digest::internal {

using sha_internal::load_be32;

namespace {
// n must be 1 to 31; with 0 the right shift would be by 32, which is undefined for a 32-bit value.
inline std::uint32_t rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
}  // namespace

// Reads num_blocks * 64 bytes and updates the first five state words in place. Zero blocks leave
// the state unchanged; padding is up to the caller.
void sha1_block_data_order(ChainingState* state, const std::uint8_t* data, std::size_t num_blocks) {
  std::uint32_t* h = state->u32;
  for (; num_blocks > 0; --num_blocks, data += 64) {
    std::uint32_t w[80];
    for (int t = 0; t < 16; ++t) w[t] = load_be32(data + 4 * t);
    for (int t = 16; t < 80; ++t) w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int t = 0; t < 80; ++t) {
      std::uint32_t f, k;
      if (t < 20) {
        f = (b & c) | (~b & d);
        k = 0x5a827999;
      } else if (t < 40) {
        f = b ^ c ^ d;
        k = 0x6ed9eba1;
      } else if (t < 60) {
        f = (b & c) | (b & d) | (c & d);
        k = 0x8f1bbcdc;
      } else {
        f = b ^ c ^ d;
        k = 0xca62c1d6;
      }
      // Unsigned arithmetic wraps modulo 2^32, as SHA-1 requires.
      const std::uint32_t temp = rotl(a, 5) + f + e + k + w[t];
      e = d;
      d = c;
      c = rotl(b, 30);
      b = a;
      a = temp;
    }
    // Adding to the old state, not replacing it, chains this block to the ones before it.
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
  }
}

}  // namespace tev_primitives::digest::internal

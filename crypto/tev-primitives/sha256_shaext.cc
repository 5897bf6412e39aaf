// SHA-256 block function on the processor's SHA extensions. It is not part
// of the per-call choice of sha256_block_data_order (which takes only the
// plain, SSSE3 and AVX variants); it exists so that its speed can be measured
// and it stays tested for when that choice is widened.
#include "crypto/tev-primitives/digest.h"
#include "crypto/tev-primitives/sha_internal.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tev_primitives::digest::internal {

#if defined(__x86_64__)
__attribute__((target("sha,sse4.1"))) void sha256_block_data_order_shaext(ChainingState* state,
                                                                          const std::uint8_t* data,
                                                                          std::size_t num_blocks) {
  using sha_internal::K256;
  const __m128i bswap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
  auto* s = reinterpret_cast<__m128i*>(state->u32);
  // The instructions keep the state as (A, B, E, F) and (C, D, G, H).
  __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128(s), 0xB1);   // C D A B
  __m128i cdgh = _mm_shuffle_epi32(_mm_loadu_si128(s + 1), 0x1B);  // E F G H
  __m128i abef = _mm_alignr_epi8(tmp, cdgh, 8);
  cdgh = _mm_blend_epi16(cdgh, tmp, 0xF0);

  for (; num_blocks > 0; --num_blocks, data += 64) {
    const __m128i abef_save = abef;
    const __m128i cdgh_save = cdgh;
    __m128i m[4];
#pragma GCC unroll 16
    for (int g = 0; g < 16; ++g) {
      if (g < 4) m[g] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * g)), bswap);
      __m128i wk = _mm_add_epi32(m[g % 4], _mm_loadu_si128(reinterpret_cast<const __m128i*>(K256 + 4 * g)));
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);
      if (g >= 3 && g <= 14) {
        // W of group g+1 from sigma0 (already added by msg1), W[t-7] and sigma1.
        __m128i& next = m[(g + 1) % 4];
        next = _mm_add_epi32(next, _mm_alignr_epi8(m[g % 4], m[(g + 3) % 4], 4));
        next = _mm_sha256msg2_epu32(next, m[g % 4]);
      }
      wk = _mm_shuffle_epi32(wk, 0x0E);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, wk);
      if (g >= 1 && g <= 12) m[(g + 3) % 4] = _mm_sha256msg1_epu32(m[(g + 3) % 4], m[g % 4]);
    }
    abef = _mm_add_epi32(abef, abef_save);
    cdgh = _mm_add_epi32(cdgh, cdgh_save);
  }

  tmp = _mm_shuffle_epi32(abef, 0x1B);       // F E B A
  cdgh = _mm_shuffle_epi32(cdgh, 0xB1);      // D C H G
  _mm_storeu_si128(s, _mm_blend_epi16(tmp, cdgh, 0xF0));  // D C B A
  _mm_storeu_si128(s + 1, _mm_alignr_epi8(cdgh, tmp, 8));  // H G F E
}
#else
void sha256_block_data_order_shaext(ChainingState* state, const std::uint8_t* data, std::size_t num_blocks) {
  sha256_block_data_order_nohw(state, data, num_blocks);
}
#endif

}  // namespace tev_primitives::digest::internal

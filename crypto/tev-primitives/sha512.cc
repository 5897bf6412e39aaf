// SHA-512 compression (FIPS 180-4 section 6.4.2) and the per-call choice of
// its block function: AVX on Intel processors with AVX and SSSE3, else plain
// integer code. Both give the same result.
#include "crypto/tev-primitives/cpu_features.h"
#include "crypto/tev-primitives/digest.h"
#include "crypto/tev-primitives/sha2_rounds.h"
#include "crypto/tev-primitives/sha_internal.h"

#if defined(__x86_64__)
#include <immintrin.h>
// Set under the same condition as the include above, so the vector code is built only where its
// intrinsics are declared.
#define TEV_SHA_X86 1
#endif

namespace tev_primitives::digest {
namespace sha_internal {

// The extern declaration in sha_internal.h gives this const array external linkage; without it the
// array would be private to this source file.
const std::uint64_t K512[80] = {
    0x428a2f98d728ae22, 0x7137449123ef65cd,
    0xb5c0fbcfec4d3b2f, 0xe9b5dba58189dbbc,
    0x3956c25bf348b538, 0x59f111f1b605d019,
    0x923f82a4af194f9b, 0xab1c5ed5da6d8118,
    0xd807aa98a3030242, 0x12835b0145706fbe,
    0x243185be4ee4b28c, 0x550c7dc3d5ffb4e2,
    0x72be5d74f27b896f, 0x80deb1fe3b1696b1,
    0x9bdc06a725c71235, 0xc19bf174cf692694,
    0xe49b69c19ef14ad2, 0xefbe4786384f25e3,
    0x0fc19dc68b8cd5b5, 0x240ca1cc77ac9c65,
    0x2de92c6f592b0275, 0x4a7484aa6ea6e483,
    0x5cb0a9dcbd41fbd4, 0x76f988da831153b5,
    0x983e5152ee66dfab, 0xa831c66d2db43210,
    0xb00327c898fb213f, 0xbf597fc7beef0ee4,
    0xc6e00bf33da88fc2, 0xd5a79147930aa725,
    0x06ca6351e003826f, 0x142929670a0e6e70,
    0x27b70a8546d22ffc, 0x2e1b21385c26c926,
    0x4d2c6dfc5ac42aed, 0x53380d139d95b3df,
    0x650a73548baf63de, 0x766a0abb3c77b2a8,
    0x81c2c92e47edaee6, 0x92722c851482353b,
    0xa2bfe8a14cf10364, 0xa81a664bbc423001,
    0xc24b8b70d0f89791, 0xc76c51a30654be30,
    0xd192e819d6ef5218, 0xd69906245565a910,
    0xf40e35855771202a, 0x106aa07032bbd1b8,
    0x19a4c116b8d2d0c8, 0x1e376c085141ab53,
    0x2748774cdf8eeb99, 0x34b0bcb5e19b48a8,
    0x391c0cb3c5c95a63, 0x4ed8aa4ae3418acb,
    0x5b9cca4f7763e373, 0x682e6ff3d6b2b8a3,
    0x748f82ee5defb2fc, 0x78a5636f43172f60,
    0x84c87814a1f0ab72, 0x8cc702081a6439ec,
    0x90befffa23631e28, 0xa4506cebde82bde9,
    0xbef9a3f7b2c67915, 0xc67178f2e372532b,
    0xca273eceea26619c, 0xd186b8c721c0c207,
    0xeada7dd6cde0eb1e, 0xf57d4f7fee6ed178,
    0x06f067aa72176fba, 0x0a637dc5a2c898a6,
    0x113f9804bef90dae, 0x1b710b35131c471b,
    0x28db77f523047d84, 0x32caab7b40c72493,
    0x3c9ebe0a15c9bebc, 0x431d67c49c100d4c,
    0x4cc5d4becb3e42b6, 0x597f299cfc657e2a,
    0x5fcb6fab3ad6faec, 0x6c44198c4a475817,
};

}  // namespace sha_internal

namespace internal {

using sha_internal::K512;
using sha_internal::Sha512Words;
using sha_internal::WorkingVars;

// Works on the 64-bit view of the state, u64, which the AVX variant also uses.
void sha512_block_data_order_nohw(ChainingState* state, const std::uint8_t* data, std::size_t num_blocks) {
  sha_internal::sha2_block_data_order_nohw<Sha512Words>(state->u64, data, num_blocks);
}

#if defined(TEV_SHA_X86)
namespace {
// There is no 64-bit vector rotate below AVX-512, so each lane is shifted both ways and the halves
// are joined. The schedule uses n from 1 to 61.
__attribute__((target("avx"))) inline __m128i rotr64x2(__m128i x, int n) {
  return _mm_or_si128(_mm_srli_epi64(x, n), _mm_slli_epi64(x, 64 - n));
}
}  // namespace

// The message schedule runs two words at a time in 128-bit vector registers,
// interleaved with the scalar rounds so that the two run side by side.
__attribute__((target("avx"))) void sha512_block_data_order_avx(ChainingState* state, const std::uint8_t* data,
                                                                std::size_t num_blocks) {
  // The arguments run from byte 15 down to byte 0, so result byte 0 takes source byte 7 and byte 8
  // takes source byte 15. This reverses each 8-byte half separately and turns two big-endian words
  // into native ones without swapping them.
  const __m128i bswap = _mm_set_epi8(8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7);
  std::uint64_t* s = state->u64;
  // Holds message word plus constant for each of the 80 rounds. The aligned stores below need the
  // 16-byte alignment. Every entry is rewritten for each block, so nothing carries over from the
  // one before.
  alignas(16) std::uint64_t wk[80];
  for (; num_blocks > 0; --num_blocks, data += 128) {
    __m128i x[8];  // W[t-16 .. t-1]
    for (int j = 0; j < 8; ++j) {
      // The load is the unaligned form, so data may start at any address.
      x[j] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * j)), bswap);
      _mm_store_si128(reinterpret_cast<__m128i*>(wk + 2 * j),
                      _mm_add_epi64(x[j], _mm_loadu_si128(reinterpret_cast<const __m128i*>(K512 + 2 * j))));
    }
// W[t], W[t+1] from the window x, which then moves by two words.
#define TEV_SCHEDULE(t)                                                                                     \
  do {                                                                                                      \
    const __m128i w15 = _mm_alignr_epi8(x[1], x[0], 8);                                                     \
    const __m128i w7 = _mm_alignr_epi8(x[5], x[4], 8);                                                      \
    const __m128i s0 = _mm_xor_si128(_mm_xor_si128(rotr64x2(w15, 1), rotr64x2(w15, 8)), _mm_srli_epi64(w15, 7)); \
    const __m128i s1 =                                                                                      \
        _mm_xor_si128(_mm_xor_si128(rotr64x2(x[7], 19), rotr64x2(x[7], 61)), _mm_srli_epi64(x[7], 6));      \
    const __m128i n = _mm_add_epi64(_mm_add_epi64(x[0], s0), _mm_add_epi64(w7, s1));                       \
    for (int j = 0; j < 7; ++j) x[j] = x[j + 1];                                                           \
    x[7] = n;                                                                                               \
    _mm_store_si128(reinterpret_cast<__m128i*>(wk + (t)),                                                   \
                    _mm_add_epi64(n, _mm_loadu_si128(reinterpret_cast<const __m128i*>(K512 + (t)))));        \
  } while (0)
    // Loaded afresh for each block, because add_to has just updated s with the result of the
    // previous one.
    WorkingVars<Sha512Words> v(s);
    auto from_wk = [&wk](int t) { return wk[t]; };
#pragma GCC unroll 8
    // The schedule stays 16 words ahead of the rounds. With i = 0 it fills wk[16] to wk[23] while
    // the rounds use wk[0] to wk[7]; with i = 56 it fills wk[72] to wk[79], the last entries.
    for (int i = 0; i < 64; i += 8) {
      // Each step yields two words and drops the two oldest from x, so the four steps must run in
      // rising order of t. Two is the most one step can yield: W[t+1] needs W[t-1], which is
      // known, but W[t+2] would need W[t] from the same step.
      TEV_SCHEDULE(i + 16);
      TEV_SCHEDULE(i + 18);
      TEV_SCHEDULE(i + 20);
      TEV_SCHEDULE(i + 22);
      sha_internal::sha2_eight_rounds<Sha512Words>(v, i, from_wk);
    }
    // The last 16 rounds only read wk: the pass with i = 48 filled entries 64 to 71 and the pass
    // with i = 56 filled 72 to 79.
    sha_internal::sha2_eight_rounds<Sha512Words>(v, 64, from_wk);
    sha_internal::sha2_eight_rounds<Sha512Words>(v, 72, from_wk);
#undef TEV_SCHEDULE
    v.add_to(s);
  }
}
#else
// Keeps the name defined on other processors, so code that calls this variant directly still links
// and gets the same result.
void sha512_block_data_order_avx(ChainingState* state, const std::uint8_t* data, std::size_t num_blocks) {
  sha512_block_data_order_nohw(state, data, num_blocks);
}
#endif

// Takes the processor facts as an argument, so each combination can be checked on any machine.
// SSSE3 is asked for as well as AVX because the byte shuffle and byte align come from it. AVX and
// SSSE3 without intel still give kNoHw.
Variant choose_sha512_variant(ProcessorFacts facts) {
  if (facts.intel && facts.avx && facts.ssse3) return Variant::kAvx;
  return Variant::kNoHw;
}

Variant sha512_variant() {
#if defined(TEV_SHA_X86)
  return choose_sha512_variant({cpu::is_intel(), cpu::has_avx(), cpu::has_ssse3()});
#else
  return Variant::kNoHw;
#endif
}

void sha512_block_data_order(ChainingState* state, const std::uint8_t* data, std::size_t num_blocks) {
  // The AVX function must be reached only after this check, since its instructions fault on a
  // processor that lacks them. With num_blocks = 0 either variant leaves the state unchanged.
  if (sha512_variant() == Variant::kAvx) return sha512_block_data_order_avx(state, data, num_blocks);
  sha512_block_data_order_nohw(state, data, num_blocks);
}

}  // namespace internal
}  // namespace tev_primitives::digest

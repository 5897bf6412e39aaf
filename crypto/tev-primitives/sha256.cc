// SHA-256 compression (FIPS 180-4 section 6.2.2) and the per-call choice of
// its block function: AVX on Intel processors with AVX and SSSE3, SSSE3
// otherwise when present, else plain integer code. All give the same result.
#include "crypto/tev-primitives/cpu_features.h"
#include "crypto/tev-primitives/digest.h"
#include "crypto/tev-primitives/sha2_rounds.h"
#include "crypto/tev-primitives/sha_internal.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define TEV_SHA_X86 1
#endif

namespace tev_primitives::digest {
namespace sha_internal {

const std::uint32_t K256[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5,
    0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3,
    0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc,
    0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
    0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13,
    0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3,
    0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5,
    0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208,
    0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

}  // namespace sha_internal

namespace internal {

using sha_internal::K256;
using sha_internal::Sha256Words;
using sha_internal::WorkingVars;

void sha256_block_data_order_nohw(ChainingState* state, const std::uint8_t* data, std::size_t num_blocks) {
  sha_internal::sha2_block_data_order_nohw<Sha256Words>(state->u32, data, num_blocks);
}

#if defined(TEV_SHA_X86)
#define TEV_SHA256_SIMD_NAME sha256_block_data_order_ssse3
#define TEV_SHA256_SIMD_TARGET "ssse3"
#include "crypto/tev-primitives/sha256_x86.inc"
#undef TEV_SHA256_SIMD_NAME
#undef TEV_SHA256_SIMD_TARGET
#define TEV_SHA256_SIMD_NAME sha256_block_data_order_avx
#define TEV_SHA256_SIMD_TARGET "avx"
#include "crypto/tev-primitives/sha256_x86.inc"
#undef TEV_SHA256_SIMD_NAME
#undef TEV_SHA256_SIMD_TARGET
#else
// Without x86 the vector variants are never chosen; they fall back to the
// plain code so that the names exist on every platform.
void sha256_block_data_order_ssse3(ChainingState* state, const std::uint8_t* data, std::size_t num_blocks) {
  sha256_block_data_order_nohw(state, data, num_blocks);
}
void sha256_block_data_order_avx(ChainingState* state, const std::uint8_t* data, std::size_t num_blocks) {
  sha256_block_data_order_nohw(state, data, num_blocks);
}
#endif

Variant choose_sha256_variant(ProcessorFacts facts) {
  // Another maker's processor never takes the AVX variant, even with AVX.
  if (facts.intel && facts.avx && facts.ssse3) return Variant::kAvx;
  if (facts.ssse3) return Variant::kSsse3;
  return Variant::kNoHw;
}

Variant sha256_variant() {
#if defined(TEV_SHA_X86)
  return choose_sha256_variant({cpu::is_intel(), cpu::has_avx(), cpu::has_ssse3()});
#else
  return Variant::kNoHw;
#endif
}

void sha256_block_data_order(ChainingState* state, const std::uint8_t* data, std::size_t num_blocks) {
  switch (sha256_variant()) {
    case Variant::kAvx: return sha256_block_data_order_avx(state, data, num_blocks);
    case Variant::kSsse3: return sha256_block_data_order_ssse3(state, data, num_blocks);
    case Variant::kNoHw: break;
  }
  sha256_block_data_order_nohw(state, data, num_blocks);
}

}  // namespace internal
}  // namespace tev_primitives::digest

/*
 * Gathers the raw CPUID and XCR0 values, turns them into four feature words with a pure function,
 * and answers feature queries by testing single bits of the stored words. In init_once one thread
 * moves g_once_state from not started through running to done, while the others spin. The queries
 * read the shared array without synchronization, so a thread must have returned from init_once
 * before it relies on them.
 */
#include "crypto/tev-primitives/cpu_features.h"

#include <atomic>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace tev_primitives::cpu {

std::uint32_t OPENSSL_ia32cap_P[4] = {0, 0, 0, 0};

namespace {

constexpr std::uint32_t bit(unsigned i) { return std::uint32_t{1} << i; }

enum : int { kNotStarted = 0, kRunning = 1, kDone = 2 };
std::atomic<int> g_once_state{kNotStarted};

#if defined(__x86_64__)
CpuidInputs read_cpuid() {
  CpuidInputs in;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  __cpuid(0, eax, ebx, ecx, edx);
  in.max_leaf = eax;
  // "GenuineIntel" is spread over EBX, EDX, ECX.
  in.genuine_intel = ebx == 0x756e6547u && edx == 0x49656e69u && ecx == 0x6c65746eu;
  // A leaf above the maximum returns unrelated data, so the leaf 7 fields then keep their zeros.
  if (in.max_leaf >= 7) {
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    in.leaf7_ebx = ebx;
    in.leaf7_ecx = ecx;
  }
  __cpuid(1, eax, ebx, ecx, edx);
  in.leaf1_eax = eax;
  in.leaf1_ecx = ecx;
  in.leaf1_edx = edx;
  // Without OSXSAVE, xgetbv raises an invalid-opcode fault.
  if ((in.leaf1_ecx & bit(27)) != 0) {
    std::uint32_t lo = 0, hi = 0;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    in.xcr0 = (static_cast<std::uint64_t>(hi) << 32) | lo;
  }
  return in;
}
#endif

}  // namespace

std::array<std::uint32_t, 4> compute_ia32cap(const CpuidInputs& in) {
  std::uint32_t w0 = in.leaf1_edx;
  std::uint32_t w1 = in.leaf1_ecx;
  std::uint32_t w2 = in.max_leaf >= 7 ? in.leaf7_ebx : 0;
  std::uint32_t w3 = in.max_leaf >= 7 ? in.leaf7_ecx : 0;

  w0 &= ~bit(20);
  w0 |= bit(28);
  if (in.genuine_intel) {
    // Bit 30 is overwritten in both branches, as is_intel() reads it as the vendor flag.
    w0 |= bit(30);
  } else {
    w0 &= ~bit(30);
  }

  w1 &= ~bit(11);
  const bool osxsave = (in.leaf1_ecx & bit(27)) != 0;
  // Both the SSE and AVX state bits are needed: xcr0 = 3 leaves 2 after the mask, so AVX is
  // hidden.
  const bool ymm_enabled = osxsave && (in.xcr0 & 0x6) == 0x6;
  if (!ymm_enabled) {
    w1 &= ~(bit(12) | bit(28));
  }
  if (in.genuine_intel) {
    // The mask drops the stepping: 0x50671 becomes 0x50670 and matches.
    const std::uint32_t family_model = in.leaf1_eax & 0x0FFF0FF0u;
    if (family_model == 0x00050670u || family_model == 0x00080650u) {
      w1 &= ~bit(26);
    }
  }

  if (!ymm_enabled) {
    w2 &= ~(bit(5) | bit(16) | bit(21) | bit(30) | bit(31));
  }
  // Clears only the Foundation bit, so has_avx512ifma() and has_avx512vl() must be combined with
  // has_avx512f().
  if ((in.xcr0 & 0xE6) != 0xE6) {
    w2 &= ~bit(16);
  }
  // Must follow the model check above, whose clearing of bit 26 also hides ADX here.
  if ((w1 & bit(26)) == 0) {
    w2 &= ~bit(19);
  }
  return {w0, w1, w2, w3};
}

void OPENSSL_cpuid_setup() {
#if defined(__x86_64__)
  const std::array<std::uint32_t, 4> words = compute_ia32cap(read_cpuid());
  for (int i = 0; i < 4; ++i) OPENSSL_ia32cap_P[i] = words[static_cast<unsigned>(i)];
#endif
}

void init_once() {
  if (g_once_state.load(std::memory_order_acquire) == kDone) return;
  int expected = kNotStarted;
  if (g_once_state.compare_exchange_strong(expected, kRunning, std::memory_order_acquire)) {
    OPENSSL_cpuid_setup();
    // Pairs with the acquire loads, so whoever sees kDone also sees the words.
    g_once_state.store(kDone, std::memory_order_release);
    return;
  }
  while (g_once_state.load(std::memory_order_acquire) != kDone) {
#if defined(__x86_64__)
    _mm_pause();
#endif
  }
}

bool is_intel() { return (OPENSSL_ia32cap_P[0] & bit(30)) != 0; }
bool has_ssse3() { return (OPENSSL_ia32cap_P[1] & bit(9)) != 0; }
bool has_avx() { return (OPENSSL_ia32cap_P[1] & bit(28)) != 0; }
bool has_avx2() { return (OPENSSL_ia32cap_P[2] & bit(5)) != 0; }
bool has_bmi1() { return (OPENSSL_ia32cap_P[2] & bit(3)) != 0; }
bool has_bmi2() { return (OPENSSL_ia32cap_P[2] & bit(8)) != 0; }
bool has_adx() { return (OPENSSL_ia32cap_P[2] & bit(19)) != 0; }
bool has_sha_ni() { return (OPENSSL_ia32cap_P[2] & bit(29)) != 0; }
bool has_avx512f() { return (OPENSSL_ia32cap_P[2] & bit(16)) != 0; }
bool has_avx512ifma() { return (OPENSSL_ia32cap_P[2] & bit(21)) != 0; }
bool has_avx512vl() { return (OPENSSL_ia32cap_P[2] & bit(31)) != 0; }

}  // namespace tev_primitives::cpu

// The processor-feature word: four 32-bit words taken from the processor's
// identification (CPUID leaves 0, 1 and 7, and XCR0), written once per process
// and read-only afterwards. The big-number kernels and the digest block
// functions read it to decide which machine-level code path runs.
#ifndef TEV_CRYPTO_TEV_PRIMITIVES_CPU_FEATURES_H_
#define TEV_CRYPTO_TEV_PRIMITIVES_CPU_FEATURES_H_

#include <array>
#include <cstdint>

namespace tev_primitives::cpu {

// Word 0: leaf 1 EDX, word 1: leaf 1 ECX, word 2: leaf 7 EBX, word 3: leaf 7 ECX,
// with the adjustments made by OPENSSL_cpuid_setup. All zero until set up (and
// always zero on processors other than x86-64).
extern std::uint32_t OPENSSL_ia32cap_P[4];

// Reads the processor's identification and stores the four words. Called once
// through init_once(); exposed so that tests can compare the adjustments.
void OPENSSL_cpuid_setup();

// Runs OPENSSL_cpuid_setup exactly once per process. Callers that arrive while
// another thread runs it wait until it is done. Cheap after the first call.
void init_once();

// The raw identification values the words are computed from.
struct CpuidInputs {
  std::uint32_t max_leaf = 0;        // leaf 0 EAX
  bool genuine_intel = false;        // leaf 0 vendor string is "GenuineIntel"
  std::uint32_t leaf1_eax = 0;
  std::uint32_t leaf1_ecx = 0;
  std::uint32_t leaf1_edx = 0;
  std::uint32_t leaf7_ebx = 0;       // 0 when max_leaf < 7
  std::uint32_t leaf7_ecx = 0;       // 0 when max_leaf < 7
  std::uint64_t xcr0 = 0;            // 0 when OSXSAVE is clear
};

// The four words for the given identification values (pure; used by the
// set-up and by tests of the adjustment rules).
std::array<std::uint32_t, 4> compute_ia32cap(const CpuidInputs& in);

// Facts read from the word (valid after init_once()).
bool is_intel();
bool has_ssse3();
bool has_avx();
bool has_avx2();
bool has_bmi1();
bool has_bmi2();
bool has_adx();
// True when the processor offers the SHA extensions (leaf 7 EBX bit 29).
bool has_sha_ni();
// AVX-512 Foundation (with the wide register state saved by the operating
// system), its integer fused multiply-add on 52-bit digits (IFMA), and its
// 128- and 256-bit forms (VL).
bool has_avx512f();
bool has_avx512ifma();
bool has_avx512vl();

}  // namespace tev_primitives::cpu

#endif  // TEV_CRYPTO_TEV_PRIMITIVES_CPU_FEATURES_H_

// Montgomery multiplication kernels and the constant-time table of powers.
//
// With R = 2^(64*n), bn_mul_mont computes a*b*R^-1 mod m, fully reduced, for
// a, b < m and an odd m of n limbs. Each entry picks its kernel on every call
// from the processor-feature word (cpu_features.h): on x86-64, widths that
// are a multiple of 4 limbs (8 for the squaring kernels and the conversion;
// 8 for the table entries too, but 4 on the MULX path) run assembly kernels,
// with MULX/ADCX/ADOX when the processor offers BMI2 and ADX; every other
// width and processor runs the portable word-serial loops
// (montgomery_portable.h). Results never depend on the
// kernel. Secret operands never steer a branch or an address.
#ifndef TEV_CRYPTO_TEV_PRIMITIVES_MONTGOMERY_H_
#define TEV_CRYPTO_TEV_PRIMITIVES_MONTGOMERY_H_

#include <cstddef>

#include "crypto/tev-primitives/bignum_limbs.h"

namespace tev_primitives::arithmetic::montgomery {

using limb::Limb;

inline constexpr std::size_t MONTGOMERY_MAX_LIMBS = 128;
// Entries of the table of powers used by the windowed exponentiation.
inline constexpr std::size_t TABLE_ENTRIES = 32;

// The code paths of the kernel table. kAuto: chosen from the processor-feature
// word. The others force one path on every entry whatever the processor
// offers (for tests): kPortable the word-serial loops; kFourWay the 4-way
// MUL/ADC multiplication, also for squares; kEightWay the 4-way
// multiplication with the 8-way squaring (the table's choice without BMI2 and
// ADX); both gather with SSE2. kMulx the MULX/ADCX/ADOX forms, gathering with
// AVX2 when the processor has it. kRadix52 the MULX forms, with the
// constant-time exponentiation in radix 2^52 on AVX-512 IFMA at the widths it
// takes (montgomery_radix52.h; the table's choice when the processor offers
// it). Widths the path does not take still run the portable loops.
enum class KernelPath { kAuto, kPortable, kFourWay, kEightWay, kMulx, kRadix52 };

// Whether this build and processor can run the path.
bool kernel_path_available(KernelPath path);

// Forces the path for every later call in the process; answers false,
// changing nothing, when the path is not available.
bool force_kernel_path_for_testing(KernelPath path);

// Forces the path without asking the processor-feature word, for checkers
// that run the code on a synthetic processor hiding features the real one
// offers (valgrind hides ADX but runs ADCX/ADOX). The caller vouches for the
// instructions; paths this build lacks are still refused.
bool force_kernel_path_unchecked_for_testing(KernelPath path);

// Whether the constant-time exponentiation modulo an n-limb modulus runs in
// radix 2^52 (montgomery_radix52.h) rather than on the kernels below.
bool exponentiation_in_radix52(std::size_t n);

// r = a*b*R^-1 mod m. r may alias a or b. A square (a == b) takes the
// squaring path.
void bn_mul_mont(Limb* r, const Limb* a, const Limb* b, const Limb* m, Limb n0, std::size_t n);

// r = a*a*R^-1 mod m. r may alias a.
void bn_sqr_mont(Limb* r, const Limb* a, const Limb* m, Limb n0, std::size_t n);

// Stores entry i of the interleaved table: table[32*j + i] = a[j].
// i is a public index (the table is filled in a fixed order).
void bn_scatter5(const Limb* a, std::size_t n, Limb* table, std::size_t i);

// Loads entry i: r[j] = table[32*j + i]. Reads all 32 candidates of every row
// and selects with masks, so i (a secret window) decides no address.
void bn_gather5(Limb* r, std::size_t n, const Limb* table, Limb i);

// r = a * table[i] * R^-1 mod m with the entry gathered in constant time.
void bn_mul_mont_gather5(Limb* r, const Limb* a, const Limb* table, const Limb* m, Limb n0,
                         std::size_t n, Limb i);

// Five Montgomery squarings of a followed by a multiplication by table[i]:
// r = a^32 * table[i] in Montgomery form. r may alias a.
void bn_power5(Limb* r, const Limb* a, const Limb* table, const Limb* m, Limb n0, std::size_t n,
               Limb i);

// r = a*R^-1 mod m (leaves Montgomery form). Answers 1: widths that are no
// multiple of 8 take the portable loop.
int bn_from_montgomery(Limb* r, const Limb* a, const Limb* m, Limb n0, std::size_t n);

// Montgomery reduction of a double-width value: r (num_r limbs) = a*R^-1 mod m
// for a (num_a limbs) < m*R. Answers 1, or 0 doing nothing when the limb
// counts are not n, 2n, n. The upper half of a is zeroed.
int bn_from_montgomery_in_place(Limb* r, std::size_t num_r, Limb* a, std::size_t num_a,
                                const Limb* m, std::size_t num_m, Limb n0);

}  // namespace tev_primitives::arithmetic::montgomery

#endif  // TEV_CRYPTO_TEV_PRIMITIVES_MONTGOMERY_H_

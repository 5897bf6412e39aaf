// The constant-time exponentiation in radix 2^52 with AVX-512 IFMA
// (VPMADD52LUQ/VPMADD52HUQ), for 1024- and 2048-bit moduli on processors
// that offer it. It gives the same result as the 64-bit kernels' windowed
// exponentiation: it walks the same 5-bit windows over a table of 32 powers,
// with an almost-Montgomery product in radix 2^52 (R' = 2^(52*D), D digits
// covering the modulus with room for values below 2m), and converts in and
// out through the 64-bit Montgomery form. No branch or address depends on the
// base, the exponent or the result: the table is read whole for every window
// and the carries are propagated with masks.
#ifndef TEV_CRYPTO_TEV_PRIMITIVES_MONTGOMERY_RADIX52_H_
#define TEV_CRYPTO_TEV_PRIMITIVES_MONTGOMERY_RADIX52_H_

#include <cstddef>

#include "crypto/tev-primitives/bignum_limbs.h"

namespace tev_primitives::arithmetic::montgomery::radix52 {

using limb::Limb;
using limb::LimbVector;

// Whether this build and processor can run the radix-2^52 code (AVX-512F,
// IFMA and VL, with the wide registers saved by the operating system).
bool available();

// Whether the exponentiation takes moduli of n limbs (16 and 32).
bool takes_width(std::size_t n);

// Digits of 52 bits that hold 64n bits.
constexpr std::size_t digits_for(std::size_t n) { return (64 * n + 51) / 52; }
// 64-bit lanes of the registers that hold a value: the digits and one above
// them (the high halves of the top digit's products land there), rounded up
// to whole 512-bit registers.
constexpr std::size_t lanes_for(std::size_t n) { return (digits_for(n) + 8) / 8 * 8; }

// For tests: normalises the lanes_for(n) lanes at `lanes` (64-byte aligned,
// each below 2^60, the value below 2^(52 * digits_for(n))) to digits of 52
// bits in place, as the product does with its accumulator.
void normalise_for_testing(Limb* lanes, std::size_t n);

// One exponentiation: set up with the base, then fed the windows of the
// exponent from the top, then finished. Callers check available() and
// takes_width(n) first.
class Exponentiation {
 public:
  // base: n limbs in the 64-bit Montgomery form (R = 2^(64n)), below m.
  // one_rr: R^2 mod m. Builds the table of base^0 .. base^31.
  Exponentiation(const Limb* base, const Limb* m, Limb n0, const Limb* one_rr, std::size_t n);
  Exponentiation(const Exponentiation&) = delete;
  Exponentiation& operator=(const Exponentiation&) = delete;

  // The accumulator becomes table entry `window` (the leading window).
  void start(Limb window);
  // The accumulator is raised to the 32nd power and multiplied by table
  // entry `window`.
  void power5(Limb window);
  // r (n limbs) = the accumulator as a plain value, fully reduced below m.
  void finish(Limb* r);

  // a.power5(window_a) and b.power5(window_b), the two products' steps
  // interleaved when the two moduli have the same width.
  friend void power5_in_step(Exponentiation& a, Limb window_a, Exponentiation& b, Limb window_b);

 private:
  std::size_t n_;
  Limb k0_;
  // One zeroed, wiped allocation: the table, the accumulator, the gathered
  // entry, the modulus and its digits shifted up by one, two scratch values.
  LimbVector storage_;
  Limb* table_;
  Limb* acc_;
  Limb* entry_;
  Limb* m_;
  Limb* m_up_;
  const Limb* m64_;
};

void power5_in_step(Exponentiation& a, Limb window_a, Exponentiation& b, Limb window_b);

}  // namespace tev_primitives::arithmetic::montgomery::radix52

#endif  // TEV_CRYPTO_TEV_PRIMITIVES_MONTGOMERY_RADIX52_H_

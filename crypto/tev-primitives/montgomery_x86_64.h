// The x86-64 assembly kernels (montgomery_x86_64.S and
// montgomery_mulx_x86_64.S). n is a multiple of 4, 8 <= n <= 128; the
// squarings and the conversion need a multiple of 8. Results are fully
// reduced below m; r may alias an operand. The MULX forms need BMI2 and ADX.
#ifndef TEV_CRYPTO_TEV_PRIMITIVES_MONTGOMERY_X86_64_H_
#define TEV_CRYPTO_TEV_PRIMITIVES_MONTGOMERY_X86_64_H_

#include <cstddef>
#include <cstdint>

extern "C" {

// r = a*b*R^-1 mod m, four limbs per step, with MUL/ADC.
void tev_bn_mul4x_mont(std::uint64_t* r, const std::uint64_t* a, const std::uint64_t* b,
                       const std::uint64_t* m, std::uint64_t n0, std::size_t n);
// The same with MULX and the two carry chains of ADCX/ADOX.
void tev_bn_mulx4x_mont(std::uint64_t* r, const std::uint64_t* a, const std::uint64_t* b,
                        const std::uint64_t* m, std::uint64_t n0, std::size_t n);
// The MULX form for n a multiple of 8: the whole product on an eight-limb
// register window, then the reduction.
void tev_bn_mulx8x_mont(std::uint64_t* r, const std::uint64_t* a, const std::uint64_t* b,
                        const std::uint64_t* m, std::uint64_t n0, std::size_t n);
// r = a*a*R^-1 mod m: each cross product once, doubled, then the reduction.
void tev_bn_sqr8x_mont(std::uint64_t* r, const std::uint64_t* a, const std::uint64_t* m,
                       std::uint64_t n0, std::size_t n);
void tev_bn_sqrx8x_mont(std::uint64_t* r, const std::uint64_t* a, const std::uint64_t* m,
                        std::uint64_t n0, std::size_t n);
// r = a*R^-1 mod m.
void tev_bn_from_mont8x(std::uint64_t* r, const std::uint64_t* a, const std::uint64_t* m,
                        std::uint64_t n0, std::size_t n);
void tev_bn_from_montx8x(std::uint64_t* r, const std::uint64_t* a, const std::uint64_t* m,
                         std::uint64_t n0, std::size_t n);
// r_j = table[32*j + i] for j < n, reading all 32 entries of every row.
void tev_bn_gather5_sse2(std::uint64_t* r, std::size_t n, const std::uint64_t* table,
                         std::uint64_t i);
// The same with AVX2.
void tev_bn_gather5_avx2(std::uint64_t* r, std::size_t n, const std::uint64_t* table,
                         std::uint64_t i);

}  // extern "C"

#endif  // TEV_CRYPTO_TEV_PRIMITIVES_MONTGOMERY_X86_64_H_

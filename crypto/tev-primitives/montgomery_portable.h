// The word-serial Montgomery loops in portable C++ (64-bit limbs, 128-bit
// products). They serve every width from 1 to MONTGOMERY_MAX_LIMBS, every
// processor, and the kernel table's entries for widths the machine-level
// kernels do not take. Secret operands never steer a branch or an address.
#ifndef TEV_CRYPTO_TEV_PRIMITIVES_MONTGOMERY_PORTABLE_H_
#define TEV_CRYPTO_TEV_PRIMITIVES_MONTGOMERY_PORTABLE_H_

#include <cstddef>

#include "crypto/tev-primitives/montgomery.h"

namespace tev_primitives::arithmetic::montgomery::portable {

// r = a*b*R^-1 mod m; a square (a == b) takes the squaring loop.
void mul_mont(Limb* r, const Limb* a, const Limb* b, const Limb* m, Limb n0, std::size_t n);
// r = a*a*R^-1 mod m.
void sqr_mont(Limb* r, const Limb* a, const Limb* m, Limb n0, std::size_t n);
// r_j = table[32*j + i], reading every entry of every row.
void gather5(Limb* r, std::size_t n, const Limb* table, Limb i);
// See bn_from_montgomery_in_place.
int from_montgomery_in_place(Limb* r, std::size_t num_r, Limb* a, std::size_t num_a, const Limb* m,
                             std::size_t num_m, Limb n0);

}  // namespace tev_primitives::arithmetic::montgomery::portable

#endif  // TEV_CRYPTO_TEV_PRIMITIVES_MONTGOMERY_PORTABLE_H_

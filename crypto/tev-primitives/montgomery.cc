#include "crypto/tev-primitives/montgomery.h"

#include <atomic>
#include <cassert>

#include "crypto/tev-primitives/cpu_features.h"
#include "crypto/tev-primitives/montgomery_portable.h"
#include "crypto/tev-primitives/montgomery_radix52.h"

#if defined(TEV_MONTGOMERY_X86_64)
#include "crypto/tev-primitives/montgomery_x86_64.h"
#endif

namespace tev_primitives::arithmetic::montgomery {

namespace {

std::atomic<KernelPath> g_forced_path{KernelPath::kAuto};

#if defined(TEV_MONTGOMERY_X86_64)

// The kernel table's choice: the MULX forms when the processor offers BMI2
// and ADX (and BMI1 for the gather, power and conversion entries), else the
// 4-way multiplication with the 8-way squaring. The word is set up here if
// nothing has yet (an exponentiation can be the process's first use of it,
// and an unset word would send it down the MUL/ADC path).
KernelPath resolve_table_path(bool needs_bmi1) {
  cpu::init_once();
  const bool mulx = cpu::has_bmi2() && cpu::has_adx() && (!needs_bmi1 || cpu::has_bmi1());
  return mulx ? KernelPath::kMulx : KernelPath::kEightWay;
}

// The choice without and with BMI1, kept once made: the word does not change
// once set up, and the choice costs a few calls, which the 1024-bit kernels
// feel. kAuto until made; racing first calls store the same value, and a
// thread that finds it made also sees the word (the gather still asks it).
std::atomic<KernelPath> g_table_path[2] = {KernelPath::kAuto, KernelPath::kAuto};

// A forced path first, else the kept choice.
inline KernelPath table_path(bool needs_bmi1) {
  const KernelPath forced = g_forced_path.load(std::memory_order_relaxed);
  if (forced == KernelPath::kRadix52) return KernelPath::kMulx;
  if (forced != KernelPath::kAuto) return forced;
  std::atomic<KernelPath>& kept = g_table_path[needs_bmi1 ? 1 : 0];
  KernelPath path = kept.load(std::memory_order_acquire);
  if (path == KernelPath::kAuto) {
    path = resolve_table_path(needs_bmi1);
    kept.store(path, std::memory_order_release);
  }
  return path;
}

// The 4-way and 8-way kernels take n a multiple of 4 from 8 limbs up.
bool four_way_width(std::size_t n) { return n % 4 == 0 && n >= 8; }
bool eight_way_width(std::size_t n) { return n % 8 == 0; }

// The table entries' widths on a path: multiples of 8 limbs, and on the MULX
// path the other multiples of 4 from 12 limbs too, where its 4-way
// multiplication, squares included, beats the portable loops; the MUL/ADC
// paths leave those widths to the portable loops.
bool table_width(KernelPath path, std::size_t n) {
  return eight_way_width(n) || (path == KernelPath::kMulx && four_way_width(n));
}

// bn_mul4x_mont / bn_mulx4x_mont (its eight-limb window form for multiples
// of 8 limbs), or for a square of a multiple of 8 limbs
// bn_sqr8x_internal / bn_sqrx8x_internal (unless the 4-way path is forced).
void mul_four_way(KernelPath path, Limb* r, const Limb* a, const Limb* b, const Limb* m, Limb n0,
                  std::size_t n) {
  if (a == b && eight_way_width(n) && path != KernelPath::kFourWay) {
    if (path == KernelPath::kMulx) {
      tev_bn_sqrx8x_mont(r, a, m, n0, n);
    } else {
      tev_bn_sqr8x_mont(r, a, m, n0, n);
    }
    return;
  }
  if (path == KernelPath::kMulx) {
    if (eight_way_width(n)) {
      tev_bn_mulx8x_mont(r, a, b, m, n0, n);
    } else {
      tev_bn_mulx4x_mont(r, a, b, m, n0, n);
    }
  } else {
    tev_bn_mul4x_mont(r, a, b, m, n0, n);
  }
}

// The vector gather: AVX2 on the MULX path when the processor has it (every
// processor with BMI2 and ADX does), else SSE2.
void gather5_vector(KernelPath path, Limb* r, std::size_t n, const Limb* table, Limb i) {
  if (path == KernelPath::kMulx && cpu::has_avx2()) {
    tev_bn_gather5_avx2(r, n, table, i);
  } else {
    tev_bn_gather5_sse2(r, n, table, i);
  }
}

// bn_mul4x_mont_gather5 / bn_mulx4x_mont_gather5: the vector gather, then
// the 4-way multiplication. The gathered entry is wiped afterwards.
void mul_four_way_gather5(KernelPath path, Limb* r, const Limb* a, const Limb* table,
                          const Limb* m, Limb n0, std::size_t n, Limb i) {
  alignas(64) Limb entry[MONTGOMERY_MAX_LIMBS];
  gather5_vector(path, entry, n, table, i);
  mul_four_way(path, r, a, entry, m, n0, n);
  limb::wipe(entry, sizeof(Limb) * n);
}

#endif  // TEV_MONTGOMERY_X86_64

void portable_mul_gather5(Limb* r, const Limb* a, const Limb* table, const Limb* m, Limb n0,
                          std::size_t n, Limb i) {
  Limb entry[MONTGOMERY_MAX_LIMBS];
  portable::gather5(entry, n, table, i);
  portable::mul_mont(r, a, entry, m, n0, n);
  limb::wipe(entry, sizeof(Limb) * n);
}

}  // namespace

bool kernel_path_available(KernelPath path) {
  switch (path) {
    case KernelPath::kAuto:
    case KernelPath::kPortable:
      return true;
#if defined(TEV_MONTGOMERY_X86_64)
    case KernelPath::kFourWay:
    case KernelPath::kEightWay:
      return true;
    case KernelPath::kMulx:
      cpu::init_once();
      return cpu::has_bmi1() && cpu::has_bmi2() && cpu::has_adx();
    case KernelPath::kRadix52:
      return kernel_path_available(KernelPath::kMulx) && radix52::available();
#else
    case KernelPath::kFourWay:
    case KernelPath::kEightWay:
    case KernelPath::kMulx:
    case KernelPath::kRadix52:
      return false;
#endif
  }
  return false;
}

bool force_kernel_path_for_testing(KernelPath path) {
  if (!kernel_path_available(path)) return false;
  g_forced_path.store(path, std::memory_order_relaxed);
  return true;
}

bool force_kernel_path_unchecked_for_testing(KernelPath path) {
#if !defined(TEV_MONTGOMERY_X86_64)
  if (path != KernelPath::kAuto && path != KernelPath::kPortable) return false;
#endif
  g_forced_path.store(path, std::memory_order_relaxed);
  return true;
}

bool exponentiation_in_radix52(std::size_t n) {
#if defined(TEV_MONTGOMERY_X86_64)
  if (!radix52::takes_width(n)) return false;
  const KernelPath forced = g_forced_path.load(std::memory_order_relaxed);
  if (forced == KernelPath::kRadix52) return true;
  if (forced != KernelPath::kAuto) return false;
  return kernel_path_available(KernelPath::kRadix52);
#else
  (void)n;
  return false;
#endif
}

void bn_mul_mont(Limb* r, const Limb* a, const Limb* b, const Limb* m, Limb n0, std::size_t n) {
  assert(n >= 1 && n <= MONTGOMERY_MAX_LIMBS);
#if defined(TEV_MONTGOMERY_X86_64)
  if (four_way_width(n)) {
    const KernelPath path = table_path(false);
    if (path != KernelPath::kPortable) {
      mul_four_way(path, r, a, b, m, n0, n);
      return;
    }
  }
#endif
  portable::mul_mont(r, a, b, m, n0, n);
}

void bn_sqr_mont(Limb* r, const Limb* a, const Limb* m, Limb n0, std::size_t n) {
  bn_mul_mont(r, a, a, m, n0, n);
}

void bn_scatter5(const Limb* a, std::size_t n, Limb* table, std::size_t i) {
  assert(i < TABLE_ENTRIES);
  for (std::size_t j = 0; j < n; ++j) table[TABLE_ENTRIES * j + i] = a[j];
}

void bn_gather5(Limb* r, std::size_t n, const Limb* table, Limb i) {
#if defined(TEV_MONTGOMERY_X86_64)
  const KernelPath path = table_path(true);
  if (path != KernelPath::kPortable) {
    gather5_vector(path, r, n, table, i);
    return;
  }
#endif
  portable::gather5(r, n, table, i);
}

void bn_mul_mont_gather5(Limb* r, const Limb* a, const Limb* table, const Limb* m, Limb n0,
                         std::size_t n, Limb i) {
  assert(n >= 1 && n <= MONTGOMERY_MAX_LIMBS);
#if defined(TEV_MONTGOMERY_X86_64)
  const KernelPath path = table_path(true);
  if (path != KernelPath::kPortable && table_width(path, n)) {
    mul_four_way_gather5(path, r, a, table, m, n0, n, i);
    return;
  }
#endif
  portable_mul_gather5(r, a, table, m, n0, n, i);
}

void bn_power5(Limb* r, const Limb* a, const Limb* table, const Limb* m, Limb n0, std::size_t n,
               Limb i) {
  assert(n >= 1 && n <= MONTGOMERY_MAX_LIMBS);
#if defined(TEV_MONTGOMERY_X86_64)
  // bn_powerx5 with MULX, else five 8-way squarings and a 4-way product.
  const KernelPath path = table_path(true);
  if (path != KernelPath::kPortable && table_width(path, n)) {
    mul_four_way(path, r, a, a, m, n0, n);
    for (int s = 1; s < 5; ++s) mul_four_way(path, r, r, r, m, n0, n);
    mul_four_way_gather5(path, r, r, table, m, n0, n, i);
    return;
  }
#endif
  portable::sqr_mont(r, a, m, n0, n);
  for (int s = 1; s < 5; ++s) portable::sqr_mont(r, r, m, n0, n);
  portable_mul_gather5(r, r, table, m, n0, n, i);
}

int bn_from_montgomery(Limb* r, const Limb* a, const Limb* m, Limb n0, std::size_t n) {
  assert(n >= 1 && n <= MONTGOMERY_MAX_LIMBS);
#if defined(TEV_MONTGOMERY_X86_64)
  if (eight_way_width(n)) {
    // bn_from_mont8x, with the MULX reduction when the table says so.
    const KernelPath path = table_path(true);
    if (path == KernelPath::kMulx) {
      tev_bn_from_montx8x(r, a, m, n0, n);
      return 1;
    }
    if (path != KernelPath::kPortable) {
      tev_bn_from_mont8x(r, a, m, n0, n);
      return 1;
    }
  }
#endif
  Limb one[MONTGOMERY_MAX_LIMBS] = {1};
  portable::mul_mont(r, a, one, m, n0, n);
  return 1;
}

int bn_from_montgomery_in_place(Limb* r, std::size_t num_r, Limb* a, std::size_t num_a,
                                const Limb* m, std::size_t num_m, Limb n0) {
  return portable::from_montgomery_in_place(r, num_r, a, num_a, m, num_m, n0);
}

}  // namespace tev_primitives::arithmetic::montgomery

// The pieces every constant-time check program shares: marking memory secret
// (undefined) or public (defined) for valgrind's memcheck, the declassify hook
// that releases verdicts, result checks, and a deliberate leak that shows the
// harness notices a branch on a secret. Without valgrind (TEV_CT_NO_VALGRIND)
// the marks do nothing and the program only checks results.
#ifndef TEV_CRYPTO_TEV_PRIMITIVES_CT_CT_HARNESS_H_
#define TEV_CRYPTO_TEV_PRIMITIVES_CT_CT_HARNESS_H_

#include <cstdint>
#include <cstdio>
#include <random>

#if !defined(TEV_CT_NO_VALGRIND)
#include <valgrind/memcheck.h>
#define TEV_SECRET(p, n) VALGRIND_MAKE_MEM_UNDEFINED(p, n)
#define TEV_PUBLIC(p, n) VALGRIND_MAKE_MEM_DEFINED(p, n)
#else
#define TEV_SECRET(p, n) ((void)(p), (void)(n))
#define TEV_PUBLIC(p, n) ((void)(p), (void)(n))
#endif

namespace tev_primitives::ct_harness {

inline int& failures() {
  static int count = 0;
  return count;
}

inline void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "ct_check: wrong result: %s\n", what);
    ++failures();
  }
}

// The hook for limb::set_declassify_hook_for_testing.
inline void declassify_for_valgrind(const void* data, std::size_t size) { TEV_PUBLIC(data, size); }

// The deterministic generator of the check's inputs.
inline std::mt19937_64& rng() {
  static std::mt19937_64 r(0x5eed);
  return r;
}

// A branch on a secret: memcheck must report it.
inline void deliberate_leak() {
  volatile std::uint8_t sink = 0;
  std::uint8_t secret = static_cast<std::uint8_t>(rng()());
  TEV_SECRET(&secret, 1);
  if (secret & 1) sink = 1;
  (void)sink;
}

}  // namespace tev_primitives::ct_harness

#endif  // TEV_CRYPTO_TEV_PRIMITIVES_CT_CT_HARNESS_H_

// A constant-time check for code that valgrind cannot run (the AVX-512
// exponentiation in radix 2^52): the program forks a child that runs the
// secret-dependent operation on several very different secrets, and
// single-steps it under ptrace, recording the address of every instruction
// executed. Any branch on a secret changes that sequence, so the sequences of
// all secret sets must be identical. (Memory addresses are not seen; the code
// reads its table whole by construction.)
//
// Usage: tev_primitives_trace_check [--leak]
// Exit 0: the traces agree; 1: they differ or tracing failed; 77: the
// processor lacks AVX-512 IFMA or the system refuses tracing (a skip).
// With --leak the traced code also branches on a secret, so the traces must
// differ (the check notices).
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/types.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "crypto/tev-primitives/bignum.h"
#include "crypto/tev-primitives/bignum_limbs.h"
#include "crypto/tev-primitives/montgomery_radix52.h"

namespace {

using tev_primitives::limb::Limb;
namespace radix52 = tev_primitives::arithmetic::montgomery::radix52;

constexpr int kSkip = 77;
constexpr std::size_t kSets = 3;
constexpr std::size_t kWindows = 2;

// The inputs of one traced run: two bases (64-bit Montgomery form) and the
// windows of two exponents, for two 16-limb moduli (public).
struct Secrets {
  std::vector<Limb> base_a, base_b;
  Limb windows_a[kWindows], windows_b[kWindows];
};

using ModulusValue = tev_primitives::arithmetic::bigint::internal::ModulusValue;

struct Moduli {
  ModulusValue a, b;
};

// The modulus with its n0 and R^2 mod m, as the library keeps them.
ModulusValue modulus(tev_primitives::limb::LimbVector limbs) {
  auto m = tev_primitives::arithmetic::bigint::internal::modulus_from_limbs(std::move(limbs));
  if (!m) _exit(1);
  return std::move(m->first);
}

tev_primitives::limb::LimbVector odd_modulus_limbs(std::mt19937_64& rng, std::size_t n) {
  tev_primitives::limb::LimbVector m(n);
  for (Limb& l : m) l = rng();
  m[n - 1] |= Limb{1} << 63;
  m[0] |= 1;
  return m;
}

// Very different secrets: zero and all-ones windows, bases 0, 1, m-1 and
// random ones.
Secrets secrets_for(std::size_t set, const Moduli& mod, std::mt19937_64& rng) {
  const std::size_t n = mod.a.limbs.size();
  Secrets s;
  s.base_a.assign(n, 0);
  s.base_b.assign(n, 0);
  for (std::size_t w = 0; w < kWindows; ++w) {
    s.windows_a[w] = set == 0 ? 0 : set == 1 ? 31 : rng() % 32;
    s.windows_b[w] = set == 0 ? 31 : set == 1 ? 0 : rng() % 32;
  }
  if (set == 1) {
    s.base_a[0] = 1;
    s.base_b.assign(mod.b.limbs.begin(), mod.b.limbs.end());
    s.base_b[0] -= 1;  // m - 1
  } else if (set >= 2) {
    for (std::size_t i = 0; i + 1 < n; ++i) {
      s.base_a[i] = rng();
      s.base_b[i] = rng();
    }
  }
  return s;
}

// The traced work: the table set-up of two exponentiations, a power step of
// one alone and of the two in step, and their results. (Single-stepping
// costs about 0.1 ms an instruction here, so the run is kept short; every
// later window repeats the same code.)
__attribute__((noinline)) void run(const Moduli& mod, const Secrets& s, bool leak, Limb* out) {
  const std::size_t n = mod.a.limbs.size();
  if (leak && (s.windows_a[0] & 1) != 0) out[n] ^= 1;  // a branch on a secret
  radix52::Exponentiation a(s.base_a.data(), mod.a.limbs.data(), mod.a.n0, mod.a.one_rr.data(), n);
  radix52::Exponentiation b(s.base_b.data(), mod.b.limbs.data(), mod.b.n0, mod.b.one_rr.data(), n);
  a.start(s.windows_a[0]);
  b.start(s.windows_b[0]);
  a.power5(s.windows_a[1]);
  power5_in_step(a, s.windows_a[1], b, s.windows_b[1]);
  a.finish(out);
  b.finish(out + n);
}

[[noreturn]] void child(bool leak) {
  if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(kSkip);
  std::mt19937_64 rng(52);
  constexpr std::size_t n = 16;
  // The second modulus is 2^1024 - 1: for the base m - 1 the products'
  // values are near m, with all-ones digits whose carries ripple, so that
  // the sets also differ in how often the carry code has work.
  const Moduli mod{modulus(odd_modulus_limbs(rng, n)), modulus(tev_primitives::limb::LimbVector(n, ~Limb{0}))};
  std::vector<Limb> out(2 * n + 1, 0);
  // One run before the traced ones, so that the allocator is in the same
  // state for each of them.
  run(mod, secrets_for(2, mod, rng), false, out.data());
  // With --leak, the first two sets already differ.
  for (std::size_t set = 0; set < (leak ? 2 : kSets); ++set) {
    const Secrets s = secrets_for(set, mod, rng);
    raise(SIGUSR1);
    run(mod, s, leak, out.data());
    raise(SIGUSR2);
  }
  _exit(0);
}

struct Trace {
  std::uint64_t steps = 0;
  std::uint64_t hash = 14695981039346656037u;  // FNV-1a over the instruction addresses
};

// Single-steps the stopped child until it raises SIGUSR2.
bool trace_one(pid_t pid, Trace& t) {
  for (;;) {
    if (ptrace(PTRACE_SINGLESTEP, pid, nullptr, nullptr) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return false;
    const int sig = WSTOPSIG(status);
    if (sig == SIGUSR2) return true;
    if (sig != SIGTRAP) return false;
    user_regs_struct regs{};
    if (ptrace(PTRACE_GETREGS, pid, nullptr, &regs) != 0) return false;
    for (int i = 0; i < 8; ++i) {
      t.hash ^= (regs.rip >> (8 * i)) & 0xff;
      t.hash *= 1099511628211u;
    }
    ++t.steps;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool leak = argc > 1 && std::strcmp(argv[1], "--leak") == 0;
  if (!radix52::available()) {
    std::printf("trace_check: no AVX-512 IFMA here, nothing to trace\n");
    return kSkip;
  }
  const pid_t pid = fork();
  if (pid < 0) return kSkip;
  if (pid == 0) child(leak);
  std::vector<Trace> traces;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return 1;
    if (WIFEXITED(status)) {
      if (WEXITSTATUS(status) == kSkip) {
        std::printf("trace_check: tracing refused here\n");
        return kSkip;
      }
      if (WEXITSTATUS(status) != 0) return 1;
      break;
    }
    if (!WIFSTOPPED(status)) return 1;
    if (WSTOPSIG(status) == SIGUSR1) {
      Trace t;
      if (!trace_one(pid, t)) {
        kill(pid, SIGKILL);
        std::fprintf(stderr, "trace_check: tracing failed\n");
        return 1;
      }
      traces.push_back(t);
    }
    // Continue without delivering the stop's signal.
    if (ptrace(PTRACE_CONT, pid, nullptr, nullptr) != 0) return 1;
  }
  if (traces.size() != (leak ? 2 : kSets)) {
    std::fprintf(stderr, "trace_check: %zu traces, expected %zu\n", traces.size(), leak ? 2 : kSets);
    return 1;
  }
  bool same = true;
  for (const Trace& t : traces) {
    std::printf("trace_check: %llu instructions, hash %016llx\n", static_cast<unsigned long long>(t.steps),
                static_cast<unsigned long long>(t.hash));
    same = same && t.steps == traces[0].steps && t.hash == traces[0].hash;
  }
  if (!same) {
    std::fprintf(stderr, "trace_check: the instruction sequence depends on the secrets\n");
    return 1;
  }
  return 0;
}

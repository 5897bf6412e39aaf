#include "foundation/tev-async/waker.h"

#include <sched.h>

#include <chrono>

namespace tev_async {

namespace {

// Spinning: a pause instruction between looks at the state, and
// a yield between rounds once the first microseconds have passed, so that a
// thread that waits gives its processor to any other that can run.
inline void cpu_relax() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield" ::: "memory");
#endif
}

// How long a parked thread spins before it sleeps: about the time a loopback
// exchange takes, and a few times what waking a sleeping thread costs.
constexpr std::chrono::microseconds kSpinBudget{200};

}  // namespace

void ThreadParker::wake() noexcept {
  if (state_.exchange(kNotified, std::memory_order_acq_rel) != kSleeping) return;
  // The parked thread checks the state under the mutex before it sleeps:
  // taking it here orders this wake before or after that check.
  { std::lock_guard<std::mutex> lock(mutex_); }
  cv_.notify_one();
}

bool ThreadParker::take_notification() noexcept {
  int expected = kNotified;
  return state_.compare_exchange_strong(expected, kEmpty, std::memory_order_acquire, std::memory_order_relaxed);
}

void ThreadParker::park() {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (state_.load(std::memory_order_relaxed) == kNotified && take_notification()) return;
      cpu_relax();
    }
    const auto spent = Clock::now() - start;
    if (spent >= kSpinBudget) break;
    if (spent >= std::chrono::microseconds(5)) sched_yield();
  }
  int expected = kEmpty;
  if (!state_.compare_exchange_strong(expected, kSleeping, std::memory_order_acq_rel)) {
    // Notified meanwhile.
    state_.store(kEmpty, std::memory_order_relaxed);
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  cv_.wait(lock, [this] { return state_.load(std::memory_order_acquire) == kNotified; });
  state_.store(kEmpty, std::memory_order_relaxed);
}

}  // namespace tev_async

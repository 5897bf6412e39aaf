/*
 * Gives the current time from a replaceable clock function, or from the operating system when none
 * is set. The functions that count seconds go through now(), so they follow a replaced clock too.
 */
#include "foundation/tev-now/now.h"

#include <time.h>

#include <atomic>

namespace tev_now {
namespace {

std::atomic<Clock> g_clock{nullptr};

SystemTime real_time() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);  // cannot fail for this clock
  return SystemTime(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
}

}  // namespace

SystemTime now() {
  // Loaded once, so a change by another thread between the null test and the call has no effect.
  const Clock clock = g_clock.load(std::memory_order_acquire);
  return clock ? clock() : real_time();
}

std::uint64_t now_in_seconds() {
  const auto since_epoch = now().time_since_epoch();
  // Needed before the unsigned cast: -1.5 s would truncate to -1 and wrap to a huge number.
  if (since_epoch.count() < 0) return 0;
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count());
}

std::int64_t now_in_seconds_signed() { return static_cast<std::int64_t>(now_in_seconds()); }

Clock set_clock_for_testing(Clock clock) { return g_clock.exchange(clock, std::memory_order_acq_rel); }

}  // namespace tev_now

// The wall clock: the operating system's real-time clock, behind a seam that
// tests can set.
#ifndef TEV_FOUNDATION_TEV_NOW_NOW_H_
#define TEV_FOUNDATION_TEV_NOW_NOW_H_

#include <chrono>
#include <cstdint>

namespace tev_now {

// A point on the real-time clock: nanoseconds since the Unix epoch (negative
// before it).
using SystemTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::nanoseconds>;

SystemTime now();
// Whole seconds since the epoch, the fraction cut off; 0 before the epoch.
std::uint64_t now_in_seconds();
std::int64_t now_in_seconds_signed();

// Test hook: makes `clock` the source of now() and returns the previous one;
// null restores the real-time clock. Safe to call while other threads read.
using Clock = SystemTime (*)();
Clock set_clock_for_testing(Clock clock);

}  // namespace tev_now

#endif  // TEV_FOUNDATION_TEV_NOW_NOW_H_

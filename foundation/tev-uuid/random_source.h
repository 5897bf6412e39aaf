// The process's one source of random bytes (new short ids, and every draw of
// the crypto random module): the operating system's secure generator
// (getrandom), replaceable by tests.
#ifndef TEV_FOUNDATION_TEV_UUID_RANDOM_SOURCE_H_
#define TEV_FOUNDATION_TEV_UUID_RANDOM_SOURCE_H_

#include <cstdint>
#include <span>

namespace tev_uuid {

// Fills all of `out`; false when the source fails (the content of `out` is
// then unspecified). The source's own error is not kept.
using RandomFill = bool (*)(std::span<std::uint8_t> out);

// The operating system's generator.
[[nodiscard]] bool os_random_fill(std::span<std::uint8_t> out);

// Fills `out` from the current source (the OS generator unless a test set one).
[[nodiscard]] bool random_fill(std::span<std::uint8_t> out);

// Test hook: makes `fill` the current source and returns the previous one;
// null restores the OS generator. Safe to call while other threads draw.
RandomFill set_random_fill_for_testing(RandomFill fill);

}  // namespace tev_uuid

#endif  // TEV_FOUNDATION_TEV_UUID_RANDOM_SOURCE_H_

// Random values from the operating system's secure generator.
//
// There is no generator, seed or pool of our own: every call asks the kernel
// (getrandom) through the process's one random source, the same source that
// new short ids draw from (tev_uuid::random_fill, which tests may script).
#ifndef TEV_CRYPTO_TEV_RANDOM_RANDOM_H_
#define TEV_CRYPTO_TEV_RANDOM_RANDOM_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/tev-base/result.h"
#include "foundation/tev-log/loggable.h"

namespace tev_random {

// Randomness was not available; what the kernel reported is not kept.
struct Error {
  friend bool operator==(Error, Error) { return true; }
};
// Log and debug form: "Error".
inline tev_log::FmtResult log_format(tev_log::Formatter& f, Error) { return tev_log::write_unit_variant(f, "Error"); }
inline tev_log::FmtResult log_debug(tev_log::Formatter& f, Error) { return tev_log::write_unit_variant(f, "Error"); }

// Fills all of `out`; on failure its contents are unspecified.
[[nodiscard]] tev::Result<void, Error> random_fill(std::span<std::uint8_t> out);

// A new buffer of exactly `n` random bytes.
[[nodiscard]] tev::Result<std::vector<std::uint8_t>, Error> random_vec(std::size_t n);

// A uniformly distributed value in [0, n), by masked rejection sampling: four
// bytes are read little-endian, masked to the bits of n - 1, and drawn again
// while above n - 1. n < 2 fails.
[[nodiscard]] tev::Result<std::uint32_t, Error> random_u32_n(std::uint32_t n);

}  // namespace tev_random

#endif  // TEV_CRYPTO_TEV_RANDOM_RANDOM_H_

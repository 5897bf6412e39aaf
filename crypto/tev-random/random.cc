/*
 * Passes requests on to the process's random source, turning its failure into Error; the vector
 * and bounded-number forms both draw through random_fill.
 */
#include "crypto/tev-random/random.h"

#include "foundation/tev-uuid/random_source.h"

namespace tev_random {

tev::Result<void, Error> random_fill(std::span<std::uint8_t> out) {
  // An empty request succeeds without touching the source, even a failing one.
  if (out.empty()) return {};
  if (!tev_uuid::random_fill(out)) return tev::Err(Error{});
  return {};
}

tev::Result<std::vector<std::uint8_t>, Error> random_vec(std::size_t n) {
  std::vector<std::uint8_t> out(n);
  TEV_TRY(random_fill(out));
  return out;
}

tev::Result<std::uint32_t, Error> random_u32_n(std::uint32_t n) {
  if (n < 2) return tev::Err(Error{});
  const std::uint32_t max = n - 1;
  std::uint32_t mask = max;
  // Copies the top set bit into all lower ones: 5 (101) becomes 7 (111). More than half of the
  // masked values are therefore kept.
  mask |= mask >> 1;
  mask |= mask >> 2;
  mask |= mask >> 4;
  mask |= mask >> 8;
  mask |= mask >> 16;
  for (;;) {
    std::uint8_t buf[4];
    TEV_TRY(random_fill(buf));
    const std::uint32_t v = (static_cast<std::uint32_t>(buf[0]) | static_cast<std::uint32_t>(buf[1]) << 8 |
                             static_cast<std::uint32_t>(buf[2]) << 16 | static_cast<std::uint32_t>(buf[3]) << 24) &
                            mask;
    if (v <= max) return v;
  }
}

}  // namespace tev_random

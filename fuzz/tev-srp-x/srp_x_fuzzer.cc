// Arbitrary bytes as the hexadecimal SRP secret: whatever reads is in 1 .. N-1.
#include <cstddef>
#include <cstdint>
#include <span>

#include "crypto/tev-srp-x/srp_x.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto x = tev_srp_x::X::try_from_hex(std::span<const std::uint8_t>(data, size));
  if (!x.has_value()) return 0;
  if (x->value().is_zero() || !x->value().less_than(tev_srp::kGroup4096N)) __builtin_trap();
  return 0;
}

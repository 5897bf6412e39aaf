// Reads arbitrary bytes as an envelope; whatever reads must write back and
// read again to the same envelope.
#include <cstddef>
#include <cstdint>
#include <span>

#include "crypto/tev-crypto-jweb/jweb.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto envelope = tev_crypto_jweb::JweB::from_bytes(std::span<const std::uint8_t>(data, size));
  if (!envelope.has_value()) return 0;
  auto text = envelope->to_json();
  if (!text.has_value()) return 0;  // a text that is not UTF-8 cannot be written
  auto again = tev_crypto_jweb::JweB::from_bytes(*text);
  if (!again.has_value() || !(*again == *envelope)) __builtin_trap();
  return 0;
}

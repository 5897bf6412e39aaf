// Arbitrary bytes through the standard PKCS#8 reader, the Ed25519 form
// conversions (each conversion must convert back to its input) and the imports.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <span>

#include "crypto/tev-crypto-ec/ed25519_pkcs8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  (void)tev_crypto_ec::read_private_key_info(bytes);
  (void)tev_crypto_ec::from_primitives_pkcs8<tev_crypto_ec::PrivateKeyDocument>(bytes);
  (void)tev_crypto_ec::ed25519_from_patched_pkcs8(bytes);
  if (auto up = tev_crypto_ec::less_safe_patched_ed25519_pkcs8_to_primitives(bytes)) {
    auto down = tev_crypto_ec::less_safe_primitives_ed25519_pkcs8_to_patched(*up);
    if (!down || !std::equal(down->begin(), down->end(), bytes.begin(), bytes.end())) __builtin_trap();
  }
  if (auto down = tev_crypto_ec::less_safe_primitives_ed25519_pkcs8_to_patched(bytes)) {
    auto up = tev_crypto_ec::less_safe_patched_ed25519_pkcs8_to_primitives(*down);
    if (!up || !std::equal(up->begin(), up->end(), bytes.begin(), bytes.end())) __builtin_trap();
  }
  return 0;
}

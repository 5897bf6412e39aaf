// RSA key loading from outside input: a PKCS#8 document or a bare
// RSAPrivateKey, and public keys from modulus and exponent bytes. A key that
// loads must also survive a decryption of arbitrary bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "crypto/tev-primitives/rsa_key_pair.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tev_primitives::rsa;
  const std::span<const std::uint8_t> input(data, size);
  auto from_pkcs8 = keypair::RsaKeyPair::from_pkcs8(input);
  auto from_der = keypair::RsaKeyPair::from_der(input);
  for (auto* kp : {&from_pkcs8, &from_der}) {
    if (kp->has_value()) {
      auto pt = (*kp)->decrypt_oaep_bytes_less_safe(RSA_OAEP_2048_8192_SHA256,
                                                    input.first(std::min<std::size_t>(size, 256)));
      (void)pt;
    }
  }
  // The first byte splits the rest into modulus and exponent.
  if (size > 1) {
    const std::size_t e_len = data[0] % 8;
    const std::span<const std::uint8_t> rest = input.subspan(1);
    if (rest.size() >= e_len) {
      auto key = public_key::Key::from_modulus_and_exponent(
          rest.subspan(e_len), rest.first(e_len), RSA_OAEP_2048_8192_SHA256);
      (void)key;
    }
  }
  return 0;
}

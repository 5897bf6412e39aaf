// Arbitrary bytes as the text of an SSH-key field, read without passphrase
// (as the SDK reads them).
#include <cstddef>
#include <cstdint>
#include <span>

#include "ssh/tev-ssh-keys/private_key.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)tev_ssh_keys::private_key::PrivateKey::from_pem(std::span<const std::uint8_t>(data, size), std::nullopt);
  return 0;
}

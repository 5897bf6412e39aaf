// Any key the reader accepts, written as an OpenSSH document and read back,
// is the same stored document.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "ssh/tev-ssh-keys/private_key.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tev_ssh_keys::private_key::PrivateKey;
  auto key = PrivateKey::from_pem(std::span<const std::uint8_t>(data, size), std::nullopt);
  if (!key.has_value()) return 0;
  auto text = key->to_openssh_pem(std::nullopt, 1);
  if (!text.has_value()) __builtin_trap();
  auto back = PrivateKey::from_pem(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()), std::nullopt);
  if (!back.has_value() || back->key_type() != key->key_type() ||
      !std::equal(back->document().begin(), back->document().end(), key->document().begin(),
                  key->document().end())) {
    __builtin_trap();
  }
  (void)key->public_key().fingerprint();
  return 0;
}

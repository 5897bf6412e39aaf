// The keys of OpenSSH documents as they are stored: byte strings exactly as
// read (an mpint keeps a leading zero byte). Private fields are secret
// buffers, wiped when released.
#ifndef TEV_SSH_TEV_OPENSSH_KEYS_KEYS_H_
#define TEV_SSH_TEV_OPENSSH_KEYS_KEYS_H_

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "foundation/tev-base/secret.h"

namespace tev_openssh_keys {

struct RsaPublicKey {
  std::vector<std::uint8_t> n;
  std::vector<std::uint8_t> e;
  friend bool operator==(const RsaPublicKey&, const RsaPublicKey&) = default;
};

struct Ed25519PublicKey {
  std::vector<std::uint8_t> key;  // 32 bytes in a valid key; a blob may hold any length
  friend bool operator==(const Ed25519PublicKey&, const Ed25519PublicKey&) = default;
};

using PublicKey = std::variant<RsaPublicKey, Ed25519PublicKey>;

struct RsaPrivateKey {
  tev::SecretBytes n;
  tev::SecretBytes e;
  tev::SecretBytes d;
  tev::SecretBytes p;
  tev::SecretBytes q;
  tev::SecretBytes iqmp;  // q^-1 mod p
};

struct Ed25519PrivateKey {
  std::vector<std::uint8_t> public_key;  // 32 bytes
  tev::SecretBytes seed;                 // 32 bytes
};

using PrivateKey = std::variant<RsaPrivateKey, Ed25519PrivateKey>;

// The public half of a private key.
PublicKey public_key_of(const PrivateKey& key);
// "ssh-ed25519" or "ssh-rsa".
std::string_view key_type_name(const PublicKey& key);

}  // namespace tev_openssh_keys

#endif  // TEV_SSH_TEV_OPENSSH_KEYS_KEYS_H_

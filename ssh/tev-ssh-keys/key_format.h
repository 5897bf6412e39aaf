// Which private-key format a PEM block holds, decided from its label, and
// the one-block rule for the texts stored in SSH-key fields.
#ifndef TEV_SSH_TEV_SSH_KEYS_KEY_FORMAT_H_
#define TEV_SSH_TEV_SSH_KEYS_KEY_FORMAT_H_

#include <cstdint>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "ssh/tev-pem/pem.h"
#include "ssh/tev-ssh-keys/error.h"

namespace tev_ssh_keys::private_key {

// The algorithm of a traditional ("<ALG> PRIVATE KEY") block.
enum class Pkcs1KeyType : std::uint8_t { Ed25519, Rsa, Ec, Dsa };

struct KeyFormat {
  enum class Kind : std::uint8_t { OpenSsh, Pkcs8, Pkcs1 };
  Kind kind = Kind::OpenSsh;
  bool encrypted = false;                           // Pkcs8 only
  Pkcs1KeyType pkcs1_type = Pkcs1KeyType::Ed25519;  // Pkcs1 only

  static KeyFormat open_ssh() { return {Kind::OpenSsh}; }
  static KeyFormat pkcs8(bool encrypted) { return {Kind::Pkcs8, encrypted}; }
  static KeyFormat pkcs1(Pkcs1KeyType type) { return {Kind::Pkcs1, false, type}; }
  friend bool operator==(const KeyFormat&, const KeyFormat&) = default;
};

struct ParsedPem {
  tev_pem::Pem pem;  // refers to the parsed text
  KeyFormat format;
};

struct PrivateKeyPem {
  // The format for the block's label (exact, case-sensitive); "PUBLIC KEY"
  // and "SSH2 PUBLIC KEY" are PublicKeyProvided, other labels
  // UnsupportedKeyFormat.
  static tev::Result<KeyFormat, Error> key_format(const tev_pem::Pem& pem);

  // The one PEM block of `text`: text before the first BEGIN marker and after
  // the block is ignored, a second marker is MultiplePemDocuments. A text
  // without a readable block is InvalidKey "invalid private key", or
  // PublicKeyProvided when its first meaningful line is an OpenSSH
  // public-key line.
  static tev::Result<ParsedPem, Error> parse_ssh_private_key(std::string_view text);
};

}  // namespace tev_ssh_keys::private_key

#endif  // TEV_SSH_TEV_SSH_KEYS_KEY_FORMAT_H_

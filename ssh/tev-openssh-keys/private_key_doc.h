// The "openssh-key-v1" private-key document: one key and its comment.
#ifndef TEV_SSH_TEV_OPENSSH_KEYS_PRIVATE_KEY_DOC_H_
#define TEV_SSH_TEV_OPENSSH_KEYS_PRIVATE_KEY_DOC_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "ssh/tev-openssh-keys/de_error.h"
#include "ssh/tev-openssh-keys/cipher.h"
#include "ssh/tev-openssh-keys/keys.h"
#include "ssh/tev-pem/pem.h"

namespace tev_openssh_keys {

namespace se {
class Error;
}  // namespace se

struct PrivateKeyDoc {
  std::string comment;
  PrivateKey key;

  // Reads a whole document (the contents of an "OPENSSH PRIVATE KEY" PEM
  // block), decrypting it with `passphrase` when it is encrypted. An empty
  // passphrase counts as none. A wrong passphrase is Decrypting.
  static tev::Result<PrivateKeyDoc, de::Error> parse(std::span<const std::uint8_t> document,
                                                     std::optional<std::span<const std::uint8_t>> passphrase);

  // A traditional PEM block ("RSA PRIVATE KEY", "ED25519 PRIVATE KEY"),
  // decrypted when its headers say so: the same label, the contents without
  // padding and the headers without "Proc-Type" and "DEK-Info". A passphrase
  // for a block that is not encrypted, a missing one for a block that is, and
  // bad padding (how a wrong passphrase shows) are Decrypting.
  static tev::Result<tev_pem::Pem, de::Error> decrypt_pkcs1(tev_pem::Pem pem, cipher::Passphrase passphrase);

  // The document as an "OPENSSH PRIVATE KEY" PEM text (Base64 lines of 70,
  // every line ended by "\n"). Without a passphrase it is unencrypted; with
  // one it is AES-256-GCM under bcrypt-pbkdf (16 random salt bytes, 32
  // rounds), and an empty passphrase is Encrypting. The check-int is drawn
  // from the secure random source when none is given.
  tev::Result<tev::SecretString, se::Error> to_string(std::optional<std::span<const std::uint8_t>> passphrase,
                                                      std::optional<std::uint32_t> check_int) const;
};

}  // namespace tev_openssh_keys

#endif  // TEV_SSH_TEV_OPENSSH_KEYS_PRIVATE_KEY_DOC_H_

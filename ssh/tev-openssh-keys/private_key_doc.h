// The "openssh-key-v1" private-key document: one key and its comment.
#ifndef TEV_SSH_TEV_OPENSSH_KEYS_PRIVATE_KEY_DOC_H_
#define TEV_SSH_TEV_OPENSSH_KEYS_PRIVATE_KEY_DOC_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "foundation/tev-base/result.h"
#include "ssh/tev-openssh-keys/de_error.h"
#include "ssh/tev-openssh-keys/keys.h"

namespace tev_openssh_keys {

struct PrivateKeyDoc {
  std::string comment;
  PrivateKey key;

  // Reads a whole document (the contents of an "OPENSSH PRIVATE KEY" PEM
  // block), decrypting it with `passphrase` when it is encrypted. An empty
  // passphrase counts as none. A wrong passphrase is Decrypting.
  static tev::Result<PrivateKeyDoc, de::Error> parse(std::span<const std::uint8_t> document,
                                                     std::optional<std::span<const std::uint8_t>> passphrase);
};

}  // namespace tev_openssh_keys

#endif  // TEV_SSH_TEV_OPENSSH_KEYS_PRIVATE_KEY_DOC_H_

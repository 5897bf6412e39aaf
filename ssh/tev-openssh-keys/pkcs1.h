// Legacy encrypted PEM keys: the "Proc-Type: 4,ENCRYPTED" and "DEK-Info:
// <cipher>,<hex IV>" headers of traditional OpenSSL keys, decrypted with a
// key derived from the passphrase by MD5 (EVP_BytesToKey).
#ifndef TEV_SSH_TEV_OPENSSH_KEYS_PKCS1_H_
#define TEV_SSH_TEV_OPENSSH_KEYS_PKCS1_H_

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "foundation/tev-base/result.h"
#include "ssh/tev-openssh-keys/cipher.h"
#include "ssh/tev-openssh-keys/de_error.h"
#include "ssh/tev-pem/pem.h"

namespace tev_openssh_keys::de::private_key::pkcs1 {

// The algorithm text and the IV text of an encrypted block.
struct DekInfo {
  std::string_view algorithm;
  std::string_view iv;
};

// None when the block is not encrypted: no "Proc-Type" with the trimmed
// value "4,ENCRYPTED", or a DEK-Info of "NONE". Fails with "Missing
// DEK-Info" and "Missing IV".
tev::Result<std::optional<DekInfo>, Error> parse_pkcs1_header(const std::vector<tev_pem::Header>& headers);

struct CipherAndKdf {
  const cipher::Cipher* cipher;
  cipher::Kdf kdf;  // Pkcs1 with the IV
};
// The cipher named by DEK-Info (exactly: "NONE", "AES-128-CBC",
// "AES-192-CBC", "AES-256-CBC", "DES-EDE3-CBC") and its IV; none when not
// encrypted. Other names are UnsupportedCipher, a bad IV "Invalid IV hex encoding".
tev::Result<std::optional<CipherAndKdf>, Error> get_cipher(const std::vector<tev_pem::Header>& headers);

}  // namespace tev_openssh_keys::de::private_key::pkcs1

#endif  // TEV_SSH_TEV_OPENSSH_KEYS_PKCS1_H_

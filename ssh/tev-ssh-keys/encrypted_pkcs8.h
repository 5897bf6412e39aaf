// EncryptedPrivateKeyInfo (RFC 5958) under PBES2 (RFC 8018), read with the
// own DER reader and decrypted through OpenSSL. Only these are accepted:
// PBKDF2 with HMAC-SHA-1 (also the default), -SHA-224, -SHA-256, -SHA-384 or
// -SHA-512, or scrypt; AES-128/192/256-CBC or DES-EDE3-CBC. Internal to this
// component.
#ifndef TEV_SSH_TEV_SSH_KEYS_ENCRYPTED_PKCS8_H_
#define TEV_SSH_TEV_SSH_KEYS_ENCRYPTED_PKCS8_H_

#include <cstdint>
#include <span>

#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"

namespace tev_ssh_keys::internal {

enum class EncryptedPkcs8Error : std::uint8_t {
  NotEncryptedPrivateKeyInfo,  // the outer structure does not read
  Decrypting,                  // any other scheme, bad parameters, a wrong passphrase
};

// The decrypted PrivateKeyInfo bytes (padding removed).
tev::Result<tev::SecretBytes, EncryptedPkcs8Error> decrypt_encrypted_private_key_info(
    std::span<const std::uint8_t> der, std::span<const std::uint8_t> passphrase);

}  // namespace tev_ssh_keys::internal

#endif  // TEV_SSH_TEV_SSH_KEYS_ENCRYPTED_PKCS8_H_

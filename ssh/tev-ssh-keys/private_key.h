// The one form in which an SSH private key is held: a PKCS#8 PrivateKeyInfo
// and its key type, whatever the PEM form it was read from.
//
//   RSA:     version 1 (no public key), rsaEncryption, the RSAPrivateKey;
//            2048, 3072 or 4096 bits.
//   Ed25519: version 2, the seed and its own public key as the implicit [1]
//            BIT STRING (83 bytes).
//
// The document is wiped when the key is released; so is every document built
// on the way.
#ifndef TEV_SSH_TEV_SSH_KEYS_PRIVATE_KEY_H_
#define TEV_SSH_TEV_SSH_KEYS_PRIVATE_KEY_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "ssh/tev-pem/pem.h"
#include "ssh/tev-ssh-keys/error.h"
#include "ssh/tev-ssh-keys/public_key.h"

namespace tev_ssh_keys::private_key {

enum class SshKeyType : std::uint8_t { Rsa2048, Rsa3072, Rsa4096, Ed25519 };

// "Rsa2048", ..., "Ed25519".
std::string_view key_type_name(SshKeyType type);

// The key type of an RSA modulus of `bits` bits, counted in whole bytes;
// other sizes are UnsupportedKeyType "<bits rounded up to 8>-bit RSA".
tev::Result<SshKeyType, Error> rsa_key_type(std::size_t bits);

class PrivateKey {
 public:
  // A PEM text in any supported form, with an optional passphrase (empty
  // counts as none; used as its UTF-8 bytes). Text that is not UTF-8 is
  // InvalidKey "invalid utf-8".
  static tev::Result<PrivateKey, Error> from_pem(std::span<const std::uint8_t> pem,
                                                 std::optional<std::string_view> passphrase);
  // The work of from_pem after the PEM block was read.
  static tev::Result<PrivateKey, Error> from_parsed_pem(const tev_pem::Pem& pem,
                                                        std::optional<std::string_view> passphrase);
  // A PrivateKeyInfo, by its algorithm: Ed25519 or RSA, else
  // UnsupportedKeyType with the algorithm's identifier in dotted decimal.
  static tev::Result<PrivateKey, Error> parse_pkcs8(std::span<const std::uint8_t> pkcs8);
  static tev::Result<PrivateKey, Error> from_ed25519(std::span<const std::uint8_t> pkcs8);
  static tev::Result<PrivateKey, Error> from_rsa(std::span<const std::uint8_t> pkcs8);
  // The Ed25519 PrivateKeyInfo of a 32-byte seed: version 1 without a public
  // key, version 2 with it.
  static tev::Result<tev::SecretBytes, Error> create_ed25519_private_key_doc(
      std::span<const std::uint8_t> seed, std::optional<std::span<const std::uint8_t>> public_key);

  PrivateKey(PrivateKey&&) noexcept = default;
  PrivateKey& operator=(PrivateKey&&) noexcept = default;

  SshKeyType key_type() const { return key_type_; }
  // The stored PKCS#8 document.
  std::span<const std::uint8_t> document() const { return document_.span(); }

  public_key::PublicKey public_key() const;

  // The key as an OpenSSH private-key document with an empty comment:
  // unencrypted without a passphrase, AES-256-GCM under bcrypt-pbkdf with
  // one (an empty one is Encrypting: asking for an encrypted key never gives
  // a plain one). The same check-int gives the same text; none draws one.
  tev::Result<tev::SecretString, Error> to_openssh_pem(std::optional<std::string_view> passphrase,
                                                       std::optional<std::uint32_t> check_int) const;

 private:
  PrivateKey(tev::SecretBytes document, SshKeyType key_type)
      : document_(std::move(document)), key_type_(key_type) {}

  tev::SecretBytes document_;
  SshKeyType key_type_;
};

}  // namespace tev_ssh_keys::private_key

#endif  // TEV_SSH_TEV_SSH_KEYS_PRIVATE_KEY_H_

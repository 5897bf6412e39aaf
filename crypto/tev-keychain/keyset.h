// The keysets of an account: the encrypted record as the server sends it
// (the keychain's input) and the decrypted keyset the keychain keeps.
#ifndef TEV_CRYPTO_TEV_KEYCHAIN_KEYSET_H_
#define TEV_CRYPTO_TEV_KEYCHAIN_KEYSET_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "crypto/tev-crypto-aes/aes_key.h"
#include "crypto/tev-crypto-ec/ecdsa_key_pair.h"
#include "crypto/tev-crypto-jweb/jweb.h"
#include "crypto/tev-crypto-kid/key_id.h"
#include "crypto/tev-crypto-rsa/rsa_keys.h"
#include "crypto/tev-jose-keys/jwk_ec.h"
#include "crypto/tev-jose-keys/jwk_rsa.h"
#include "foundation/tev-json/json_record.h"

namespace tev_keychain {

using tev_crypto_kid::KeysetUuid;

// One keyset record of the account: its symmetric key sealed as
// "encryptedBy" says ("mp": by the account unlock key; a keyset id: to that
// keyset's RSA key), its RSA private key (and optionally a P-256 private key)
// sealed with that symmetric key, and the public halves (carried, not read by
// the keychain).
struct EncryptedKeyset {
  KeysetUuid uuid;
  tev_crypto_kid::KeyId encrypted_by = tev_crypto_kid::KeyId::from_cow("");
  std::int64_t sn = 0;
  tev_crypto_jweb::JweB enc_pri_key;
  tev_crypto_jweb::JweB enc_sym_key;
  tev_jose_keys::rsa::JwkRsaPublicKey pub_key;
  std::optional<tev_crypto_jweb::JweB> enc_s_pri_key;
  std::optional<tev_jose_keys::ec::JwkEcPublicKey> spub_key;

  [[nodiscard]] static tev::Result<EncryptedKeyset, tev_json::Error> from_text(std::string_view text);
};

// The record's JSON form: "uuid", "encryptedBy", "sn", "encPriKey",
// "encSymKey", "pubKey" required; "encSPriKey" and "spubKey" optional (null
// gives none; the array form may end before them).
tev::Result<EncryptedKeyset, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<EncryptedKeyset>);

// A shared handle to a keyset's signing key pair.
using SigningKeyPair = std::shared_ptr<const tev_crypto_ec::EcdsaKeyPair>;

// A decrypted keyset. Copies share the RSA and signing key pairs.
class Keyset {
 public:
  Keyset(tev_crypto_aes::AesKey symmetric_key, KeysetUuid id, std::shared_ptr<const tev_crypto_rsa::RsaKeyPair> rsa,
         std::optional<SigningKeyPair> signing, std::int64_t sn)
      : symmetric_key_(std::move(symmetric_key)),
        id_(std::move(id)),
        rsa_(std::move(rsa)),
        signing_(std::move(signing)),
        sn_(sn) {}

  const tev_crypto_aes::AesKey& symmetric_key() const { return symmetric_key_; }
  // The symmetric key's key id.
  const KeysetUuid& id() const { return id_; }
  const tev_crypto_rsa::RsaKeyPair& rsa_key_pair() const { return *rsa_; }
  const std::optional<SigningKeyPair>& signing_key_pair() const { return signing_; }
  std::int64_t sn() const { return sn_; }

  // The public half of the RSA key pair, to wrap a new vault's key for this keyset.
  tev_crypto_rsa::RsaPublicKey public_vault_encryption_key() const { return rsa_->public_key(); }

 private:
  tev_crypto_aes::AesKey symmetric_key_;
  KeysetUuid id_;
  std::shared_ptr<const tev_crypto_rsa::RsaKeyPair> rsa_;
  std::optional<SigningKeyPair> signing_;
  std::int64_t sn_;
};

}  // namespace tev_keychain

#endif  // TEV_CRYPTO_TEV_KEYCHAIN_KEYSET_H_

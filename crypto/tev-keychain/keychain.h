// The keychain: an account's keys unlocked in memory.
//
//   TEV_ASSIGN_OR_RETURN(UnlockResult unlocked, Keychain::unlock_with_muk(muk, keysets, vault_keys));
//   TEV_ASSIGN_OR_RETURN(tev::SecretBytes plain, unlocked.keychain.decrypt_jwe_b(envelope, vault_id));
//
// Unlocking derives the unlock key's five sub-keys, opens the one keyset the
// unlock key seals ("encryptedBy" "mp"; zero or several fail, after an error
// log of the count), then every keyset sealed to an already opened keyset,
// pass by pass (a keyset opened in a pass makes others ready only in the next
// pass), and finally unwraps the vault keys with the keyset their envelope's
// "kid" names. Keysets that cannot be reached fail the unlock
// (DecryptingAllKeysets); so does any keyset that does not open, and a second
// key for one vault (DuplicateVaultKey). A vault key that does not unwrap is
// logged and listed in the result; the unlock still succeeds. Nothing is kept
// on failure; keys are wiped by their own types when released.
//
// An unlocked keychain is immutable; nothing caches it.
#ifndef TEV_CRYPTO_TEV_KEYCHAIN_KEYCHAIN_H_
#define TEV_CRYPTO_TEV_KEYCHAIN_KEYCHAIN_H_

#include <map>
#include <span>
#include <vector>

#include "crypto/tev-crypto-aes/aes_key.h"
#include "crypto/tev-crypto-jweb/jweb.h"
#include "crypto/tev-crypto-muk/muk.h"
#include "crypto/tev-keychain/keychain_error.h"
#include "crypto/tev-keychain/keyset.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"

namespace tev_keychain {

// A vault's encrypted key, borrowed from its access record: the "encVaultKey"
// envelope (RSA-OAEP to a keyset) and the vault id.
struct EncryptedVaultKey {
  const tev_crypto_jweb::JweB& enc_vault_key;
  VaultUuid vault_id;
};

// The unlock key's sub-keys, derived at every unlock.
struct MukSubKeys {
  tev_crypto_aes::AesKey srp_x;
  tev_crypto_aes::AesKey account_resources;
  tev_crypto_aes::AesKey search_weights;
  tev_crypto_aes::AesKey share_item_settings;
  tev_crypto_aes::AesKey url_autofill_parent;
};

struct UnlockResult;

class Keychain {
 public:
  [[nodiscard]] static tev::Result<UnlockResult, KeychainError> unlock_with_muk(
      tev_crypto_muk::Muk muk, std::span<const EncryptedKeyset> keysets,
      std::span<const EncryptedVaultKey> vault_keys = {});

  const MukSubKeys& sub_keys() const { return sub_keys_; }
  const tev_crypto_muk::Muk& muk() const { return muk_; }
  // The "uuid" of the keyset the unlock key seals.
  const KeysetUuid& active_keyset_id() const { return active_keyset_id_; }
  // The keysets by id (their symmetric key's key id).
  const std::map<KeysetUuid, Keyset>& keysets() const { return keysets_; }

  // The keyset stored under the active keyset id; nullptr when the record's
  // "uuid" differs from its symmetric key's key id, under which keysets are stored.
  const Keyset* get_active_keyset() const;

  // UnknownVault when the vault has no unwrapped key.
  [[nodiscard]] tev::Result<const tev_crypto_aes::AesKey*, KeychainError> get_vault_encryption_key(
      const VaultUuid& vault_id) const;
  // The same key, borrowed (never copied).
  [[nodiscard]] tev::Result<const tev_crypto_aes::AesKey*, KeychainError> vault_encryption_key(
      const VaultUuid& vault_id) const {
    return get_vault_encryption_key(vault_id);
  }

  // Opens an envelope with the vault's key (DecryptingWithVaultKey on failure).
  [[nodiscard]] tev::Result<tev::SecretBytes, KeychainError> decrypt_jwe_b(const tev_crypto_jweb::JweB& envelope,
                                                                           const VaultUuid& vault_id) const;
  // Seals with the vault's key and a fresh nonce (EncryptingItem on failure).
  [[nodiscard]] tev::Result<tev_crypto_jweb::JweB, KeychainError> encrypt_with_vault_key(
      std::span<const std::uint8_t> plaintext, const VaultUuid& vault_id) const;

 private:
  Keychain(MukSubKeys sub_keys, tev_crypto_muk::Muk muk, KeysetUuid active_keyset_id)
      : sub_keys_(std::move(sub_keys)), muk_(std::move(muk)), active_keyset_id_(std::move(active_keyset_id)) {}

  MukSubKeys sub_keys_;
  tev_crypto_muk::Muk muk_;
  KeysetUuid active_keyset_id_;
  std::map<KeysetUuid, Keyset> keysets_;
  std::map<VaultUuid, tev_crypto_kid::KeyId> vault_key_ids_;
  // Each vault's own key. Keys are kept per vault, not per key id: two
  // vaults whose keys share a key id must not end up with one of the keys.
  std::map<VaultUuid, tev_crypto_aes::AesKey> vault_keys_;
};

struct UnlockResult {
  Keychain keychain;
  // The vaults whose key did not unwrap, in input order.
  std::vector<VaultUuid> failed_vaults;
};

}  // namespace tev_keychain

#endif  // TEV_CRYPTO_TEV_KEYCHAIN_KEYCHAIN_H_

/*
 * Opens an account's keys in a chain and then serves vault encryption from them. The unlock key
 * opens one keyset's symmetric key, that key opens the keyset's private keys, and its RSA key
 * opens the symmetric keys of further keysets and the vault keys. Each stage needs the one before
 * it, so the order inside unlock_with_muk is fixed. Failures return at once as a KeychainError
 * naming the stage, except for a vault key that does not unwrap, which is only logged and listed.
 * The later lookups read the finished maps and change nothing.
 */
#include "crypto/tev-keychain/keychain.h"

#include "crypto/tev-jose-keys/jwk_ec.h"
#include "crypto/tev-jose-keys/jwk_rsa.h"
#include "foundation/tev-log/log.h"

namespace tev_keychain {
namespace {

using Kind = KeychainError::Kind;
using tev_crypto_aes::AesKey;

// The kind must be one that carries a crypto error, since with_crypto panics for the others.
KeychainError wrap(Kind kind, tev_crypto::Error e) { return KeychainError::with_crypto(kind, std::move(e)); }
KeychainError wrap_aes(Kind kind, tev_crypto_aes::AesError e) {
  return wrap(kind, tev_crypto::Error::from_aes(std::move(e)));
}

tev::Result<MukSubKeys, KeychainError> derive_sub_keys(const tev_crypto_muk::Muk& muk) {
  auto derive = [&](tev_crypto_muk::SubkeyType kind) -> tev::Result<AesKey, KeychainError> {
    auto key = tev_crypto_muk::derive(kind, muk);
    if (!key.has_value()) return tev::Err(wrap(Kind::DerivingMukSubKey, std::move(key).error()));
    return std::move(key).value();
  };
  using S = tev_crypto_muk::SubkeyType;
  TEV_ASSIGN_OR_RETURN(AesKey srp_x, derive(S::SrpX));
  TEV_ASSIGN_OR_RETURN(AesKey account_resources, derive(S::AccountResources));
  TEV_ASSIGN_OR_RETURN(AesKey search_weights, derive(S::SearchWeights));
  TEV_ASSIGN_OR_RETURN(AesKey share_item_settings, derive(S::ShareItemSettings));
  TEV_ASSIGN_OR_RETURN(AesKey url_autofill_parent, derive(S::UrlAutofillParent));
  // The members are filled by position and all have the same type, so the compiler would not
  // notice two swapped keys. Keep this order equal to the declaration order in MukSubKeys.
  return MukSubKeys{std::move(srp_x), std::move(account_resources), std::move(search_weights),
                    std::move(share_item_settings), std::move(url_autofill_parent)};
}

// A keyset from its opened symmetric key JWK text and its record.
tev::Result<Keyset, KeychainError> decrypt_keyset_using_bytes(const tev::SecretBytes& sym_key_json,
                                                              const EncryptedKeyset& record) {
  // Comes first because both private keys in the record are sealed under this symmetric key.
  auto sym = AesKey::from_jwk_slice(sym_key_json.span());
  if (!sym.has_value()) return tev::Err(wrap_aes(Kind::FormingSymmetricKey, std::move(sym).error()));

  auto private_json = sym->decrypt_jwe_b_with_aad(record.enc_pri_key);
  if (!private_json.has_value()) return tev::Err(wrap_aes(Kind::DecryptingPrivateKey, std::move(private_json).error()));
  auto jwk = tev_jose_keys::rsa::JwkRsa::from_bytes(private_json->span());
  // Cleared before the parse result is checked, so the decrypted text is dropped on the failing
  // path as well.
  private_json->clear_and_release();
  if (!jwk.has_value()) {
    return tev::Err(wrap(Kind::FormingRsaKey, tev_crypto::Error::json_error(std::move(jwk).error())));
  }
  auto rsa = tev_crypto_rsa::RsaKeyPair::from_jwk(std::move(jwk).value());
  if (!rsa.has_value()) return tev::Err(wrap(Kind::FormingRsaKey, std::move(rsa).error()));

  // A keyset is identified by its symmetric key's key id, not by the record's uuid. Other records
  // name their encryptor by that id, so a key id that is not a UUID fails the keyset.
  const KeysetUuid* id = sym->key_id().as_uuid();
  if (id == nullptr) {
    return tev::Err(wrap(Kind::FormingSymmetricKey, tev_crypto::Error::symmetric_key_bad_fields(sym->key_id())));
  }

  // Stays empty when the record has no signing key. Once one is given, any failure to open or
  // parse it fails the whole keyset.
  std::optional<SigningKeyPair> signing;
  if (record.enc_s_pri_key.has_value()) {
    auto signing_json = sym->decrypt_jwe_b_with_aad(*record.enc_s_pri_key);
    if (!signing_json.has_value()) {
      return tev::Err(wrap_aes(Kind::DecryptingPrivateKey, std::move(signing_json).error()));
    }
    auto ec = tev_jose_keys::ec::JwkEc::from_bytes(signing_json->span());
    signing_json->clear_and_release();
    if (!ec.has_value()) {
      // The parser's own error is not carried along here, unlike for the RSA key above.
      return tev::Err(wrap(Kind::FormingSigningKey, tev_crypto::Error::plain(tev_crypto::Error::Kind::JwkBadEncoding)));
    }
    if (ec->kty != tev_jose::jwk::common::KeyType::EC) {
      return tev::Err(wrap(Kind::FormingSigningKey, tev_crypto::Error::plain(tev_crypto::Error::Kind::UnknownCurve)));
    }
    auto pair = tev_crypto_ec::EcdsaKeyPair::try_from(std::move(ec).value());
    if (!pair.has_value()) return tev::Err(wrap(Kind::FormingSigningKey, std::move(pair).error()));
    signing = std::make_shared<const tev_crypto_ec::EcdsaKeyPair>(std::move(pair).value());
  }
  // Copied before the next statement moves sym away, because the pointer was obtained from sym's
  // key id.
  KeysetUuid keyset_id = *id;
  return Keyset(std::move(sym).value(), std::move(keyset_id),
                std::make_shared<const tev_crypto_rsa::RsaKeyPair>(std::move(rsa).value()), std::move(signing),
                record.sn);
}

// Every keyset reachable from `first`, pass by pass.
tev::Result<std::map<KeysetUuid, Keyset>, KeychainError> decrypt_all_keysets(
    Keyset first, std::vector<const EncryptedKeyset*> waiting) {
  std::map<KeysetUuid, Keyset> keysets;
  // Taken into a local first, because the call below moves the keyset itself in another argument.
  KeysetUuid first_id = first.id();
  keysets.insert_or_assign(std::move(first_id), std::move(first));
  // Every pass either opens at least one record or returns an error, so the loop ends. For
  // example, with B sealed to the first keyset and C sealed to B, the first pass opens B and the
  // second opens C.
  while (!waiting.empty()) {
    std::vector<const EncryptedKeyset*> ready;
    std::vector<const EncryptedKeyset*> still_waiting;
    // The split is finished before anything is opened, so a keyset opened in this pass cannot make
    // another record ready until the next one.
    for (const EncryptedKeyset* record : waiting) {
      const KeysetUuid* by = record->encrypted_by.as_uuid();
      (by != nullptr && keysets.count(*by) != 0 ? ready : still_waiting).push_back(record);
    }
    // Whatever is left names an encryptor that is not a UUID, is not among the keysets, or is
    // itself waiting, as when two keysets are sealed to each other.
    if (ready.empty()) return tev::Err(KeychainError::decrypting_all_keysets());
    for (const EncryptedKeyset* record : ready) {
      // Neither the dereference nor at() can fail: a record is put in ready only when its
      // encryptor is a UUID already present in the map.
      const Keyset& encryptor = keysets.at(*record->encrypted_by.as_uuid());
      auto sym_json = encryptor.rsa_key_pair().decrypt(record->enc_sym_key);
      if (!sym_json.has_value()) return tev::Err(wrap(Kind::DecryptingSymmetricKey, std::move(sym_json).error()));
      TEV_ASSIGN_OR_RETURN(Keyset keyset, decrypt_keyset_using_bytes(*sym_json, *record));
      KeysetUuid id = keyset.id();
      keysets.insert_or_assign(std::move(id), std::move(keyset));
    }
    waiting = std::move(still_waiting);
  }
  return keysets;
}

// Tells two sorts of failure apart: FindingVaultKey means the envelope's key id names no opened
// keyset, while the other kinds mean that the keyset was found but the key did not decrypt or
// parse.
tev::Result<std::pair<AesKey, tev_crypto_kid::KeyId>, KeychainError> decrypt_vault_key(
    const std::map<KeysetUuid, Keyset>& keysets, const tev_crypto_jweb::JweB& envelope) {
  const KeysetUuid* by = envelope.kid.as_uuid();
  if (by == nullptr) return tev::Err(KeychainError::finding_vault_key());
  auto keyset = keysets.find(*by);
  if (keyset == keysets.end()) return tev::Err(KeychainError::finding_vault_key());
  auto json = keyset->second.rsa_key_pair().decrypt(envelope);
  if (!json.has_value()) return tev::Err(wrap(Kind::DecryptingSymmetricKey, std::move(json).error()));
  auto key = AesKey::from_jwk_slice(json->span());
  if (!key.has_value()) return tev::Err(wrap_aes(Kind::FormingSymmetricKey, std::move(key).error()));
  // Copied out before the key is moved into the pair.
  tev_crypto_kid::KeyId kid = key->key_id();
  return std::make_pair(std::move(key).value(), std::move(kid));
}

}  // namespace

tev::Result<UnlockResult, KeychainError> Keychain::unlock_with_muk(tev_crypto_muk::Muk muk,
                                                                   std::span<const EncryptedKeyset> keysets,
                                                                   std::span<const EncryptedVaultKey> vault_keys) {
  // Uses muk while it is still whole; it is needed again to open the first keyset and is then
  // moved into the keychain.
  TEV_ASSIGN_OR_RETURN(MukSubKeys sub_keys, derive_sub_keys(muk));

  // The personal keysets: exactly one sealed by the unlock key, the rest
  // through the chain.
  std::vector<const EncryptedKeyset*> by_muk;
  std::vector<const EncryptedKeyset*> others;
  // The lists hold pointers into the caller's span, so the records must stay in place until the
  // unlock is done.
  for (const EncryptedKeyset& record : keysets) (record.encrypted_by.is_mp() ? by_muk : others).push_back(&record);
  if (by_muk.size() != 1) {
    TEV_LOG_ERROR(
        "There should only ever be 1 keyset encrypted by the account's unlock credentials, but {} were found!",
        tev_log::display(by_muk.size()));
    return tev::Err(KeychainError::decrypting_all_keysets());
  }
  const EncryptedKeyset& mp_record = *by_muk.front();
  auto sym_json = muk.key().decrypt_jwe_b_with_aad(mp_record.enc_sym_key);
  if (!sym_json.has_value()) return tev::Err(wrap_aes(Kind::DecryptingSymmetricKey, std::move(sym_json).error()));
  TEV_ASSIGN_OR_RETURN(Keyset first, decrypt_keyset_using_bytes(*sym_json, mp_record));
  sym_json->clear_and_release();
  TEV_ASSIGN_OR_RETURN(auto decrypted, decrypt_all_keysets(std::move(first), std::move(others)));

  Keychain keychain(std::move(sub_keys), std::move(muk), mp_record.uuid);
  // Must be set before the loop below, which looks up each envelope's keyset in this map.
  keychain.keysets_ = std::move(decrypted);

  std::vector<VaultUuid> failed;
  for (const EncryptedVaultKey& pair : vault_keys) {
    auto unwrapped = decrypt_vault_key(keychain.keysets_, pair.enc_vault_key);
    if (!unwrapped.has_value()) {
      TEV_LOG_ERROR("{} for vault {}", tev_log::display(unwrapped.error()), tev_log::display(pair.vault_id));
      failed.push_back(pair.vault_id);
      continue;
    }
    auto& [key, kid] = *unwrapped;
    // Only keys that unwrapped are counted here. If one of two entries for a vault fails and the
    // other opens, the unlock succeeds, and the vault is listed as failed although it has a key.
    if (keychain.vault_key_ids_.count(pair.vault_id) != 0) return tev::Err(KeychainError::duplicate_vault_key());
    // Both maps get an entry for the same vault together; get_vault_encryption_key relies on this.
    keychain.vault_key_ids_.emplace(pair.vault_id, kid);
    keychain.vault_keys_.emplace(pair.vault_id, std::move(key));
  }
  return UnlockResult{std::move(keychain), std::move(failed)};
}

const Keyset* Keychain::get_active_keyset() const {
  auto found = keysets_.find(active_keyset_id_);
  return found == keysets_.end() ? nullptr : &found->second;
}

// The first map decides whether the vault is known. FindingVaultKey would mean that the two maps
// disagree, which filling them together rules out. The returned pointer is borrowed from the
// keychain's map and must not outlive it.
tev::Result<const AesKey*, KeychainError> Keychain::get_vault_encryption_key(const VaultUuid& vault_id) const {
  if (vault_key_ids_.count(vault_id) == 0) return tev::Err(KeychainError::unknown_vault(vault_id));
  auto key = vault_keys_.find(vault_id);
  if (key == vault_keys_.end()) return tev::Err(KeychainError::finding_vault_key());
  return &key->second;
}

tev::Result<tev::SecretBytes, KeychainError> Keychain::decrypt_jwe_b(const tev_crypto_jweb::JweB& envelope,
                                                                     const VaultUuid& vault_id) const {
  // A failed lookup returns its own error unchanged, so callers can tell a vault without a key
  // from an envelope that did not open.
  TEV_ASSIGN_OR_RETURN(const AesKey* key, get_vault_encryption_key(vault_id));
  auto plain = key->decrypt_jwe_b_with_aad(envelope);
  if (!plain.has_value()) return tev::Err(wrap_aes(Kind::DecryptingWithVaultKey, std::move(plain).error()));
  return std::move(plain).value();
}

tev::Result<tev_crypto_jweb::JweB, KeychainError> Keychain::encrypt_with_vault_key(
    std::span<const std::uint8_t> plaintext, const VaultUuid& vault_id) const {
  TEV_ASSIGN_OR_RETURN(const AesKey* key, get_vault_encryption_key(vault_id));
  auto sealed = key->encrypt(plaintext);
  if (!sealed.has_value()) return tev::Err(wrap_aes(Kind::EncryptingItem, std::move(sealed).error()));
  return std::move(sealed).value();
}

}  // namespace tev_keychain

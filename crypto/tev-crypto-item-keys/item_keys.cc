/*
 * Builds the signing, encryption and vault keys from stored material or from fresh randomness.
 * Signing keys convert to and from a symmetric JWK, while the two AES wrappers delegate checks and
 * generation to AesKey and translate its failures with Error::from_aes.
 */
#include "crypto/tev-crypto-item-keys/item_keys.h"

namespace tev_crypto_item_keys {

ItemDocumentSigningKey ItemDocumentSigningKey::construct_from_item(const tev_crypto_kid::KeyId& kid,
                                                                   tev::SecretBytes bytes) {
  // The constructor keys hmac_ from the bytes before moving them into bytes_. That order follows
  // the member declarations, so hmac_ must stay declared ahead of bytes_.
  return ItemDocumentSigningKey(kid, std::move(bytes));
}

tev::Result<ItemDocumentSigningKey, tev_crypto::Error> ItemDocumentSigningKey::from_jwk(
    tev_jose::jwk::symmetric::Jwk jwk) {
  if (!jwk.k.has_value()) return tev::Err(tev_crypto::Error::symmetric_key_bad_fields(jwk.kid));
  // The move touches only k, so jwk.kid is still intact as the other argument.
  return construct_from_item(jwk.kid, std::move(*jwk.k).take_bytes());
}

tev_jose::jwk::symmetric::Jwk ItemDocumentSigningKey::to_jwk() const {
  using namespace tev_jose::jwk::common;
  tev_jose::jwk::symmetric::Jwk jwk;
  jwk.kty = KeyType::Oct;
  jwk.kid = kid_;
  jwk.alg = KeyAlgorithm::A256GCM;
  // The raw bytes are written, not HMAC state, so from_jwk can rebuild a key that gives the same
  // tags.
  jwk.k = JwkKeyComponent(bytes_.span());
  jwk.ext = true;
  jwk.key_ops = std::vector<KeyOp>{KeyOp::Encrypt, KeyOp::Decrypt};
  return jwk;
}

tev::Result<ItemDocumentEncryptionKey, tev_crypto::Error> ItemDocumentEncryptionKey::construct_from_item(
    tev_jose::jwk::common::KeyAlgorithm alg, const tev_crypto_kid::KeyId& kid, std::span<const std::uint8_t> bytes) {
  auto key = tev_crypto_aes::AesKey::new_key(alg, kid, bytes);
  if (!key.has_value()) return tev::Err(tev_crypto::Error::from_aes(std::move(key).error()));
  return ItemDocumentEncryptionKey(std::move(key).value());
}

// Shared by both generators below, so item and vault keys report a generation failure in the same
// way.
tev::Result<tev_crypto_aes::AesKey, tev_crypto::Error> internal::create_aes_key() {
  auto key = tev_crypto_aes::AesKey::create();
  if (!key.has_value()) return tev::Err(tev_crypto::Error::from_aes(std::move(key).error()));
  return std::move(key).value();
}

tev::Result<ItemDocumentEncryptionKey, tev_crypto::Error> ItemDocumentEncryptionKey::create() {
  TEV_ASSIGN_OR_RETURN(tev_crypto_aes::AesKey key, internal::create_aes_key());
  return ItemDocumentEncryptionKey(std::move(key));
}

tev::Result<VaultKey, tev_crypto::Error> VaultKey::new_key_for_vault() {
  TEV_ASSIGN_OR_RETURN(tev_crypto_aes::AesKey key, internal::create_aes_key());
  return VaultKey(std::move(key));
}

}  // namespace tev_crypto_item_keys

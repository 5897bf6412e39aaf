// The keys of item documents and new vaults.
//
// ItemDocumentSigningKey: the HMAC-SHA-256 key of an item's document, kept
// with its key id and raw bytes (any length, the empty one too) so that it
// can be written back as a symmetric JWK ("alg" A256GCM, like an AES key's
// record). ItemDocumentEncryptionKey encrypts a document's content; VaultKey
// is a new vault's key. Both are AES-256-GCM keys.
#ifndef TEV_CRYPTO_TEV_CRYPTO_ITEM_KEYS_ITEM_KEYS_H_
#define TEV_CRYPTO_TEV_CRYPTO_ITEM_KEYS_ITEM_KEYS_H_

#include <array>
#include <cstdint>
#include <span>

#include "crypto/tev-crypto-aes/aes_key.h"
#include "crypto/tev-crypto-aes/hmac.h"
#include "crypto/tev-crypto-kid/key_id.h"
#include "crypto/tev-crypto/error.h"
#include "crypto/tev-jose/jwk_symmetric.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"

namespace tev_crypto_item_keys {

class ItemDocumentSigningKey {
 public:
  // Cannot fail.
  static ItemDocumentSigningKey construct_from_item(const tev_crypto_kid::KeyId& kid, tev::SecretBytes bytes);
  // Needs "k" (SymmetricKeyBadFields with the record's kid otherwise); the
  // other members are not looked at.
  [[nodiscard]] static tev::Result<ItemDocumentSigningKey, tev_crypto::Error> from_jwk(
      tev_jose::jwk::symmetric::Jwk jwk);

  ItemDocumentSigningKey(ItemDocumentSigningKey&&) noexcept = default;
  ItemDocumentSigningKey& operator=(ItemDocumentSigningKey&&) noexcept = default;

  const tev_crypto_kid::KeyId& key_id() const { return kid_; }
  std::array<std::uint8_t, tev_crypto_aes::kHmacSha256Size> sign(std::span<const std::uint8_t> message) const {
    return hmac_.sign(message);
  }
  // {"kty":"oct","kid":…,"alg":"A256GCM","k":…,"ext":true,"key_ops":["encrypt","decrypt"]}
  tev_jose::jwk::symmetric::Jwk to_jwk() const;

 private:
  ItemDocumentSigningKey(tev_crypto_kid::KeyId kid, tev::SecretBytes bytes)
      : kid_(std::move(kid)), hmac_(bytes.span()), bytes_(std::move(bytes)) {}
  tev_crypto_kid::KeyId kid_;
  tev_crypto_aes::HmacSha256Key hmac_;
  tev::SecretBytes bytes_;
};

class ItemDocumentEncryptionKey {
 public:
  // WrongKeyType(Oct) for an algorithm other than A256GCM,
  // SymmetricKeyConstructionParam unless the bytes are 32 long.
  [[nodiscard]] static tev::Result<ItemDocumentEncryptionKey, tev_crypto::Error> construct_from_item(
      tev_jose::jwk::common::KeyAlgorithm alg, const tev_crypto_kid::KeyId& kid, std::span<const std::uint8_t> bytes);
  // A fresh key under a fresh short id (RngError without randomness).
  [[nodiscard]] static tev::Result<ItemDocumentEncryptionKey, tev_crypto::Error> create();

  const tev_crypto_aes::AesKey& key() const { return key_; }

 private:
  explicit ItemDocumentEncryptionKey(tev_crypto_aes::AesKey key) : key_(std::move(key)) {}
  tev_crypto_aes::AesKey key_;
};

class VaultKey {
 public:
  // A fresh key under a fresh short id (RngError without randomness).
  [[nodiscard]] static tev::Result<VaultKey, tev_crypto::Error> new_key_for_vault();

  const tev_crypto_aes::AesKey& key() const { return key_; }

 private:
  explicit VaultKey(tev_crypto_aes::AesKey key) : key_(std::move(key)) {}
  tev_crypto_aes::AesKey key_;
};

namespace internal {
// A fresh AES key under a fresh short id, its failure as a crypto error.
tev::Result<tev_crypto_aes::AesKey, tev_crypto::Error> create_aes_key();
}  // namespace internal

}  // namespace tev_crypto_item_keys

#endif  // TEV_CRYPTO_TEV_CRYPTO_ITEM_KEYS_ITEM_KEYS_H_

// Copyable holders of the secrets an item record carries.
//
// Item records are copied freely (a copy of an item is a plain value copy);
// each copy of a key or secret owns its bytes in a new wiping buffer.
#ifndef TEV_MODEL_TEV_MODEL_ITEM_DOCUMENT_KEYS_H_
#define TEV_MODEL_TEV_MODEL_ITEM_DOCUMENT_KEYS_H_

#include <cstdint>
#include <span>
#include <utility>

#include "crypto/tev-crypto-item-keys/item_keys.h"
#include "crypto/tev-jose/jwk_symmetric.h"
#include "foundation/tev-base/secret.h"

namespace tev_model_item {

// Secret bytes (passkey private keys, PRF secrets), wiped on release.
class SecretValue {
 public:
  SecretValue() = default;
  explicit SecretValue(tev::SecretBytes bytes) : bytes_(std::move(bytes)) {}
  explicit SecretValue(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  SecretValue(const SecretValue& other) : bytes_(other.bytes_.clone()) {}
  SecretValue& operator=(const SecretValue& other) {
    if (this != &other) bytes_ = other.bytes_.clone();
    return *this;
  }
  SecretValue(SecretValue&&) noexcept = default;
  SecretValue& operator=(SecretValue&&) noexcept = default;

  std::span<const std::uint8_t> bytes() const { return bytes_.span(); }
  bool empty() const { return bytes_.empty(); }

  friend bool operator==(const SecretValue& a, const SecretValue& b) {
    return a.bytes_.size() == b.bytes_.size() && a.bytes_.equals(b.bytes_.span());
  }

 private:
  tev::SecretBytes bytes_;
};

// The HMAC-SHA-256 key that signs a document's file reference.
class DocumentSigningKey {
 public:
  explicit DocumentSigningKey(tev_crypto_item_keys::ItemDocumentSigningKey key) : key_(std::move(key)) {}
  DocumentSigningKey(const DocumentSigningKey& other) : key_(copy_of(other.key_)) {}
  DocumentSigningKey& operator=(const DocumentSigningKey& other) {
    if (this != &other) key_ = copy_of(other.key_);
    return *this;
  }
  DocumentSigningKey(DocumentSigningKey&&) noexcept = default;
  DocumentSigningKey& operator=(DocumentSigningKey&&) noexcept = default;

  const tev_crypto_item_keys::ItemDocumentSigningKey& key() const { return key_; }
  const tev_crypto_kid::KeyId& key_id() const { return key_.key_id(); }

  // Same key id and key bytes.
  friend bool operator==(const DocumentSigningKey& a, const DocumentSigningKey& b) {
    return a.key_id() == b.key_id() && a.key_.to_jwk().k == b.key_.to_jwk().k;
  }

 private:
  static tev_crypto_item_keys::ItemDocumentSigningKey copy_of(const tev_crypto_item_keys::ItemDocumentSigningKey& key);
  tev_crypto_item_keys::ItemDocumentSigningKey key_;
};

// The AES-256-GCM key of a document's content.
class DocumentEncryptionKey {
 public:
  explicit DocumentEncryptionKey(tev_crypto_item_keys::ItemDocumentEncryptionKey key) : key_(std::move(key)) {}

  const tev_crypto_item_keys::ItemDocumentEncryptionKey& key() const { return key_; }
  const tev_crypto_kid::KeyId& key_id() const { return key_.key().key_id(); }

  // Same key id, algorithm and key bytes.
  friend bool operator==(const DocumentEncryptionKey& a, const DocumentEncryptionKey& b) {
    return a.key_id() == b.key_id() && a.key_.key().algorithm() == b.key_.key().algorithm() &&
           a.key_.key().to_jwk().k == b.key_.key().to_jwk().k;
  }

 private:
  tev_crypto_item_keys::ItemDocumentEncryptionKey key_;  // copies own their bytes
};

}  // namespace tev_model_item

#endif  // TEV_MODEL_TEV_MODEL_ITEM_DOCUMENT_KEYS_H_

// The attributes of one encrypted file stored with an item: the item's own
// document ("documentAttributes" of the details) or a file field's value.
#ifndef TEV_MODEL_TEV_MODEL_ITEM_DOCUMENT_ATTRIBUTES_H_
#define TEV_MODEL_TEV_MODEL_ITEM_DOCUMENT_ATTRIBUTES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/tev-crypto-nonce/nonce.h"
#include "crypto/tev-crypto/error.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-uuid/uuid.h"
#include "model/tev-model-item/document_keys.h"

namespace tev_model_item {

struct NewDocument;

struct DocumentAttributes {
  // Encrypts a new file's content in place under a new key with a fresh
  // 12-byte nonce: `content` grows once by the 16 tag bytes and becomes the
  // bytes to upload. The attributes carry the key, the nonce, both sizes and
  // the SHA-256 of the encrypted bytes; no signing key and no document id yet
  // (the server supplies them). RngError or GcmFailedToEncrypt on failure.
  [[nodiscard]] static tev::Result<NewDocument, tev_crypto::Error> encrypt_new_document(std::string_view file_name,
                                                                                         tev::SecretBytes content);

  // Checks and decrypts downloaded bytes in place. Empty bytes give nothing.
  // A non-empty integrity hash is compared first (DecryptionHashMismatch, the
  // key unused); then no encryption key gives nothing; otherwise the bytes are
  // opened (GcmFailedToDecrypt) and truncated to the plain content.
  [[nodiscard]] tev::Result<std::optional<tev::SecretBytes>, tev_crypto::Error> decrypt(
      tev::SecretBytes downloaded) const;

  std::optional<DocumentEncryptionKey> encryption_key;  // "encryptionKey": the content's key
  std::optional<DocumentSigningKey> signing_key;        // "signingKey": signs the file reference
  std::string file_name;                                // "fileName"
  std::vector<std::uint8_t> integrity_hash;             // "integrityHash": SHA-256 of the stored bytes
  std::optional<tev_uuid::Uuid<tev_uuid::File>> document_id;  // "documentId"
  std::uint64_t unencrypted_size = 0;                   // "unencryptedSize"
  std::uint64_t encrypted_size = 0;                     // "encryptedSize"
  tev_crypto_nonce::DecryptionNonce nonce;              // "nonce": 12 bytes, or 16 for older files

  friend bool operator==(const DocumentAttributes&, const DocumentAttributes&) = default;
};

// A new file: its attributes and the encrypted bytes to upload.
struct NewDocument {
  DocumentAttributes attributes;
  tev::SecretBytes encrypted;
};

}  // namespace tev_model_item

#endif  // TEV_MODEL_TEV_MODEL_ITEM_DOCUMENT_ATTRIBUTES_H_

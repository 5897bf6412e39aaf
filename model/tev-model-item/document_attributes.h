// The attributes of one encrypted file stored with an item: the item's own
// document ("documentAttributes" of the details) or a file field's value.
#ifndef TEV_MODEL_TEV_MODEL_ITEM_DOCUMENT_ATTRIBUTES_H_
#define TEV_MODEL_TEV_MODEL_ITEM_DOCUMENT_ATTRIBUTES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "crypto/tev-crypto-nonce/nonce.h"
#include "foundation/tev-uuid/uuid.h"
#include "model/tev-model-item/document_keys.h"

namespace tev_model_item {

struct DocumentAttributes {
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

}  // namespace tev_model_item

#endif  // TEV_MODEL_TEV_MODEL_ITEM_DOCUMENT_ATTRIBUTES_H_

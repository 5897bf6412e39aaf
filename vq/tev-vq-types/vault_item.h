// Encrypted item records as the server hands them out, the item-save records
// (patches, file references and the save reply), and the file-upload reply.
#ifndef TEV_VQ_TEV_VQ_TYPES_VAULT_ITEM_H_
#define TEV_VQ_TEV_VQ_TYPES_VAULT_ITEM_H_

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "crypto/tev-crypto-jweb/jweb.h"
#include "crypto/tev-crypto-kid/key_id.h"
#include "crypto/tev-jose/jwk_symmetric.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"
#include "foundation/tev-time/rfc3339.h"
#include "foundation/tev-uuid/uuid.h"
#include "vq/tev-vq-patch-item-failure-reason/patch_item_failed_reason.h"

namespace tev_vq_types::vault::item {

// The extra part of records that carry whole items: "encDetails".
struct Details {
  tev_crypto_jweb::JweB enc_details;
  friend bool operator==(const Details&, const Details&) = default;
};
// The extra part of overview records: nothing.
struct NoDetails {
  friend bool operator==(const NoDetails&, const NoDetails&) = default;
};

// One encrypted item. Read from an object only; "trashed" absent gives "",
// "faveIndex" absent gives 0 (null fails for both). With `Details`, unknown
// members are set aside while reading and "encDetails" is taken from them
// once the other required keys are known to be present.
template <class Extra>
struct VaultItemData {
  tev_uuid::Uuid<tev_uuid::Item> uuid;
  tev_time::Rfc3339Timestamp created_at;
  tev_time::Rfc3339Timestamp updated_at;
  std::string trashed;  // "Y" archived, "D" deleted, anything else active
  tev_uuid::Uuid<tev_uuid::Template> template_uuid;
  std::int64_t fave_index = 0;  // not 0: a favourite
  tev_uuid::Uuid<tev_uuid::User> changer_uuid;
  std::int64_t item_version = 0;
  tev_crypto_jweb::JweB enc_overview;
  Extra extra;

  friend bool operator==(const VaultItemData&, const VaultItemData&) = default;
};

tev::Result<VaultItemData<NoDetails>, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                                 tev_json::Tag<VaultItemData<NoDetails>>);
tev::Result<VaultItemData<Details>, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                               tev_json::Tag<VaultItemData<Details>>);

// The reply of the single-item read.
struct VaultItemDetailsResponse {
  std::int64_t content_version = 0;
  VaultItemData<Details> item;
};
tev::Result<VaultItemDetailsResponse, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                                 tev_json::Tag<VaultItemDetailsResponse>);

// A file of an item save.
struct FileReference {
  tev_uuid::Uuid<tev_uuid::File> file_id;
  std::string signature;
};
void write_json(tev_json::Writer& w, const FileReference& reference);

// One item of an item save (the body is a bare array of them). "faveIndex"
// is left out when 0, "trashed" when empty, "fileReferences" when empty.
struct ItemPatch {
  tev_uuid::Uuid<tev_uuid::Item> uuid;
  std::int64_t item_version = 0;
  tev_crypto_jweb::JweB enc_overview;
  tev_crypto_jweb::JweB enc_details;
  std::int64_t fave_index = 0;
  std::string trashed;
  tev_uuid::Uuid<tev_uuid::Template> template_uuid;
  tev_time::Rfc3339Timestamp created_at;
  tev_time::Rfc3339Timestamp updated_at;
  tev_crypto_kid::KeyId encrypted_by = tev_crypto_kid::KeyId::from_cow("");
  std::vector<FileReference> file_references;
};
void write_json(tev_json::Writer& w, const ItemPatch& patch);

// The reply of an item save: each item's new version, or why it was refused.
// A name given twice in one map keeps the later value.
struct PatchVaultItemsResponse {
  std::int64_t content_version = 0;
  std::optional<std::unordered_map<tev_uuid::Uuid<tev_uuid::Item>, std::int64_t>> updated_items;
  std::optional<std::unordered_map<tev_uuid::Uuid<tev_uuid::Item>,
                                   tev_vq_patch_item_failure_reason::PatchItemFailedReason>>
      failed_items;
};
tev::Result<PatchVaultItemsResponse, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                                tev_json::Tag<PatchVaultItemsResponse>);

}  // namespace tev_vq_types::vault::item

namespace tev_vq_types::vault::file {

// The reply of a file upload: the new file's id and the key that signs
// references to it (wiped with the record).
struct FileKeyResponse {
  tev_uuid::Uuid<tev_uuid::File> file_id;
  tev_jose::jwk::symmetric::Jwk signing_key;
};
tev::Result<FileKeyResponse, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<FileKeyResponse>);

}  // namespace tev_vq_types::vault::file

#endif  // TEV_VQ_TEV_VQ_TYPES_VAULT_ITEM_H_

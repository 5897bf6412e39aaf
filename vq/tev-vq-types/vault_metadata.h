// Vault records as the server hands them out: one vault's metadata, the
// signed-in account's combined access to it, and previews of its accessors.
#ifndef TEV_VQ_TEV_VQ_TYPES_VAULT_METADATA_H_
#define TEV_VQ_TEV_VQ_TYPES_VAULT_METADATA_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "crypto/tev-crypto-jweb/jweb.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_value.h"
#include "foundation/tev-time/rfc3339.h"
#include "foundation/tev-uuid/uuid.h"
#include "vq/tev-vq-schema/vault_type.h"
#include "vq/tev-vq-types/group.h"
#include "vq/tev-vq-types/user.h"
#include "vq/tev-vq-types/vault_access.h"

namespace tev_vq_types::vault::metadata {

// The keys of an access record plus "accessVersion", all required;
// "encryptedBy" stays plain text.
struct CombinedAccess {
  tev_uuid::Uuid<tev_uuid::Vault> vault_uuid;
  AccessorType accessor_type = AccessorType::User;
  tev_uuid::Uuid<tev_uuid::Accessor> accessor_uuid;
  std::uint32_t access_version = 0;
  std::uint64_t acl = 0;
  std::uint32_t lease_timeout = 0;
  std::uint32_t vault_key_sn = 0;
  tev_crypto_jweb::JweB enc_vault_key;
  std::string encrypted_by;
};

// All optional; "serviceAccounts" is kept as the JSON it was (null when absent).
struct VaultAccessorPreviews {
  std::optional<std::vector<group::GroupPreview>> groups;
  std::optional<std::vector<user::UserPreview>> users;
  tev_json::Value service_accounts;
};

struct VaultMetadataResponse {
  tev_uuid::Uuid<tev_uuid::Vault> uuid;
  tev_vq_schema::vault::VaultType type = tev_vq_schema::vault::VaultType::Unsupported;
  tev_time::Rfc3339Timestamp created_at;
  tev_time::Rfc3339Timestamp updated_at;
  std::uint32_t attr_version = 0;
  std::uint32_t content_version = 0;
  tev_crypto_jweb::JweB enc_attrs;
  std::uint32_t active_item_count = 0;
  std::uint64_t accessors_version = 0;  // absent: 0 (null fails)
  std::uint64_t client_access = 0;      // carried, not interpreted
  std::optional<CombinedAccess> combined_access;
  std::optional<VaultAccessorPreviews> accessors_previews;
  std::optional<std::vector<access::VaultAccessRecord>> access;
};

tev::Result<CombinedAccess, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<CombinedAccess>);
tev::Result<VaultAccessorPreviews, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                              tev_json::Tag<VaultAccessorPreviews>);
tev::Result<VaultMetadataResponse, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                              tev_json::Tag<VaultMetadataResponse>);

}  // namespace tev_vq_types::vault::metadata

#endif  // TEV_VQ_TEV_VQ_TYPES_VAULT_METADATA_H_

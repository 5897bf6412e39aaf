// The bodies that create a vault and change its attributes, and the reply of
// the request that prepares a creation.
#ifndef TEV_VQ_TEV_VQ_TYPES_VAULT_CREATION_H_
#define TEV_VQ_TEV_VQ_TYPES_VAULT_CREATION_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "crypto/tev-crypto-jweb/jweb.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"
#include "foundation/tev-url/url.h"
#include "foundation/tev-uuid/uuid.h"
#include "vq/tev-vq-schema/vault_type.h"
#include "vq/tev-vq-types/vault_access.h"

namespace tev_vq_types::vault {

struct VaultCreationRequest {
  tev_uuid::Uuid<tev_uuid::Vault> uuid;
  tev_vq_schema::vault::VaultType type = tev_vq_schema::vault::VaultType::UserCreated;
  tev_crypto_jweb::JweB enc_attrs;
  std::vector<access::VaultAccessRecord> access;  // in the order granted, the creator first
};
void write_json(tev_json::Writer& w, const VaultCreationRequest& request);

struct VaultUpdateRequest {
  tev_uuid::Uuid<tev_uuid::Vault> uuid;
  tev_vq_schema::vault::VaultType type = tev_vq_schema::vault::VaultType::UserCreated;
  tev_crypto_jweb::JweB enc_attrs;
  std::int64_t attr_version = 0;  // the version the change is based on
};
void write_json(tev_json::Writer& w, const VaultUpdateRequest& request);

}  // namespace tev_vq_types::vault

namespace tev_vq_types::vault::preflight {

// Refuses keys of its own besides "url" and "description".
struct PreflightVaultIcon {
  tev_url::Url url;  // absolute
  std::string description;
};

// Refuses keys of its own besides "version" and "icons".
struct PreflightIconSet {
  std::string version;
  std::vector<PreflightVaultIcon> icons;
};

struct VaultCreationPreflightData {
  std::vector<tev_uuid::Uuid<tev_uuid::Group>> mandatory_group_uuids;
  std::vector<tev_uuid::Uuid<tev_uuid::Group>> admin_group_uuids;
  bool enable_admin_groups_by_default = false;
  std::optional<PreflightIconSet> icon_set;
};

tev::Result<PreflightVaultIcon, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                           tev_json::Tag<PreflightVaultIcon>);
tev::Result<PreflightIconSet, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<PreflightIconSet>);
tev::Result<VaultCreationPreflightData, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                                   tev_json::Tag<VaultCreationPreflightData>);

}  // namespace tev_vq_types::vault::preflight

#endif  // TEV_VQ_TEV_VQ_TYPES_VAULT_CREATION_H_

// Vaults as hosts see them, one accessor's access to a vault, the parameter
// records of the vault operations and the group permissions given on vaults.
#ifndef TEV_SDK_TEV_SDK_CORE_MODEL_VAULT_H_
#define TEV_SDK_TEV_SDK_CORE_MODEL_VAULT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"
#include "sdk/tev-sdk-vq-client/routes/reading_api.h"
#include "foundation/tev-time/rfc3339.h"
#include "foundation/tev-uuid/uuid.h"
#include "sdk/tev-sdk-core/error.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_vault.h"
#include "sdk/tev-sdk-errors/validation_errors.h"
#include "vq/tev-vq-types/vault_access.h"

namespace tev_sdk_core::model::vault {

enum class VaultType : std::uint8_t { Personal, Everyone, Transfer, UserCreated, Unsupported };
std::string_view spelling(VaultType type);
void write_json(tev_json::Writer& w, VaultType type);

enum class VaultAccessorType : std::uint8_t { User, Group };
std::string_view spelling(VaultAccessorType type);
void write_json(tev_json::Writer& w, VaultAccessorType type);

// One accessor's access to one vault. Written only.
struct VaultAccess {
  std::string vault_uuid;     // "vaultUuid"
  VaultAccessorType accessor_type = VaultAccessorType::User;  // "accessorType"
  std::string accessor_uuid;  // "accessorUuid"
  std::uint32_t permissions = 0;  // "permissions": the server's bits, uninterpreted

  // The server's access record: ids, accessor type and the acl as
  // permissions (refused above 32 bits, see permissions_from_acl); the key
  // parts are dropped.
  [[nodiscard]] static tev::Result<VaultAccess, Error> from(
      const tev_vq_types::vault::access::VaultAccessRecord& record);
  // Each record by `from`, in order; none stays none. The first record that
  // does not convert fails the whole list.
  [[nodiscard]] static tev::Result<std::optional<std::vector<VaultAccess>>, Error> from_records(
      const std::optional<std::vector<tev_vq_types::vault::access::VaultAccessRecord>>& records);

  friend bool operator==(const VaultAccess&, const VaultAccess&) = default;
};

// The server's 64-bit access-control value as permissions; a value above 32
// bits is refused (never cut down) with Internal "u64 value exceeds u32::MAX".
[[nodiscard]] tev::Result<std::uint32_t, Error> permissions_from_acl(std::uint64_t acl);

// A vault time (signed Unix seconds) as a UTC timestamp; a time the
// timestamp cannot hold (before year 0 or after 9999) is Internal
// "failed to convert to UTC".
[[nodiscard]] tev::Result<tev_time::Rfc3339Timestamp, Error> utc_timestamp(std::int64_t unix_seconds);

// Written only.
struct VaultOverview {
  tev_uuid::Uuid<tev_uuid::Vault> id;
  std::string title;
  std::string description;
  VaultType vault_type = VaultType::Unsupported;
  std::uint32_t active_item_count = 0;
  std::uint32_t content_version = 0;
  std::uint32_t attribute_version = 0;
  tev_time::Rfc3339Timestamp created_at;  // UTC, whole seconds
  tev_time::Rfc3339Timestamp updated_at;

  // The item service's vault: title and description from its decrypted
  // attributes ("[Encrypted]" for both without them, "[Malformed]" for a
  // title they lack, "" for a missing description), the times at UTC
  // (created-at checked first); the access records are dropped.
  [[nodiscard]] static tev::Result<VaultOverview, Error> from_internal(
      const tev_sdk_decrypted_item_api::DecryptedVault& vault);

  friend bool operator==(const VaultOverview&, const VaultOverview&) = default;
};

// Written only. The access list instead of the timestamps.
struct Vault {
  std::string id;
  std::string title;
  std::string description;
  VaultType vault_type = VaultType::Unsupported;
  std::uint32_t active_item_count = 0;
  std::uint32_t content_version = 0;
  std::uint32_t attribute_version = 0;
  std::optional<std::vector<VaultAccess>> access;  // null when none

  // As VaultOverview::from_internal for the shared members; the access
  // records by VaultAccess::from_records.
  [[nodiscard]] static tev::Result<Vault, Error> from_internal(const tev_sdk_decrypted_item_api::DecryptedVault& vault);

  friend bool operator==(const Vault&, const Vault&) = default;
};

void write_json(tev_json::Writer& w, const VaultAccess& access);
void write_json(tev_json::Writer& w, const VaultOverview& overview);
void write_json(tev_json::Writer& w, const Vault& vault);

// Parameter records, read only. Absent and null optional values are none; the
// array forms need every value.
struct VaultListParams {
  std::optional<bool> decrypt_details;  // "decryptDetails"
  friend bool operator==(const VaultListParams&, const VaultListParams&) = default;
};
struct VaultGetParams {
  std::optional<bool> accessors;  // "accessors"
  // The vault read's attributes beyond combined access: [accessors] when
  // accessors are asked for, else none.
  std::vector<tev_sdk_vq_client::routes::VaultMetadataAttribute> into_vault_get_params() const;
  friend bool operator==(const VaultGetParams&, const VaultGetParams&) = default;
};
struct VaultCreateParams {
  std::string title;                         // "title", required
  std::optional<std::string> description;    // "description"
  std::optional<bool> allow_admins_access;   // "allowAdminsAccess": none counts as true
  friend bool operator==(const VaultCreateParams&, const VaultCreateParams&) = default;
};
struct VaultUpdateParams {
  std::optional<std::string> title;        // "title"
  std::optional<std::string> description;  // "description"
  friend bool operator==(const VaultUpdateParams&, const VaultUpdateParams&) = default;
};

// Whether VaultsList decrypts the vaults' attributes: yes without params,
// otherwise only when decryptDetails is true.
bool decrypts_details(const std::optional<VaultListParams>& params);

// One group and the permissions it is to receive on a vault. Read only.
struct GroupAccess {
  tev_uuid::Uuid<tev_uuid::Group> group_id;  // "groupId"
  std::uint32_t permissions = 0;             // "permissions"

  // Permissions 0 fail: "assigned permissions for group <id> can't be 0".
  [[nodiscard]] tev::Result<void, tev_sdk_errors::ValidationErrors> validate() const;
  friend bool operator==(const GroupAccess&, const GroupAccess&) = default;
};

// One group, one vault and the group's new permissions there. Read only.
struct GroupVaultAccess {
  tev_uuid::Uuid<tev_uuid::Vault> vault_id;  // "vaultId"
  tev_uuid::Uuid<tev_uuid::Group> group_id;  // "groupId"
  std::uint32_t permissions = 0;             // "permissions"
  friend bool operator==(const GroupVaultAccess&, const GroupVaultAccess&) = default;
};

tev::Result<VaultListParams, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<VaultListParams>);
tev::Result<VaultGetParams, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<VaultGetParams>);
tev::Result<VaultCreateParams, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                          tev_json::Tag<VaultCreateParams>);
tev::Result<VaultUpdateParams, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                          tev_json::Tag<VaultUpdateParams>);
tev::Result<GroupAccess, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<GroupAccess>);
tev::Result<GroupVaultAccess, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<GroupVaultAccess>);

}  // namespace tev_sdk_core::model::vault

#endif  // TEV_SDK_TEV_SDK_CORE_MODEL_VAULT_H_

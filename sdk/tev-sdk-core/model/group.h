// A group of the account as hosts see it, and the parameters of reading one.
#ifndef TEV_SDK_TEV_SDK_CORE_MODEL_GROUP_H_
#define TEV_SDK_TEV_SDK_CORE_MODEL_GROUP_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"
#include "sdk/tev-sdk-core/model/vault.h"
#include "sdk/tev-sdk-vq-client/routes/reading_api.h"
#include "vq/tev-vq-types/group.h"

namespace tev_sdk_core::model::group {

enum class GroupType : std::uint8_t {
  Owners,
  Administrators,
  Recovery,
  ExternalAccountManagers,
  TeamMembers,
  UserDefined,
  Unsupported,
};
std::string_view spelling(GroupType type);
void write_json(tev_json::Writer& w, GroupType type);

enum class GroupState : std::uint8_t { Active, Deleted, Unsupported };
std::string_view spelling(GroupState state);
void write_json(tev_json::Writer& w, GroupState state);

// Written only.
struct Group {
  std::string id;
  std::string title;
  std::string description;
  GroupType group_type = GroupType::Unsupported;
  GroupState state = GroupState::Unsupported;
  std::optional<std::vector<vault::VaultAccess>> vault_access;  // null when none

  // The server's group record: id, name, description, type and state by
  // their position, and each vault access record (none stays none); fails
  // only as VaultAccess::from does.
  [[nodiscard]] static tev::Result<Group, Error> from_group_record(tev_vq_types::group::GroupRecord record);

  friend bool operator==(const Group&, const Group&) = default;
};
void write_json(tev_json::Writer& w, const Group& group);

// Read only.
struct GroupGetParams {
  std::optional<bool> vault_permissions;  // "vaultPermissions"
  // The group read's attributes: [vault-access] when vault permissions are
  // asked for, else none.
  std::vector<tev_sdk_vq_client::routes::GroupAttribute> to_vq_attrs() const;
  friend bool operator==(const GroupGetParams&, const GroupGetParams&) = default;
};
tev::Result<GroupGetParams, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<GroupGetParams>);

}  // namespace tev_sdk_core::model::group

#endif  // TEV_SDK_TEV_SDK_CORE_MODEL_GROUP_H_

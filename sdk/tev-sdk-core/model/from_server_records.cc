// The host records made from the server's records.
#include <utility>

#include "sdk/tev-sdk-core/model/group.h"
#include "sdk/tev-sdk-core/model/vault.h"

namespace tev_sdk_core::model {

namespace {
namespace vq_group = tev_vq_types::group;

// The host enumerations follow the server's in order, catch-all last.
static_assert(static_cast<int>(group::GroupType::Unsupported) == static_cast<int>(vq_group::GroupType::Unsupported));
static_assert(static_cast<int>(group::GroupType::UserDefined) == static_cast<int>(vq_group::GroupType::UserDefined));
static_assert(static_cast<int>(group::GroupState::Unsupported) == static_cast<int>(vq_group::GroupState::Unsupported));
}  // namespace

tev::Result<vault::VaultAccess, Error> vault::VaultAccess::from(
    const tev_vq_types::vault::access::VaultAccessRecord& record) {
  TEV_ASSIGN_OR_RETURN(std::uint32_t permissions, permissions_from_acl(record.acl));
  return VaultAccess{record.vault_uuid.to_string(),
                     record.accessor_type == tev_vq_types::vault::AccessorType::Group ? VaultAccessorType::Group
                                                                                      : VaultAccessorType::User,
                     record.accessor_uuid.to_string(), permissions};
}

tev::Result<std::optional<std::vector<vault::VaultAccess>>, Error> vault::VaultAccess::from_records(
    const std::optional<std::vector<tev_vq_types::vault::access::VaultAccessRecord>>& records) {
  if (!records.has_value()) return std::optional<std::vector<VaultAccess>>{};
  std::vector<VaultAccess> access;
  access.reserve(records->size());
  for (const auto& record : *records) {
    TEV_ASSIGN_OR_RETURN(VaultAccess converted, from(record));
    access.push_back(std::move(converted));
  }
  return std::optional<std::vector<VaultAccess>>(std::move(access));
}

tev::Result<group::Group, Error> group::Group::from_group_record(tev_vq_types::group::GroupRecord record) {
  Group g;
  g.id = record.uuid.to_string();
  g.title = std::move(record.name);
  g.description = std::move(record.description);
  g.group_type = static_cast<GroupType>(record.type);
  g.state = static_cast<GroupState>(record.state);
  TEV_ASSIGN_OR_RETURN(g.vault_access, vault::VaultAccess::from_records(record.vault_access));
  return g;
}

}  // namespace tev_sdk_core::model

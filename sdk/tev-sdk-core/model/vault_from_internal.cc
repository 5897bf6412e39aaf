// The host vault records made from the item service's vaults.
#include <utility>

#include "sdk/tev-sdk-core/model/vault.h"

namespace tev_sdk_core::model::vault {

namespace {

namespace schema = tev_sdk_decrypted_item_api;

VaultType host_vault_type(tev_vq_schema::vault::VaultType type) {
  using Server = tev_vq_schema::vault::VaultType;
  switch (type) {
    case Server::Personal: return VaultType::Personal;
    case Server::Everyone: return VaultType::Everyone;
    case Server::Transfer: return VaultType::Transfer;
    case Server::UserCreated: return VaultType::UserCreated;
    default: return VaultType::Unsupported;
  }
}

struct TitleAndDescription {
  std::string title;
  std::string description;
};

// Without decrypted attributes both read "[Encrypted]".
TitleAndDescription title_and_description(const schema::DecryptedVault& vault) {
  if (!vault.attributes.has_value()) return {"[Encrypted]", "[Encrypted]"};
  return {vault.attributes->name.value_or("[Malformed]"), vault.attributes->desc.value_or("")};
}

}  // namespace

tev::Result<VaultOverview, Error> VaultOverview::from_internal(const schema::DecryptedVault& vault) {
  const auto& m = vault.metadata;
  TEV_ASSIGN_OR_RETURN(tev_time::Rfc3339Timestamp created_at, utc_timestamp(m.created_at));
  TEV_ASSIGN_OR_RETURN(tev_time::Rfc3339Timestamp updated_at, utc_timestamp(m.updated_at));
  auto [title, description] = title_and_description(vault);
  return VaultOverview{m.id,
                       std::move(title),
                       std::move(description),
                       host_vault_type(m.vault_type),
                       m.active_item_count,
                       m.content_version,
                       m.attr_version,
                       created_at,
                       updated_at};
}

tev::Result<Vault, Error> Vault::from_internal(const schema::DecryptedVault& vault) {
  const auto& m = vault.metadata;
  TEV_ASSIGN_OR_RETURN(std::optional<std::vector<VaultAccess>> access, VaultAccess::from_records(vault.access));
  auto [title, description] = title_and_description(vault);
  return Vault{m.id.to_string(),         std::move(title),  std::move(description), host_vault_type(m.vault_type),
               m.active_item_count,      m.content_version, m.attr_version,         std::move(access)};
}

}  // namespace tev_sdk_core::model::vault

#include "vq/tev-vq-types/vault_metadata.h"

#include "vq/tev-vq-types/record_values.h"

namespace tev_vq_types::vault::metadata {

tev::Result<CombinedAccess, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<CombinedAccess>) {
  CombinedAccess c;
  TEV_TRY(tev_json::read_record(
      d, tev_json::Record{"CombinedAccess"}, tev_json::field("vaultUuid", c.vault_uuid),
      tev_json::field("accessorType", c.accessor_type), tev_json::field("accessorUuid", c.accessor_uuid),
      tev_json::field("accessVersion", c.access_version), tev_json::field("acl", c.acl),
      tev_json::field("leaseTimeout", c.lease_timeout), tev_json::field("vaultKeySN", c.vault_key_sn),
      tev_json::field("encVaultKey", c.enc_vault_key), tev_json::field("encryptedBy", c.encrypted_by)));
  return c;
}

tev::Result<VaultAccessorPreviews, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                              tev_json::Tag<VaultAccessorPreviews>) {
  VaultAccessorPreviews p;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"VaultAccessorPreviews"}, tev_json::field("groups", p.groups),
                                tev_json::field("users", p.users),
                                tev_json::field_or_default("serviceAccounts", p.service_accounts)));
  return p;
}

tev::Result<VaultMetadataResponse, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                              tev_json::Tag<VaultMetadataResponse>) {
  VaultMetadataResponse v;
  TEV_TRY(tev_json::read_record(
      d, tev_json::Record{"VaultMetadataResponse"}, tev_json::field("uuid", v.uuid), tev_json::field("type", v.type),
      tev_json::field("createdAt", v.created_at, read_timestamp),
      tev_json::field("updatedAt", v.updated_at, read_timestamp), tev_json::field("attrVersion", v.attr_version),
      tev_json::field("contentVersion", v.content_version), tev_json::field("encAttrs", v.enc_attrs),
      tev_json::field("activeItemCount", v.active_item_count),
      tev_json::field_or_default("accessorsVersion", v.accessors_version),
      tev_json::field("clientAccess", v.client_access), tev_json::field("combinedAccess", v.combined_access),
      tev_json::field("accessorsPreviews", v.accessors_previews), tev_json::field("access", v.access)));
  return v;
}

}  // namespace tev_vq_types::vault::metadata

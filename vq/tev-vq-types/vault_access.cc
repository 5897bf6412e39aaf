#include "vq/tev-vq-types/vault_access.h"

namespace tev_vq_types::vault {

namespace {
constexpr std::string_view kAccessorTypes[] = {"group", "user"};
}  // namespace

std::string_view spelling(AccessorType type) { return kAccessorTypes[static_cast<std::size_t>(type)]; }

tev::Result<AccessorType, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<AccessorType>) {
  TEV_ASSIGN_OR_RETURN(std::size_t index, tev_json::read_variant_identifier(d, {"AccessorType", kAccessorTypes}));
  return static_cast<AccessorType>(index);
}

void write_json(tev_json::Writer& w, AccessorType type) { w.string(spelling(type)); }

}  // namespace tev_vq_types::vault

namespace tev_vq_types::vault::access {

tev::Result<VaultAccessRecord, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                          tev_json::Tag<VaultAccessRecord>) {
  VaultAccessRecord r;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"VaultAccessRecord", false, false},
                                tev_json::field("vaultUuid", r.vault_uuid),
                                tev_json::field("accessorType", r.accessor_type),
                                tev_json::field("accessorUuid", r.accessor_uuid), tev_json::field("acl", r.acl),
                                tev_json::field("leaseTimeout", r.lease_timeout),
                                tev_json::field("vaultKeySN", r.vault_key_sn),
                                tev_json::field("encryptedBy", r.encrypted_by),
                                tev_json::field("encVaultKey", r.enc_vault_key)));
  return r;
}

void write_json(tev_json::Writer& w, const VaultAccessRecord& record) {
  w.begin_object();
  w.field("vaultUuid", record.vault_uuid);
  w.field("accessorType", record.accessor_type);
  w.field("accessorUuid", record.accessor_uuid);
  w.field("acl", record.acl);
  w.field("leaseTimeout", record.lease_timeout);
  w.field("vaultKeySN", record.vault_key_sn);
  w.field("encryptedBy", record.encrypted_by);
  w.field("encVaultKey", record.enc_vault_key);
  w.end_object();
}

}  // namespace tev_vq_types::vault::access

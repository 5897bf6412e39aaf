#include "model/tev-manage-vault/vault_access_record.h"

#include <utility>

#include "crypto/tev-crypto-rsa/rsa_keys.h"

namespace tev_manage_vault {

std::string_view name(CreateVaultAccessRecordError error) {
  switch (error) {
    case CreateVaultAccessRecordError::UnusablePublicKey:
      return "UnusablePublicKey";
    case CreateVaultAccessRecordError::EncryptionFailed:
      return "EncryptionFailed";
  }
  return "EncryptionFailed";
}

tev::Result<tev_vq_types::vault::access::VaultAccessRecord, CreateVaultAccessRecordError> create_vault_access_record(
    const tev_uuid::Uuid<tev_uuid::Accessor>& accessor, const tev_uuid::Uuid<tev_uuid::Vault>& vault,
    const tev_jose_keys::rsa::JwkRsaPublicKey& public_key, const VaultKeyJwk& vault_key, std::uint64_t acl,
    tev_vq_types::vault::AccessorType type) {
  auto key = tev_crypto_rsa::RsaPublicKey::try_from(public_key);
  if (!key.has_value()) return tev::Err(CreateVaultAccessRecordError::UnusablePublicKey);
  auto wrapped = key.value().encrypt(vault_key.json);
  if (!wrapped.has_value()) return tev::Err(CreateVaultAccessRecordError::EncryptionFailed);

  tev_vq_types::vault::access::VaultAccessRecord record;
  record.vault_uuid = vault;
  record.accessor_type = type;
  record.accessor_uuid = accessor;
  record.acl = acl;
  record.lease_timeout = 0;
  record.vault_key_sn = vault_key.sn;
  record.encrypted_by = key.value().key_id();
  record.enc_vault_key = std::move(wrapped).value();
  return record;
}

tev::Result<std::vector<tev_vq_types::vault::access::VaultAccessRecord>, CreateVaultAccessRecordError>
create_vault_access_records(std::span<const NewAccessor> accessors, const tev_uuid::Uuid<tev_uuid::Vault>& vault,
                            const VaultKeyJwk& vault_key) {
  std::vector<tev_vq_types::vault::access::VaultAccessRecord> records;
  records.reserve(accessors.size());
  for (const NewAccessor& accessor : accessors) {
    TEV_ASSIGN_OR_RETURN(auto record, create_vault_access_record(accessor.id, vault, accessor.public_key, vault_key,
                                                                 accessor.acl, accessor.type));
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace tev_manage_vault

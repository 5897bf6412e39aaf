// Access to an existing vault for new accessors: the vault key wrapped with
// each accessor's RSA public key, one access record each.
#ifndef TEV_MODEL_TEV_MANAGE_VAULT_VAULT_ACCESS_RECORD_H_
#define TEV_MODEL_TEV_MANAGE_VAULT_VAULT_ACCESS_RECORD_H_

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "crypto/tev-jose-keys/jwk_rsa.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-log/loggable.h"
#include "foundation/tev-uuid/uuid.h"
#include "vq/tev-vq-types/vault_access.h"

namespace tev_manage_vault {

// The vault key as its symmetric JWK text, and the key's serial number.
// Borrowed: the caller owns (and wipes) the text.
struct VaultKeyJwk {
  std::span<const std::uint8_t> json;
  std::uint32_t sn = 0;
};

enum class CreateVaultAccessRecordError : std::uint8_t {
  UnusablePublicKey,  // not an RSA-OAEP or RSA-OAEP-256 public key, or not an RSA key at all
  EncryptionFailed,
};

// The variant's name.
std::string_view name(CreateVaultAccessRecordError error);
inline tev_log::FmtResult log_format(tev_log::Formatter& f, CreateVaultAccessRecordError error) {
  return f.write_str(name(error));
}

// One record: the vault key encrypted with `public_key` (OAEP with the hash
// its "alg" names), encryptedBy the public key's kid, leaseTimeout 0,
// vaultKeySN the key's serial number.
[[nodiscard]] tev::Result<tev_vq_types::vault::access::VaultAccessRecord, CreateVaultAccessRecordError>
create_vault_access_record(const tev_uuid::Uuid<tev_uuid::Accessor>& accessor,
                           const tev_uuid::Uuid<tev_uuid::Vault>& vault,
                           const tev_jose_keys::rsa::JwkRsaPublicKey& public_key, const VaultKeyJwk& vault_key,
                           std::uint64_t acl, tev_vq_types::vault::AccessorType type);

// One accessor that gains access to the vault.
struct NewAccessor {
  tev_jose_keys::rsa::JwkRsaPublicKey public_key;
  tev_uuid::Uuid<tev_uuid::Accessor> id;
  std::uint64_t acl = 0;
  tev_vq_types::vault::AccessorType type = tev_vq_types::vault::AccessorType::Group;
};

// The records of all accessors in their order, or the first failure (no
// partial list).
[[nodiscard]] tev::Result<std::vector<tev_vq_types::vault::access::VaultAccessRecord>, CreateVaultAccessRecordError>
create_vault_access_records(std::span<const NewAccessor> accessors, const tev_uuid::Uuid<tev_uuid::Vault>& vault,
                            const VaultKeyJwk& vault_key);

}  // namespace tev_manage_vault

#endif  // TEV_MODEL_TEV_MANAGE_VAULT_VAULT_ACCESS_RECORD_H_

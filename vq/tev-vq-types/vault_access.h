// One accessor's access to one vault, as the server sends it in vault and
// group records and accepts it in vault creation and access updates.
#ifndef TEV_VQ_TEV_VQ_TYPES_VAULT_ACCESS_H_
#define TEV_VQ_TEV_VQ_TYPES_VAULT_ACCESS_H_

#include <cstdint>
#include <string_view>

#include "crypto/tev-crypto-jweb/jweb.h"
#include "crypto/tev-crypto-kid/key_id.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"
#include "foundation/tev-uuid/uuid.h"

namespace tev_vq_types::vault {

// "group" or "user"; no other text reads.
enum class AccessorType : std::uint8_t { Group, User };
std::string_view spelling(AccessorType type);
tev::Result<AccessorType, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<AccessorType>);
void write_json(tev_json::Writer& w, AccessorType type);

}  // namespace tev_vq_types::vault

namespace tev_vq_types::vault::access {

// Read from an object only (unknown members skipped); written with exactly
// its eight keys in this order.
struct VaultAccessRecord {
  tev_uuid::Uuid<tev_uuid::Vault> vault_uuid;            // "vaultUuid"
  AccessorType accessor_type = AccessorType::User;       // "accessorType"
  tev_uuid::Uuid<tev_uuid::Accessor> accessor_uuid;      // "accessorUuid"
  std::uint64_t acl = 0;                                 // "acl": the accessor's rights, a bit set
  std::uint32_t lease_timeout = 0;                       // "leaseTimeout": carried, not interpreted
  std::uint32_t vault_key_sn = 0;                        // "vaultKeySN"
  tev_crypto_kid::KeyId encrypted_by = tev_crypto_kid::KeyId::from_cow("");  // "encryptedBy"
  tev_crypto_jweb::JweB enc_vault_key;                   // "encVaultKey"

  friend bool operator==(const VaultAccessRecord&, const VaultAccessRecord&) = default;
};

tev::Result<VaultAccessRecord, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                          tev_json::Tag<VaultAccessRecord>);
void write_json(tev_json::Writer& w, const VaultAccessRecord& record);

}  // namespace tev_vq_types::vault::access

#endif  // TEV_VQ_TEV_VQ_TYPES_VAULT_ACCESS_H_

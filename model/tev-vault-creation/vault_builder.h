// A new vault under construction: a fresh vault key and id, the vault key
// wrapped for each accessor, and the attributes sealed with the vault key into
// the body of the server's vault-creation call.
//
//   TEV_ASSIGN_OR_RETURN(VaultBuilder b, VaultBuilder::create(VaultType::UserCreated));
//   TEV_ASSIGN_OR_RETURN(b, std::move(b).grant_access(user_key, acl, false, user_id, keyset_kid));
//   TEV_ASSIGN_OR_RETURN(b, std::move(b).grant_access_for_groups(groups));
//   TEV_ASSIGN_OR_RETURN(VaultCreationRequest request, std::move(b).complete());
//
// Every step takes the builder and gives it back or fails; on failure the
// builder is gone, and with it the vault key (wiped).
#ifndef TEV_MODEL_TEV_VAULT_CREATION_VAULT_BUILDER_H_
#define TEV_MODEL_TEV_VAULT_CREATION_VAULT_BUILDER_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "crypto/tev-crypto-item-keys/item_keys.h"
#include "crypto/tev-crypto-kid/key_id.h"
#include "crypto/tev-crypto-rsa/rsa_keys.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-uuid/uuid.h"
#include "model/tev-vault-creation/vault_creation_error.h"
#include "vq/tev-vq-schema/vault_type.h"
#include "vq/tev-vq-types/group.h"
#include "vq/tev-vq-types/vault_access.h"
#include "vq/tev-vq-types/vault_creation.h"

namespace tev_vault_creation {

// A group and the public key its members' keysets decrypt with.
using GroupWithKey = std::pair<tev_vq_types::group::GroupRecord, tev_crypto_rsa::RsaPublicKey>;

// The acl of a vault's creator: the 31 low bits set.
inline constexpr std::uint64_t kCreatorAcl = 2147483647;

class VaultBuilder {
 public:
  // A fresh vault key and a fresh short vault id; named "New Vault".
  [[nodiscard]] static tev::Result<VaultBuilder, Error> create(tev_vq_schema::vault::VaultType type);

  VaultBuilder(VaultBuilder&&) noexcept = default;
  VaultBuilder& operator=(VaultBuilder&&) noexcept = default;

  VaultBuilder name(std::string name) &&;
  VaultBuilder description(std::string description) &&;
  VaultBuilder avatar(std::string avatar) &&;

  // Appends the access record of one accessor: the vault key's JWK text
  // encrypted with `public_key`, leaseTimeout 0, vaultKeySN 1.
  [[nodiscard]] tev::Result<VaultBuilder, Error> grant_access(const tev_crypto_rsa::RsaPublicKey& public_key,
                                                              std::uint64_t acl, bool is_group,
                                                              tev_uuid::Uuid<tev_uuid::Accessor> accessor,
                                                              tev_crypto_kid::KeyId encrypted_by) &&;

  // grant_access for each group in order: owners, administrators and external
  // account managers with acl 2, recovery groups with acl 1; other groups are
  // passed over with a warning. The first failure ends it.
  [[nodiscard]] tev::Result<VaultBuilder, Error> grant_access_for_groups(std::span<const GroupWithKey> groups) &&;

  // The creation body, once at least two accessors were granted.
  [[nodiscard]] tev::Result<tev_vq_types::vault::VaultCreationRequest, Error> complete() &&;

  const tev_uuid::Uuid<tev_uuid::Vault>& vault_id() const { return vault_id_; }

 private:
  VaultBuilder(tev_crypto_item_keys::VaultKey key, tev_uuid::Uuid<tev_uuid::Vault> id,
               tev_vq_schema::vault::VaultType type)
      : vault_key_(std::move(key)), vault_id_(std::move(id)), type_(type) {}

  tev_crypto_item_keys::VaultKey vault_key_;
  tev_uuid::Uuid<tev_uuid::Vault> vault_id_;
  tev_vq_schema::vault::VaultType type_;
  std::string name_ = "New Vault";
  std::optional<std::string> description_;
  std::optional<std::string> avatar_;
  std::optional<std::string> color_;  // no step sets it
  std::vector<tev_vq_types::vault::access::VaultAccessRecord> accesses_;
};

}  // namespace tev_vault_creation

#endif  // TEV_MODEL_TEV_VAULT_CREATION_VAULT_BUILDER_H_

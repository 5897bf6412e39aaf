// The server's group records: the full group record, a member's
// membership, the group preview of vault accessor lists, the group's
// recovery keyset, and the type, state and role codes.
#ifndef TEV_VQ_TEV_VQ_TYPES_GROUP_H_
#define TEV_VQ_TEV_VQ_TYPES_GROUP_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/tev-crypto-jweb/jweb.h"
#include "crypto/tev-crypto-kid/key_id.h"
#include "crypto/tev-jose-keys/jwk_rsa.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-log/formatter.h"
#include "foundation/tev-time/rfc3339.h"
#include "foundation/tev-uuid/uuid.h"
#include "vq/tev-vq-types/vault_access.h"

namespace tev_vq_types::group {

// "O", "A", "R", "E", "M", "U"; every other text is Unsupported.
enum class GroupType : std::uint8_t {
  Owners,
  Administrators,
  Recovery,
  ExternalAccountManagers,
  TeamMembers,
  UserDefined,
  Unsupported,
};
// "A", "D".
enum class GroupState : std::uint8_t { Active, Deleted, Unsupported };
// "R", "A".
enum class GroupRole : std::uint8_t { R, A, Unsupported };

tev::Result<GroupType, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<GroupType>);
tev::Result<GroupState, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<GroupState>);
tev::Result<GroupRole, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<GroupRole>);
// The variant's name ("ExternalAccountManagers").
tev_log::FmtResult log_format(tev_log::Formatter& f, GroupType type);

struct GroupMembership {
  tev_uuid::Uuid<tev_uuid::Group> group_uuid;
  tev_uuid::Uuid<tev_uuid::User> member_uuid;
  tev_time::Rfc3339Timestamp created_at;
  tev_time::Rfc3339Timestamp updated_at;
  std::uint8_t version = 0;
  GroupState state = GroupState::Unsupported;
  GroupRole role = GroupRole::Unsupported;
};

struct GroupPreview {
  tev_uuid::Uuid<tev_uuid::Group> uuid;
  GroupState state = GroupState::Unsupported;
  GroupType type = GroupType::Unsupported;
  std::string name;
  std::string description;
  std::string avatar;
  std::uint64_t acl = 0;
};

// The key components of "pubKey" are wiped with the record.
struct RecoveryKeyset {
  tev_crypto_kid::KeysetUuid uuid;
  tev_crypto_kid::KeyId encrypted_by = tev_crypto_kid::KeyId::from_cow("");
  std::uint64_t sn = 0;
  tev_crypto_jweb::JweB enc_sym_key;
  tev_crypto_jweb::JweB enc_pri_key;
  tev_jose_keys::rsa::JwkRsaPublicKey pub_key;
};

// "description" is also read from "desc". In the array form all fifteen
// values are required (null gives none for the optional ones).
struct GroupRecord {
  tev_uuid::Uuid<tev_uuid::Group> uuid;
  GroupType type = GroupType::Unsupported;
  std::string name;
  std::string description;
  std::optional<std::string> avatar;
  tev_time::Rfc3339Timestamp created_at;
  tev_time::Rfc3339Timestamp updated_at;
  tev_crypto_kid::KeysetUuid active_keyset_uuid;
  std::uint32_t attr_version = 0;
  GroupState state = GroupState::Unsupported;
  std::uint64_t permissions = 0;  // carried unchanged
  std::optional<GroupMembership> user_membership;
  std::optional<RecoveryKeyset> recovery_keyset;
  std::optional<tev_jose_keys::rsa::JwkRsaPublicKey> pub_key;
  std::optional<std::vector<vault::access::VaultAccessRecord>> vault_access;
};

tev::Result<GroupMembership, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<GroupMembership>);
tev::Result<GroupPreview, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<GroupPreview>);
tev::Result<RecoveryKeyset, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<RecoveryKeyset>);
tev::Result<GroupRecord, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<GroupRecord>);

}  // namespace tev_vq_types::group

#endif  // TEV_VQ_TEV_VQ_TYPES_GROUP_H_

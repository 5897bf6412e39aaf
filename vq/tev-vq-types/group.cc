#include "vq/tev-vq-types/group.h"

#include "vq/tev-vq-schema/code.h"
#include "vq/tev-vq-types/record_values.h"

namespace tev_vq_types::group {

namespace {
constexpr std::string_view kTypeCodes[] = {"O", "A", "R", "E", "M", "U"};
constexpr std::string_view kTypeNames[] = {"Owners",      "Administrators", "Recovery",   "ExternalAccountManagers",
                                           "TeamMembers", "UserDefined",    "Unsupported"};
constexpr std::string_view kStateCodes[] = {"A", "D"};
constexpr std::string_view kRoleCodes[] = {"R", "A"};
}  // namespace

tev::Result<GroupType, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<GroupType>) {
  return tev_vq_schema::read_code<GroupType>(d, "GroupType", kTypeCodes);
}
tev::Result<GroupState, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<GroupState>) {
  return tev_vq_schema::read_code<GroupState>(d, "GroupState", kStateCodes);
}
tev::Result<GroupRole, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<GroupRole>) {
  return tev_vq_schema::read_code<GroupRole>(d, "GroupRole", kRoleCodes);
}

tev_log::FmtResult log_format(tev_log::Formatter& f, GroupType type) {
  return f.write_str(kTypeNames[static_cast<std::size_t>(type)]);
}

tev::Result<GroupMembership, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<GroupMembership>) {
  GroupMembership m;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"GroupMembership"}, tev_json::field("groupUuid", m.group_uuid),
                                tev_json::field("memberUuid", m.member_uuid),
                                tev_json::field("createdAt", m.created_at, read_timestamp),
                                tev_json::field("updatedAt", m.updated_at, read_timestamp),
                                tev_json::field("version", m.version), tev_json::field("state", m.state),
                                tev_json::field("role", m.role)));
  return m;
}

tev::Result<GroupPreview, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<GroupPreview>) {
  GroupPreview p;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"GroupPreview"}, tev_json::field("uuid", p.uuid),
                                tev_json::field("state", p.state), tev_json::field("type", p.type),
                                tev_json::field("name", p.name), tev_json::field("description", p.description),
                                tev_json::field("avatar", p.avatar), tev_json::field("acl", p.acl)));
  return p;
}

tev::Result<RecoveryKeyset, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<RecoveryKeyset>) {
  RecoveryKeyset k;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"RecoveryKeyset"}, tev_json::field("uuid", k.uuid),
                                tev_json::field("encryptedBy", k.encrypted_by), tev_json::field("sn", k.sn),
                                tev_json::field("encSymKey", k.enc_sym_key),
                                tev_json::field("encPriKey", k.enc_pri_key), tev_json::field("pubKey", k.pub_key)));
  return k;
}

tev::Result<GroupRecord, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<GroupRecord>) {
  GroupRecord g;
  TEV_TRY(tev_json::read_record(
      d, tev_json::Record{"GroupRecord"}, tev_json::field("uuid", g.uuid), tev_json::field("type", g.type),
      tev_json::field("name", g.name), tev_json::field("description", g.description).also("desc"),
      tev_json::field("avatar", g.avatar), tev_json::field("createdAt", g.created_at, read_timestamp),
      tev_json::field("updatedAt", g.updated_at, read_timestamp),
      tev_json::field("activeKeysetUuid", g.active_keyset_uuid), tev_json::field("attrVersion", g.attr_version),
      tev_json::field("state", g.state), tev_json::field("permissions", g.permissions),
      tev_json::field("userMembership", g.user_membership), tev_json::field("recoveryKeyset", g.recovery_keyset),
      tev_json::field("pubKey", g.pub_key), tev_json::field("vaultAccess", g.vault_access)));
  return g;
}

}  // namespace tev_vq_types::group

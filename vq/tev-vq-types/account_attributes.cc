#include "vq/tev-vq-types/account_attributes.h"

#include <utility>

#include "vq/tev-vq-types/record_values.h"

namespace tev_vq_types::billing {

tev::Result<BillingTier, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<BillingTier>) {
  BillingTier t;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"BillingTier"}, tev_json::field_or_default("name", t.name),
                                tev_json::field("guestsIncluded", t.guests_included),
                                tev_json::field("membersIncluded", t.members_included),
                                tev_json::field("features", t.features)));
  return t;
}

}  // namespace tev_vq_types::billing

namespace tev_vq_types::account::attributes {

tev::Result<Me, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<Me>) {
  Me me;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"Me"}, tev_json::field("uuid", me.uuid),
                                tev_json::field("email", me.email), tev_json::field("name", me.name),
                                tev_json::field("state", me.state), tev_json::field("attrVersion", me.attr_version),
                                tev_json::field("avatar", me.avatar),
                                tev_json::field("createdAt", me.created_at, read_timestamp),
                                tev_json::field("preferences", me.preferences), tev_json::field("type", me.type)));
  return me;
}

tev::Result<TeamMemberPolicies, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                           tev_json::Tag<TeamMemberPolicies>) {
  TeamMemberPolicies p;
  TEV_TRY(tev_json::read_record(
      d, tev_json::Record{"TeamMemberPolicies"}, tev_json::field_or_default("blockFileStorage", p.block_file_storage),
      tev_json::field_or_default("blockPasskeyAuthenticator", p.block_passkey_authenticator),
      tev_json::field_or_default("allowedVigilorDomains", p.allowed_vigilor_domains, read_comma_separated),
      tev_json::field_or_default("telemetryOptOut", p.telemetry_opt_out)));
  return p;
}

tev::Result<Settings, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<Settings>) {
  Settings s;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"Settings"},
                                tev_json::field_or_default("teamMemberPolicies", s.team_member_policies)));
  return s;
}

tev::Result<AccountAttributesResponse, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                                  tev_json::Tag<AccountAttributesResponse>) {
  tev_uuid::Uuid<tev_uuid::Account> uuid;
  std::string avatar;
  std::string name;
  tev_vq_schema::account::AccountState state{};
  tev_vq_schema::account::AccountType type{};
  std::int64_t attr_version = 0;
  std::optional<tev_url::Url> base_attachment_url;
  std::optional<tev_url::Url> base_avatar_url;
  tev_time::Rfc3339Timestamp created_at;
  Me me;
  Settings settings;
  std::optional<std::vector<group::GroupRecord>> groups;
  billing::BillingTier tier;
  TEV_TRY(tev_json::read_record(
      d, tev_json::Record{"AccountAttributesResponse"}, tev_json::field("uuid", uuid),
      tev_json::field("avatar", avatar), tev_json::field("name", name), tev_json::field("state", state),
      tev_json::field("type", type), tev_json::field("attrVersion", attr_version),
      tev_json::required_field("baseAttachmentURL", base_attachment_url, read_absolute_url),
      tev_json::required_field("baseAvatarURL", base_avatar_url, read_absolute_url),
      tev_json::field("createdAt", created_at, read_timestamp), tev_json::field("me", me),
      tev_json::field_or_default("settings", settings), tev_json::field("groups", groups),
      tev_json::field_or_default("tier", tier)));
  return AccountAttributesResponse{std::move(uuid),       std::move(avatar),         std::move(name),
                                   state,                 type,                      attr_version,
                                   std::move(*base_attachment_url), std::move(*base_avatar_url), created_at,
                                   std::move(me),         std::move(settings),       std::move(groups),
                                   std::move(tier)};
}

}  // namespace tev_vq_types::account::attributes

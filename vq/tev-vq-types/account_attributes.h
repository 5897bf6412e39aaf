// The account attributes reply: the account, the signed-in user, the
// account settings, its groups and its billing tier.
#ifndef TEV_VQ_TEV_VQ_TYPES_ACCOUNT_ATTRIBUTES_H_
#define TEV_VQ_TEV_VQ_TYPES_ACCOUNT_ATTRIBUTES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/tev-base/result.h"
#include "foundation/tev-email-address/user_email.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-time/rfc3339.h"
#include "foundation/tev-url/url.h"
#include "foundation/tev-uuid/uuid.h"
#include "vq/tev-vq-schema/account.h"
#include "vq/tev-vq-schema/user.h"
#include "vq/tev-vq-types/billing.h"
#include "vq/tev-vq-types/group.h"

namespace tev_vq_types::account::attributes {

// The signed-in user; every key required.
struct Me {
  tev_uuid::Uuid<tev_uuid::User> uuid;
  tev_email_address::UserEmail email;  // trimmed, NFKD, lower-cased
  std::string name;
  tev_vq_schema::user::UserState state = tev_vq_schema::user::UserState::Unsupported;
  std::int64_t attr_version = 0;
  std::string avatar;
  tev_time::Rfc3339Timestamp created_at;
  std::uint64_t preferences = 0;
  tev_vq_schema::user::UserType type = tev_vq_schema::user::UserType::Unsupported;
};

// Every key may be absent (false, no domains).
struct TeamMemberPolicies {
  bool block_file_storage = false;
  bool block_passkey_authenticator = false;
  std::vector<std::string> allowed_vigilor_domains;  // one string on the wire, split at ","
  bool telemetry_opt_out = false;
};

struct Settings {
  TeamMemberPolicies team_member_policies;
};

// "settings" and "tier" take their defaults when absent (null fails);
// "groups" may be absent or null, but is required in the array form.
struct AccountAttributesResponse {
  tev_uuid::Uuid<tev_uuid::Account> uuid;
  std::string avatar;
  std::string name;
  tev_vq_schema::account::AccountState state = tev_vq_schema::account::AccountState::Unsupported;
  tev_vq_schema::account::AccountType type = tev_vq_schema::account::AccountType::Unsupported;
  std::int64_t attr_version = 0;
  tev_url::Url base_attachment_url;
  tev_url::Url base_avatar_url;
  tev_time::Rfc3339Timestamp created_at;
  Me me;
  Settings settings;
  std::optional<std::vector<group::GroupRecord>> groups;
  billing::BillingTier tier;
};

tev::Result<Me, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<Me>);
tev::Result<TeamMemberPolicies, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                           tev_json::Tag<TeamMemberPolicies>);
tev::Result<Settings, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<Settings>);
tev::Result<AccountAttributesResponse, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                                  tev_json::Tag<AccountAttributesResponse>);

}  // namespace tev_vq_types::account::attributes

#endif  // TEV_VQ_TEV_VQ_TYPES_ACCOUNT_ATTRIBUTES_H_

// A user who has access to a vault, as the vault accessor previews list it.
#ifndef TEV_VQ_TEV_VQ_TYPES_USER_H_
#define TEV_VQ_TEV_VQ_TYPES_USER_H_

#include <cstdint>
#include <string>

#include "foundation/tev-base/result.h"
#include "foundation/tev-email-address/user_email.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-uuid/uuid.h"
#include "vq/tev-vq-schema/user.h"

namespace tev_vq_types::user {

struct UserPreview {
  tev_uuid::Uuid<tev_uuid::User> uuid;
  tev_vq_schema::user::UserState state = tev_vq_schema::user::UserState::Unsupported;
  tev_vq_schema::user::UserType type = tev_vq_schema::user::UserType::Unsupported;
  std::string name;
  std::string initials;
  tev_email_address::UserEmail email;  // trimmed, NFKD, lower-cased
  std::string avatar;
  std::uint64_t acl = 0;
};

tev::Result<UserPreview, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<UserPreview>);

}  // namespace tev_vq_types::user

#endif  // TEV_VQ_TEV_VQ_TYPES_USER_H_

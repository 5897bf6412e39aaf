#include "vq/tev-vq-types/user.h"

namespace tev_vq_types::user {

tev::Result<UserPreview, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<UserPreview>) {
  UserPreview u;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"UserPreview"}, tev_json::field("uuid", u.uuid),
                                tev_json::field("state", u.state), tev_json::field("type", u.type),
                                tev_json::field("name", u.name), tev_json::field("initials", u.initials),
                                tev_json::field("email", u.email), tev_json::field("avatar", u.avatar),
                                tev_json::field("acl", u.acl)));
  return u;
}

}  // namespace tev_vq_types::user

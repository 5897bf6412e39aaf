// Records of the group routes: the public keys of groups.
#ifndef TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_GROUP_H_
#define TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_GROUP_H_

#include <map>
#include <optional>
#include <vector>

#include "crypto/tev-jose-keys/jwk_rsa.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-uuid/uuid.h"

namespace tev_sdk_vq_client::routes::group {

// One element of the group public-keys reply. "pubKey" may be absent or
// null in the object form; the array form needs both values.
struct GroupPubKey {
  tev_uuid::Uuid<tev_uuid::Group> uuid;
  std::optional<tev_jose_keys::rsa::JwkRsaPublicKey> pub_key;
};

tev::Result<GroupPubKey, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<GroupPubKey>);

// The keys by group, walking the reply in order: a record without a key adds
// nothing, a later key of the same group replaces the earlier one.
std::map<tev_uuid::Uuid<tev_uuid::Group>, tev_jose_keys::rsa::JwkRsaPublicKey> pubkeys_by_group(
    std::vector<GroupPubKey> records);

}  // namespace tev_sdk_vq_client::routes::group

#endif  // TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_GROUP_H_

/*
 * Reads group public-key records and gathers them into a map by group.
 */
#include "sdk/tev-sdk-vq-client/routes/group.h"

namespace tev_sdk_vq_client::routes::group {

tev::Result<GroupPubKey, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<GroupPubKey>) {
  GroupPubKey k;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"GroupPubKey"}, tev_json::field("uuid", k.uuid),
                                tev_json::field("pubKey", k.pub_key)));
  return k;
}

std::map<tev_uuid::Uuid<tev_uuid::Group>, tev_jose_keys::rsa::JwkRsaPublicKey> pubkeys_by_group(
    std::vector<GroupPubKey> records) {
  std::map<tev_uuid::Uuid<tev_uuid::Group>, tev_jose_keys::rsa::JwkRsaPublicKey> keys;
  for (GroupPubKey& record : records) {
    // Skipping leaves the map alone: if a group appears first with a key and then without one, the
    // first key stays.
    if (!record.pub_key.has_value()) continue;
    // The records were taken by value, so their parts can be moved out.
    keys.insert_or_assign(std::move(record.uuid), std::move(*record.pub_key));
  }
  return keys;
}

}  // namespace tev_sdk_vq_client::routes::group

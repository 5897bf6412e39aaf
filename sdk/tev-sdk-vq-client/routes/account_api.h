// The account's own routes: its keysets, the public keys of groups, and the
// account's attributes with "me".
//
//   get_account_keysets           GET api/v2/account/keysets
//   get_group_pubkeys(groups)     GET api/v1/group/pubkeys?uuids=<ids joined by ",">
//   get_account_attributes        GET api/v3/account?attrs=me
// The public-keys route sends "uuids=" even for no groups.
#ifndef TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_ACCOUNT_API_H_
#define TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_ACCOUNT_API_H_

#include <span>
#include <vector>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-uuid/uuid.h"
#include "sdk/tev-sdk-vq-client/authenticated_client.h"
#include "sdk/tev-sdk-vq-client/routes/group.h"
#include "vq/tev-vq-types/account_attributes.h"
#include "vq/tev-vq-types/keyset.h"

namespace tev_sdk_vq_client::routes {

RequestBuilder get_account_keysets_request();
tev_async::Task<tev::Result<tev_vq_types::keyset::KeysetsResponse, Error>> get_account_keysets(
    const AuthenticatedVqClient& client);

RequestBuilder get_group_pubkeys_request(std::span<const tev_uuid::Uuid<tev_uuid::Group>> group_ids);
tev_async::Task<tev::Result<std::vector<group::GroupPubKey>, Error>> get_group_pubkeys(
    const AuthenticatedVqClient& client, std::span<const tev_uuid::Uuid<tev_uuid::Group>> group_ids);

RequestBuilder get_account_attributes_request();
tev_async::Task<tev::Result<tev_vq_types::account::attributes::AccountAttributesResponse, Error>>
get_account_attributes(const AuthenticatedVqClient& client);

}  // namespace tev_sdk_vq_client::routes

#endif  // TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_ACCOUNT_API_H_

// The item-share routes: the account's sharing policy for an item, the check
// of recipients, and the creation of a share link. A body writer failure is
// Internal "when serializing body: ..." and sends nothing.
//
//   get_item_share_preflight(vault, item)  GET  api/v4/itemshare/preflight/{vault}/{item}
//   validate_recipients(request)           POST api/v4/itemshare/validate-recipients
//   create_item_share(request)             POST api/v4/itemshare
#ifndef TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_ITEM_SHARE_API_H_
#define TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_ITEM_SHARE_API_H_

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-uuid/uuid.h"
#include "sdk/tev-sdk-vq-client/authenticated_client.h"
#include "vq/tev-vq-types/item_share.h"

namespace tev_sdk_vq_client::routes {

RequestBuilder get_item_share_preflight_request(const tev_uuid::Uuid<tev_uuid::Vault>& vault_id,
                                                const tev_uuid::Uuid<tev_uuid::Item>& item_id);
tev_async::Task<tev::Result<tev_vq_types::item_share::ShareItemPreflight, Error>> get_item_share_preflight(
    const AuthenticatedVqClient& client, const tev_uuid::Uuid<tev_uuid::Vault>& vault_id,
    const tev_uuid::Uuid<tev_uuid::Item>& item_id);

tev::Result<RequestBuilder, Error> validate_recipients_request(
    const tev_vq_types::item_share::ValidateRecipientsRequest& body);
tev_async::Task<tev::Result<tev_vq_types::item_share::ValidateRecipientsResponse, Error>> validate_recipients(
    const AuthenticatedVqClient& client, const tev_vq_types::item_share::ValidateRecipientsRequest& body);

tev::Result<RequestBuilder, Error> create_item_share_request(const tev_vq_types::item_share::CreateRequest& body);
tev_async::Task<tev::Result<tev_vq_types::item_share::CreateResponse, Error>> create_item_share(
    const AuthenticatedVqClient& client, const tev_vq_types::item_share::CreateRequest& body);

}  // namespace tev_sdk_vq_client::routes

#endif  // TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_ITEM_SHARE_API_H_

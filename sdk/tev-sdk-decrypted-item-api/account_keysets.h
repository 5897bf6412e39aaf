// The account's keysets: GET api/v2/account/keysets, the reply sealed and
// read into KeysetsResponse.
#ifndef TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_ACCOUNT_KEYSETS_H_
#define TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_ACCOUNT_KEYSETS_H_

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "sdk/tev-sdk-vq-client/authenticated_client.h"
#include "sdk/tev-sdk-vq-client/error.h"
#include "vq/tev-vq-types/keyset.h"

namespace tev_sdk_decrypted_item_api {

tev_async::Task<tev::Result<tev_vq_types::keyset::KeysetsResponse, tev_sdk_vq_client::Error>> get_account_keysets(
    const tev_sdk_vq_client::AuthenticatedVqClient& client);

}  // namespace tev_sdk_decrypted_item_api

#endif  // TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_ACCOUNT_KEYSETS_H_

// The item-sharing operations of a client: ItemsSharesGetAccountPolicy,
// ItemsSharesValidateRecipients and ItemsSharesCreate.
//
// None keeps state between calls: a host asks for the policy of an item,
// checks its recipients against it, and creates the share with both. The
// policy is the host's parameter each time; the server has the last word.
// Item-service failures reach the host by the item-service mapping.
#ifndef TEV_SDK_TEV_SDK_CORE_HANDLERS_SHARES_H_
#define TEV_SDK_TEV_SDK_CORE_HANDLERS_SHARES_H_

#include <string>
#include <vector>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "sdk/tev-sdk-core/client.h"
#include "sdk/tev-sdk-core/error.h"
#include "sdk/tev-sdk-core/model/item.h"
#include "sdk/tev-sdk-core/model/item_share.h"

namespace tev_sdk_core::handlers::shares {

// The account's sharing policy for the item, as the server states it. Both
// ids are checked before the request (vault first); the item itself is not
// read. A server value the policy record cannot express is Internal. The
// client must outlive the task.
tev_async::Task<tev::Result<model::item_share::ItemShareAccountPolicy, Error>> get_account_policy(
    const Client& client, std::string vault_id, std::string item_id);

// The recipients, trimmed and lower-cased, typed as e-mail addresses or
// domains of the kinds the policy allows, repeats dropped, once the server
// accepted all of them. A text that is no allowed recipient fails before
// any request.
tev_async::Task<tev::Result<std::vector<model::item_share::ValidRecipient>, Error>> validate_recipients(
    const Client& client, model::item_share::ItemShareAccountPolicy policy, std::vector<std::string> recipients);

}  // namespace tev_sdk_core::handlers::shares

#endif  // TEV_SDK_TEV_SDK_CORE_HANDLERS_SHARES_H_

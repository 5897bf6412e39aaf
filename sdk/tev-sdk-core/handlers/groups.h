// GroupsGet: one group of the account, read from the server's group route
// (not through the item service), with its vault access when asked for.
//
// A group id without the id form is InvalidConfiguration before anything is
// sent; a failed request is GettingGroup carrying the server client's error.
#ifndef TEV_SDK_TEV_SDK_CORE_HANDLERS_GROUPS_H_
#define TEV_SDK_TEV_SDK_CORE_HANDLERS_GROUPS_H_

#include <string>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "sdk/tev-sdk-core/client.h"
#include "sdk/tev-sdk-core/error.h"
#include "sdk/tev-sdk-core/model/group.h"

namespace tev_sdk_core::handlers::groups {

// The client must outlive the task.
tev_async::Task<tev::Result<model::group::Group, Error>> get(const Client& client, std::string group_id,
                                                             model::group::GroupGetParams params);

}  // namespace tev_sdk_core::handlers::groups

#endif  // TEV_SDK_TEV_SDK_CORE_HANDLERS_GROUPS_H_

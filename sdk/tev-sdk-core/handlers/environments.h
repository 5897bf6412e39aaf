// EnvironmentsGetVariables: the variables of an Environment, one per section
// field of the one item that holds it (none without an item).
//
// An Environment id without the id form is InvalidConfiguration before
// anything is sent; the item service's failures reach the host through
// error_from_item_api.
#ifndef TEV_SDK_TEV_SDK_CORE_HANDLERS_ENVIRONMENTS_H_
#define TEV_SDK_TEV_SDK_CORE_HANDLERS_ENVIRONMENTS_H_

#include <string>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "sdk/tev-sdk-core/client.h"
#include "sdk/tev-sdk-core/error.h"
#include "sdk/tev-sdk-core/model/environment.h"

namespace tev_sdk_core::handlers::environments {

// The client must outlive the task.
tev_async::Task<tev::Result<model_beta::environment::GetVariablesResponse, Error>> get_variables(
    const Client& client, std::string environment_id);

}  // namespace tev_sdk_core::handlers::environments

#endif  // TEV_SDK_TEV_SDK_CORE_HANDLERS_ENVIRONMENTS_H_

/*
 * Looks up the single item behind an Environment id and turns its section fields into the
 * variables of the response, after checking the id and the item service.
 */
#include "sdk/tev-sdk-core/handlers/environments.h"

#include <utility>

#include "sdk/tev-sdk-core/handlers/id_parameter.h"
#include "sdk/tev-sdk-core/item_api_error.h"

namespace tev_sdk_core::handlers::environments {

using model_beta::environment::EnvironmentVariable;
using model_beta::environment::GetVariablesResponse;

tev_async::Task<tev::Result<GetVariablesResponse, Error>> get_variables(const Client& client,
                                                                       std::string environment_id) {
  TEV_CO_ASSIGN_OR_RETURN(tev_uuid::Uuid<tev_uuid::Vault> id, id_parameter<tev_uuid::Vault>(environment_id));
  auto* service = client.item_service();
  if (service == nullptr) co_return tev::Err(Error::internal("the client has no item service"));
  auto item = co_await service->get_environment_item(std::move(id));
  if (!item.has_value()) co_return tev::Err(error_from_item_api(item.error()));
  GetVariablesResponse response;
  // Two layers are unwrapped here: the call succeeded, yet it may have found no item. In that case
  // the response goes out with its variables as default-constructed, not as an error.
  if (item->has_value()) response.variables = EnvironmentVariable::from_section_fields(**item);
  co_return response;
}

}  // namespace tev_sdk_core::handlers::environments

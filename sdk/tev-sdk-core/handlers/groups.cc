/*
 * Reads one group straight from the server client, turning the requested attributes and the id
 * into their wire types first, so that a malformed id ends the call before any request.
 */
#include "sdk/tev-sdk-core/handlers/groups.h"

#include <utility>

#include "sdk/tev-sdk-core/handlers/id_parameter.h"
#include "sdk/tev-sdk-vq-client/routes/reading_api.h"

namespace tev_sdk_core::handlers::groups {

// The id and the parameters are taken by value, so the coroutine owns them across the await; the
// client is only referenced.
tev_async::Task<tev::Result<model::group::Group, Error>> get(const Client& client, std::string group_id,
                                                             model::group::GroupGetParams params) {
  std::vector<tev_sdk_vq_client::routes::GroupAttribute> attributes = params.to_vq_attrs();
  TEV_CO_ASSIGN_OR_RETURN(tev_uuid::Uuid<tev_uuid::Group> id, id_parameter<tev_uuid::Group>(group_id));
  const auto& server = client.vq_client();
  if (server == nullptr) co_return tev::Err(Error::internal("the client has no server client"));
  auto record = co_await tev_sdk_vq_client::routes::get_group(*server, id, std::move(attributes));
  if (!record.has_value()) co_return tev::Err(Error::with_payload(ErrorKind::GettingGroup, record.error()));
  co_return model::group::Group::from_group_record(std::move(record).value());
}

}  // namespace tev_sdk_core::handlers::groups

#include "sdk/tev-sdk-core/invocation/dispatch.h"

#include <utility>
#include <variant>

#include "sdk/tev-sdk-core/client.h"
#include "sdk/tev-sdk-core/handlers/items.h"
#include "sdk/tev-sdk-core/handlers/result_writers.h"
#include "sdk/tev-sdk-core/handlers/secrets.h"
#include "sdk/tev-sdk-core/handlers/unauthenticated.h"

namespace tev_sdk_core::invocations {

tev_async::Task<Outcome> handle_authenticated_invocation(ClientHandle client, AuthenticatedInvocation invocation) {
  // The handler's frame takes the client share and the parameters.
  return std::visit([&client](auto&& parameters) { return handle(std::move(client), std::move(parameters)); },
                    std::move(invocation.operation));
}

tev_async::Task<Outcome> handle_unauthenticated_invocation(UnauthenticatedInvocation invocation) {
  return std::visit([](auto&& parameters) { return handle(std::move(parameters)); }, std::move(invocation.operation));
}

// Each handler's frame owns its client share and its parameters: both are
// released when the task ends, however it ends (a destroyed task included).

tev_async::Task<Outcome> handle(ClientHandle client, operations::SecretsResolve parameters) {
  auto value = co_await handlers::secrets::resolve(*client, std::move(parameters.secret_reference));
  if (!value.has_value()) co_return tev::Err(std::move(value).error());
  co_return handlers::write_json_string(value->view(),
                                        handlers::serialization_failure_text<operations::SecretsResolve>());
}

tev_async::Task<Outcome> handle(ClientHandle client, operations::SecretsResolveAll parameters) {
  auto response = co_await handlers::secrets::resolve_all(*client, std::move(parameters.secret_references));
  if (!response.has_value()) co_return tev::Err(std::move(response).error());
  co_return handlers::write_record(response.value(),
                                   handlers::serialization_failure_text<operations::SecretsResolveAll>());
}

// The item operations (handlers/items.h).

namespace {
// A finished item operation's record as its result text.
template <class Op, class T>
Outcome item_result(tev::Result<T, Error> result) {
  if (!result.has_value()) return tev::Err(std::move(result).error());
  return handlers::write_record(result.value(), handlers::serialization_failure_text<Op>());
}
Outcome empty_result(tev::Result<void, Error> result) {
  if (!result.has_value()) return tev::Err(std::move(result).error());
  return handlers::empty_text();
}
}  // namespace

tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsGet parameters) {
  co_return item_result<operations::ItemsGet>(
      co_await handlers::items::get(*client, std::move(parameters.vault_id), std::move(parameters.item_id)));
}

tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsList parameters) {
  co_return item_result<operations::ItemsList>(
      co_await handlers::items::list(*client, std::move(parameters.vault_id), std::move(parameters.filters)));
}

tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsDelete parameters) {
  co_return empty_result(
      co_await handlers::items::delete_item(*client, std::move(parameters.vault_id), std::move(parameters.item_id)));
}

tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsArchive parameters) {
  co_return empty_result(
      co_await handlers::items::archive(*client, std::move(parameters.vault_id), std::move(parameters.item_id)));
}

tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsGetAll parameters) {
  co_return item_result<operations::ItemsGetAll>(
      co_await handlers::items::get_all(*client, std::move(parameters.vault_id), std::move(parameters.item_ids)));
}

tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsPut parameters) {
  co_return item_result<operations::ItemsPut>(co_await handlers::items::put(*client, std::move(parameters.item)));
}

tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsDeleteAll parameters) {
  co_return item_result<operations::ItemsDeleteAll>(
      co_await handlers::items::delete_all(*client, std::move(parameters.vault_id), std::move(parameters.item_ids)));
}

tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsCreate parameters) {
  co_return item_result<operations::ItemsCreate>(co_await handlers::items::create(*client, std::move(parameters.params)));
}

tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsCreateAll parameters) {
  co_return item_result<operations::ItemsCreateAll>(
      co_await handlers::items::create_all(*client, std::move(parameters.vault_id), std::move(parameters.params)));
}

// Operations whose handler has not been written yet: each answers the
// Internal error naming it. A handler that is written replaces its line here.
#define TEV_HANDLER_NOT_AVAILABLE(Operation)                                               \
  tev_async::Task<Outcome> handle(ClientHandle, operations::Operation) {                   \
    co_return tev::Err(Error::internal("the handler of " #Operation " is not available")); \
  }

TEV_HANDLER_NOT_AVAILABLE(ItemsSharesGetAccountPolicy)
TEV_HANDLER_NOT_AVAILABLE(ItemsSharesValidateRecipients)
TEV_HANDLER_NOT_AVAILABLE(ItemsSharesCreate)
TEV_HANDLER_NOT_AVAILABLE(VaultsList)
TEV_HANDLER_NOT_AVAILABLE(VaultsGetOverview)
TEV_HANDLER_NOT_AVAILABLE(VaultsGet)
TEV_HANDLER_NOT_AVAILABLE(VaultsGrantGroupPermissions)
TEV_HANDLER_NOT_AVAILABLE(VaultsUpdateGroupPermissions)
TEV_HANDLER_NOT_AVAILABLE(VaultsRevokeGroupPermissions)
TEV_HANDLER_NOT_AVAILABLE(GroupsGet)
TEV_HANDLER_NOT_AVAILABLE(VaultsCreate)
TEV_HANDLER_NOT_AVAILABLE(VaultsUpdate)
TEV_HANDLER_NOT_AVAILABLE(VaultsDelete)
TEV_HANDLER_NOT_AVAILABLE(EnvironmentsGetVariables)
#undef TEV_HANDLER_NOT_AVAILABLE

tev_async::Task<Outcome> handle(operations::ValidateSecretReference parameters) {
  co_return handlers::validate_secret_reference(parameters.secret_reference);
}

tev_async::Task<Outcome> handle(operations::GeneratePassword parameters) {
  co_return handlers::generate_password(parameters.recipe);
}

}  // namespace tev_sdk_core::invocations

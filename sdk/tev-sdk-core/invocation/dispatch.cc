#include "sdk/tev-sdk-core/invocation/dispatch.h"

#include <utility>
#include <variant>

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

// Operations whose handler has not been written yet: each answers the
// Internal error naming it. A handler that is written replaces its line here.
#define TEV_HANDLER_NOT_AVAILABLE(Operation)                                               \
  tev_async::Task<Outcome> handle(ClientHandle, operations::Operation) {                   \
    co_return tev::Err(Error::internal("the handler of " #Operation " is not available")); \
  }

TEV_HANDLER_NOT_AVAILABLE(SecretsResolve)
TEV_HANDLER_NOT_AVAILABLE(SecretsResolveAll)
TEV_HANDLER_NOT_AVAILABLE(ItemsGet)
TEV_HANDLER_NOT_AVAILABLE(ItemsGetAll)
TEV_HANDLER_NOT_AVAILABLE(ItemsCreate)
TEV_HANDLER_NOT_AVAILABLE(ItemsCreateAll)
TEV_HANDLER_NOT_AVAILABLE(ItemsPut)
TEV_HANDLER_NOT_AVAILABLE(ItemsDelete)
TEV_HANDLER_NOT_AVAILABLE(ItemsDeleteAll)
TEV_HANDLER_NOT_AVAILABLE(ItemsArchive)
TEV_HANDLER_NOT_AVAILABLE(ItemsList)
TEV_HANDLER_NOT_AVAILABLE(ItemsFilesAttach)
TEV_HANDLER_NOT_AVAILABLE(ItemsFilesRead)
TEV_HANDLER_NOT_AVAILABLE(ItemsFilesDelete)
TEV_HANDLER_NOT_AVAILABLE(ItemsFilesReplaceDocument)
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

// Running a read invocation: every operation has exactly one handler.
//
//   tev_async::Task<Outcome> run =
//       tev_sdk_core::invocations::handle_authenticated_invocation(client, std::move(operation));
//
// The outcome is the operation's result as compact JSON text (the empty text
// for an operation without a result) or one tev_sdk_core::Error. The handlers
// are the overloads of `handle` below, one per operation, selected by the
// operation's type (there is no default branch). A handler takes its own share
// of the client and owns the parameters; the share is released when its task
// ends or is destroyed.
#ifndef TEV_SDK_TEV_SDK_CORE_INVOCATION_DISPATCH_H_
#define TEV_SDK_TEV_SDK_CORE_INVOCATION_DISPATCH_H_

#include <memory>
#include <string>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "sdk/tev-sdk-core/error.h"
#include "sdk/tev-sdk-core/invocation/invocation.h"

namespace tev_sdk_core {

// One signed-in client, shared by every operation running on it; defined
// with client creation.
class Client;

namespace invocations {

// The text is held in wiping memory: results carry secrets.
using Outcome = tev::Result<tev::SecretString, Error>;
using ClientHandle = std::shared_ptr<Client>;

// Runs an operation that needs a client.
tev_async::Task<Outcome> handle_authenticated_invocation(ClientHandle client, AuthenticatedInvocation invocation);
// Runs an operation that needs none.
tev_async::Task<Outcome> handle_unauthenticated_invocation(UnauthenticatedInvocation invocation);

// The handlers.
tev_async::Task<Outcome> handle(ClientHandle client, operations::SecretsResolve parameters);
tev_async::Task<Outcome> handle(ClientHandle client, operations::SecretsResolveAll parameters);
tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsGet parameters);
tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsGetAll parameters);
tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsCreate parameters);
tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsCreateAll parameters);
tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsPut parameters);
tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsDelete parameters);
tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsDeleteAll parameters);
tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsArchive parameters);
tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsList parameters);
tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsFilesAttach parameters);
tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsFilesRead parameters);
tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsFilesDelete parameters);
tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsFilesReplaceDocument parameters);
tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsSharesGetAccountPolicy parameters);
tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsSharesValidateRecipients parameters);
tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsSharesCreate parameters);
tev_async::Task<Outcome> handle(ClientHandle client, operations::VaultsList parameters);
tev_async::Task<Outcome> handle(ClientHandle client, operations::VaultsGetOverview parameters);
tev_async::Task<Outcome> handle(ClientHandle client, operations::VaultsGet parameters);
tev_async::Task<Outcome> handle(ClientHandle client, operations::VaultsGrantGroupPermissions parameters);
tev_async::Task<Outcome> handle(ClientHandle client, operations::VaultsUpdateGroupPermissions parameters);
tev_async::Task<Outcome> handle(ClientHandle client, operations::VaultsRevokeGroupPermissions parameters);
tev_async::Task<Outcome> handle(ClientHandle client, operations::GroupsGet parameters);
tev_async::Task<Outcome> handle(ClientHandle client, operations::VaultsCreate parameters);
tev_async::Task<Outcome> handle(ClientHandle client, operations::VaultsUpdate parameters);
tev_async::Task<Outcome> handle(ClientHandle client, operations::VaultsDelete parameters);
tev_async::Task<Outcome> handle(ClientHandle client, operations::EnvironmentsGetVariables parameters);
tev_async::Task<Outcome> handle(operations::ValidateSecretReference parameters);
tev_async::Task<Outcome> handle(operations::GeneratePassword parameters);

}  // namespace invocations
}  // namespace tev_sdk_core

#endif  // TEV_SDK_TEV_SDK_CORE_INVOCATION_DISPATCH_H_

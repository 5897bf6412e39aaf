/*
 * Turns a decoded invocation into a task that yields the operation's result text or an Error. The
 * two entry functions visit the operation variant, and overload resolution picks the `handle`
 * overload for the alternative it holds. That overload typically awaits a function under
 * `handlers`, passes a failure on unchanged, and otherwise writes the value as JSON text or
 * answers the empty text. The tasks have only the Client in common, each through its own counted
 * share. The overloads for the file operations are defined in dispatch_files.cc and reached
 * through the declarations in dispatch.h.
 */
#include "sdk/tev-sdk-core/invocation/dispatch.h"

#include <utility>
#include <variant>

#include "sdk/tev-sdk-core/client.h"
#include "sdk/tev-sdk-core/handlers/group_permissions.h"
#include "sdk/tev-sdk-core/handlers/items.h"
#include "sdk/tev-sdk-core/handlers/result_writers.h"
#include "sdk/tev-sdk-core/handlers/secrets.h"
#include "sdk/tev-sdk-core/handlers/shares.h"
#include "sdk/tev-sdk-core/handlers/unauthenticated.h"
#include "sdk/tev-sdk-core/handlers/environments.h"
#include "sdk/tev-sdk-core/handlers/groups.h"
#include "sdk/tev-sdk-core/handlers/vaults.h"

namespace tev_sdk_core::invocations {

// Not a coroutine itself: it returns the task that `handle` creates, and its own `client` and
// `invocation` are gone by then. Capturing `client` by reference is fine because std::visit calls
// the lambda before returning, and `handle` takes both arguments by value. The client must be
// non-null once the task runs, since the handlers dereference it without a check. An alternative
// added to the variant without a matching `handle` overload fails to compile here.
tev_async::Task<Outcome> handle_authenticated_invocation(ClientHandle client, AuthenticatedInvocation invocation) {
  // The handler's frame takes the client share and the parameters.
  return std::visit([&client](auto&& parameters) { return handle(std::move(client), std::move(parameters)); },
                    std::move(invocation.operation));
}

// The same visit without a client. Moving the variant in makes `parameters` an rvalue, so its
// strings are moved into the handler's frame, not copied.
tev_async::Task<Outcome> handle_unauthenticated_invocation(UnauthenticatedInvocation invocation) {
  return std::visit([](auto&& parameters) { return handle(std::move(parameters)); }, std::move(invocation.operation));
}

// Each handler's frame owns its client share and its parameters: both are
// released when the task ends, however it ends (a destroyed task included).

tev_async::Task<Outcome> handle(ClientHandle client, operations::SecretsResolve parameters) {
  // The callee gets a plain reference to the client; the share held in this frame keeps it alive
  // while the await is suspended.
  auto value = co_await handlers::secrets::resolve(*client, std::move(parameters.secret_reference));
  if (!value.has_value()) co_return tev::Err(std::move(value).error());
  // `view()` only points into `value`, which has to stay a local of this frame until the writer
  // has produced its own text.
  co_return handlers::write_json_string(value->view(),
                                        handlers::serialization_failure_text<operations::SecretsResolve>());
}

tev_async::Task<Outcome> handle(ClientHandle client, operations::SecretsResolveAll parameters) {
  auto response = co_await handlers::secrets::resolve_all(*client, std::move(parameters.secret_references));
  if (!response.has_value()) co_return tev::Err(std::move(response).error());
  // The record is written only after the error check above, as `value()` needs a result that holds
  // one.
  co_return handlers::write_record(response.value(),
                                   handlers::serialization_failure_text<operations::SecretsResolveAll>());
}

// The item operations (handlers/items.h).

namespace {
// A finished item operation's record as its result text.
template <class Op, class T>
Outcome item_result(tev::Result<T, Error> result) {
  // `result` is owned here, so its error can be moved out; nothing reads it afterwards.
  if (!result.has_value()) return tev::Err(std::move(result).error());
  // `Op` cannot be deduced from the record, so each caller spells it out. It selects the failure
  // text handed to the writer, and the compiler does not check that it matches the caller's own
  // operation.
  return handlers::write_record(result.value(), handlers::serialization_failure_text<Op>());
}
Outcome empty_result(tev::Result<void, Error> result) {
  // A void result carries nothing to write, so success becomes the empty text while an error is
  // still passed on.
  if (!result.has_value()) return tev::Err(std::move(result).error());
  return handlers::empty_text();
}
}  // namespace

// The co_await is an argument, so it completes before `item_result` is entered; the helper is
// ordinary synchronous code working on a finished result.
tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsGet parameters) {
  co_return item_result<operations::ItemsGet>(
      co_await handlers::items::get(*client, std::move(parameters.vault_id), std::move(parameters.item_id)));
}

tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsList parameters) {
  co_return item_result<operations::ItemsList>(
      co_await handlers::items::list(*client, std::move(parameters.vault_id), std::move(parameters.filters)));
}

// Success has no record, so the caller tells it from failure by the Outcome holding a value, not
// by the text, which is empty.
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

// Unlike delete and archive, a put answers with the record its handler gives back.
tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsPut parameters) {
  co_return item_result<operations::ItemsPut>(co_await handlers::items::put(*client, std::move(parameters.item)));
}

// Unlike the single ItemsDelete, this one has a record to write and so goes through `item_result`,
// not `empty_result`.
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

TEV_HANDLER_NOT_AVAILABLE(ItemsSharesCreate)
#undef TEV_HANDLER_NOT_AVAILABLE
// Vaults, groups and Environments: each writes its record, or its error.
namespace {
// The counterpart of `item_result`, but it borrows the result, so an error is copied, not moved.
// Callers pass the co_await expression directly: that temporary lives until the end of the whole
// co_return expression, which covers the writing.
template <class Operation, class Record>
Outcome written_record(const tev::Result<Record, Error>& result) {
  if (!result.has_value()) return tev::Err(result.error());
  return handlers::write_record(result.value(), handlers::serialization_failure_text<Operation>());
}
}  // namespace

tev_async::Task<Outcome> handle(ClientHandle client, operations::VaultsList parameters) {
  co_return written_record<operations::VaultsList>(
      co_await handlers::vaults::list(*client, std::move(parameters.params)));
}

tev_async::Task<Outcome> handle(ClientHandle client, operations::VaultsGetOverview parameters) {
  co_return written_record<operations::VaultsGetOverview>(
      co_await handlers::vaults::get_overview(*client, std::move(parameters.vault_id)));
}

// `vault_params` is passed without a move. It belongs to the `parameters` in this frame, so it
// stays valid for the whole await even if the callee keeps a reference to it.
tev_async::Task<Outcome> handle(ClientHandle client, operations::VaultsGet parameters) {
  co_return written_record<operations::VaultsGet>(
      co_await handlers::vaults::get(*client, std::move(parameters.vault_id), parameters.vault_params));
}

tev_async::Task<Outcome> handle(ClientHandle client, operations::VaultsCreate parameters) {
  co_return written_record<operations::VaultsCreate>(
      co_await handlers::vaults::create(*client, std::move(parameters.params)));
}

tev_async::Task<Outcome> handle(ClientHandle client, operations::VaultsUpdate parameters) {
  co_return written_record<operations::VaultsUpdate>(
      co_await handlers::vaults::update(*client, std::move(parameters.vault_id), std::move(parameters.params)));
}

tev_async::Task<Outcome> handle(ClientHandle client, operations::VaultsDelete parameters) {
  // The result is kept in a local only to test for failure; whatever success holds is not written
  // out.
  auto deleted = co_await handlers::vaults::remove(*client, std::move(parameters.vault_id));
  if (!deleted.has_value()) co_return tev::Err(std::move(deleted).error());
  co_return handlers::empty_text();
}

// As with VaultsGet, the id is moved while `group_params` stays in the frame for the length of the
// await.
tev_async::Task<Outcome> handle(ClientHandle client, operations::GroupsGet parameters) {
  co_return written_record<operations::GroupsGet>(
      co_await handlers::groups::get(*client, std::move(parameters.group_id), parameters.group_params));
}

tev_async::Task<Outcome> handle(ClientHandle client, operations::EnvironmentsGetVariables parameters) {
  co_return written_record<operations::EnvironmentsGetVariables>(
      co_await handlers::environments::get_variables(*client, std::move(parameters.environment_id)));
}

// Item shares.
tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsSharesGetAccountPolicy parameters) {
  auto policy = co_await handlers::shares::get_account_policy(*client, std::move(parameters.vault_id),
                                                              std::move(parameters.item_id));
  // After this return the local is known to hold a policy, which the writer then reads in place.
  if (!policy.has_value()) co_return tev::Err(std::move(policy).error());
  co_return handlers::write_record(policy.value(),
                                   handlers::serialization_failure_text<operations::ItemsSharesGetAccountPolicy>());
}

// The policy arrives with the parameters; this overload does not call `get_account_policy` itself,
// so the recipients are handed on together with the policy the caller supplied.
tev_async::Task<Outcome> handle(ClientHandle client, operations::ItemsSharesValidateRecipients parameters) {
  auto recipients = co_await handlers::shares::validate_recipients(*client, std::move(parameters.policy),
                                                                   std::move(parameters.recipients));
  if (!recipients.has_value()) co_return tev::Err(std::move(recipients).error());
  co_return handlers::write_record(recipients.value(),
                                   handlers::serialization_failure_text<operations::ItemsSharesValidateRecipients>());
}

// Group permissions: each answers the empty text.
tev_async::Task<Outcome> handle(ClientHandle client, operations::VaultsGrantGroupPermissions parameters) {
  auto granted = co_await handlers::group_permissions::grant(*client, std::move(parameters.vault_id),
                                                            std::move(parameters.group_permissions_list));
  if (!granted.has_value()) co_return tev::Err(std::move(granted).error());
  co_return handlers::empty_text();
}

// Takes no separate vault id, unlike grant and revoke: the list is all that the handler receives
// besides the client.
tev_async::Task<Outcome> handle(ClientHandle client, operations::VaultsUpdateGroupPermissions parameters) {
  auto updated = co_await handlers::group_permissions::update(*client, std::move(parameters.group_permissions_list));
  if (!updated.has_value()) co_return tev::Err(std::move(updated).error());
  co_return handlers::empty_text();
}

tev_async::Task<Outcome> handle(ClientHandle client, operations::VaultsRevokeGroupPermissions parameters) {
  auto revoked = co_await handlers::group_permissions::revoke(*client, std::move(parameters.vault_id),
                                                             std::move(parameters.group_id));
  if (!revoked.has_value()) co_return tev::Err(std::move(revoked).error());
  co_return handlers::empty_text();
}

tev_async::Task<Outcome> handle(operations::ValidateSecretReference parameters) {
  co_return handlers::validate_secret_reference(parameters.secret_reference);
}

// The recipe is read from the frame when the task runs. A Pin recipe of 6 gives an object such as
// {"password":"123456"}, 21 characters long.
tev_async::Task<Outcome> handle(operations::GeneratePassword parameters) {
  co_return handlers::generate_password(parameters.recipe);
}

}  // namespace tev_sdk_core::invocations

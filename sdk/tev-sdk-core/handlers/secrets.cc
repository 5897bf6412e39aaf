/*
 * Resolves one secret reference or a batch of them over the client's item service and turns the
 * outcome into this layer's errors and response model. Both coroutines first make sure that the
 * client has an item service, then await the resolution, then convert.
 */
#include "sdk/tev-sdk-core/handlers/secrets.h"

#include <utility>

#include "sdk/tev-sdk-secret-reference/resolve.h"
#include "sdk/tev-sdk-secret-reference/resolve_batch.h"

namespace tev_sdk_core::handlers::secrets {

namespace {

using model::secret_batch::ResolveAllResponse;
using model::secret_batch::ResolvedReference;
using model::secret_batch::ResolveElement;
using model::secret_batch::ResolveReferenceError;

// Keeps the resolution's error as payload, so its message can still be shown behind the general
// one.
Error resolving(const tev_sdk_secret_reference::Error& error) {
  return Error::with_payload(ErrorKind::ResolvingSecretReference, error);
}

Error no_item_service() { return Error::internal("the client has no item service"); }

}  // namespace

// The reference text is taken by value so that it lives in the coroutine frame while the
// resolution is suspended.
tev_async::Task<tev::Result<tev::SecretString, Error>> resolve(const Client& client, std::string secret_reference) {
  auto* items = client.item_service();
  if (items == nullptr) co_return tev::Err(no_item_service());
  auto value = co_await tev_sdk_secret_reference::resolve(*items, secret_reference);
  if (!value.has_value()) co_return tev::Err(resolving(value.error()));
  co_return std::move(value).value();
}

tev_async::Task<tev::Result<ResolveAllResponse, Error>> resolve_all(const Client& client,
                                                                    std::vector<std::string> secret_references) {
  auto* items = client.item_service();
  if (items == nullptr) co_return tev::Err(no_item_service());
  auto batch = co_await tev_sdk_secret_reference::resolve_batch(*items, std::move(secret_references));
  // Only a failure of the batch as a whole ends here; failures of single references are still
  // inside the batch.
  if (!batch.has_value()) co_return tev::Err(resolving(batch.error()));
  ResolveAllResponse response;
  response.individual_responses.reserve(batch->size());
  // Successes and failures are both stored under their reference text. Values are moved out, so
  // the batch must not be read after the loop.
  for (auto& [text, outcome] : batch.value()) {
    if (outcome.has_value()) {
      auto& resolved = outcome.value();
      response.individual_responses.insert_or_assign(
          text, ResolveElement::success(
                    ResolvedReference{std::move(resolved.value), std::move(resolved.item_id), std::move(resolved.vault_id)}));
    } else {
      response.individual_responses.insert_or_assign(
          text, ResolveElement::failure(ResolveReferenceError::from_internal(std::move(outcome).error())));
    }
  }
  co_return response;
}

}  // namespace tev_sdk_core::handlers::secrets

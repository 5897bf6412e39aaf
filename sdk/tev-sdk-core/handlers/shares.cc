/*
 * Asks a client's item service about sharing and turns the answers into host records. Both
 * coroutines follow one path: find the service, await a single call on it, then convert the
 * result. A failed call goes through error_from_item_api, while a failed conversion of a record is
 * returned with the conversion's own error.
 */
#include "sdk/tev-sdk-core/handlers/shares.h"

#include <utility>

#include "sdk/tev-sdk-core/item_api_error.h"

namespace tev_sdk_core::handlers::shares {

namespace {

using model::item::parse_uuid;
using model::item_share::ItemShareAccountPolicy;
using model::item_share::ValidRecipient;

Error no_item_service() { return Error::internal("the client has no item service"); }

}  // namespace

tev_async::Task<tev::Result<ItemShareAccountPolicy, Error>> get_account_policy(const Client& client,
                                                                              std::string vault_id,
                                                                              std::string item_id) {
  // Ids are parsed before the service is looked up, so a bad id is reported even for a client
  // without one.
  auto vault = parse_uuid<tev_uuid::Vault>(vault_id);
  if (!vault.has_value()) co_return tev::Err(Error::invalid_configuration(vault.error()));
  auto item = parse_uuid<tev_uuid::Item>(item_id);
  if (!item.has_value()) co_return tev::Err(Error::invalid_configuration(item.error()));
  auto* items = client.item_service();
  if (items == nullptr) co_return tev::Err(no_item_service());
  auto preflight = co_await items->get_item_share_preflight(std::move(vault).value(), std::move(item).value());
  if (!preflight.has_value()) co_return tev::Err(error_from_item_api(preflight.error()));
  co_return ItemShareAccountPolicy::from_internal(std::move(preflight).value());
}

tev_async::Task<tev::Result<std::vector<ValidRecipient>, Error>> validate_recipients(
    const Client& client, ItemShareAccountPolicy policy, std::vector<std::string> recipients) {
  auto* items = client.item_service();
  if (items == nullptr) co_return tev::Err(no_item_service());
  // A local of the coroutine frame, so the converted policy stays alive while the request is
  // suspended.
  const auto internal_policy = policy.to_internal();
  auto accepted = co_await items->validate_item_share_recipients(internal_policy, recipients);
  if (!accepted.has_value()) co_return tev::Err(error_from_item_api(accepted.error()));
  std::vector<ValidRecipient> out;
  out.reserve(accepted->size());
  for (const auto& recipient : accepted.value()) {
    auto valid = ValidRecipient::from_internal(recipient);
    // One recipient that cannot be converted fails the whole call; no partial list is returned.
    if (!valid.has_value()) co_return tev::Err(std::move(valid).error());
    out.push_back(std::move(valid).value());
  }
  co_return out;
}

}  // namespace tev_sdk_core::handlers::shares

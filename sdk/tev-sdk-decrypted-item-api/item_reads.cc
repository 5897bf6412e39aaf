// Reading items: one item, a batch of items of one vault, and the overviews
// of every item of a vault.
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/tev-sdk-decrypted-item-api/add_err_context.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypt_item.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_client.h"
#include "sdk/tev-sdk-vq-client/routes/reading_api.h"
#include "sdk/tev-sdk-vq-client/routes/vault_api.h"

namespace tev_sdk_decrypted_item_api {
namespace {

using tev_model_item::ItemState;

// Deleted items are never handed out; archived ones only when asked for.
bool state_allowed(std::string_view trashed, bool include_archived) {
  // Deleted matches neither side of the condition, so include_archived can't let it through.
  const ItemState state = item_state_from_trashed(trashed);
  return state == ItemState::Active || (include_archived && state == ItemState::Archived);
}

// The vault's key from the cache (or its record), then a keychain for it. The
// key lookup's error passes unchanged; an unlock failure is Internal under
// `context`.
tev_async::Task<tev::Result<tev_keychain::UnlockResult, Error>> unlock_cached_vault(DecryptedItemClient& client,
                                                                                   VaultUuid vault_id,
                                                                                   std::string_view context) {
  // The id is needed again for the pair below, so it is moved only there.
  auto key = co_await client.get_vault_enc_key(vault_id);
  if (!key.has_value()) co_return tev::Err(std::move(key).error());
  std::vector<VaultKeyPair> pairs;
  pairs.push_back({std::move(key).value(), std::move(vault_id)});
  // Success does not prove that the vault was opened: a key that doesn't unwrap is reported in
  // failed_vaults of a successful result.
  co_return unlocker::add_err_context(co_await client.unlock_vaults(std::move(pairs)), context);
}

}  // namespace

// Unlocks first and fetches second, so no item is requested when the vault's key can't be had; the
// batch and the listing below do it the other way round. The state is checked before decrypting,
// so a refused item is never opened.
tev_async::Task<tev::Result<tev_model_item::Item, Error>> DecryptedItemClient::get_by_uuid(VaultId vault_id,
                                                                                         ItemId item_id,
                                                                                         bool include_archived) {
  auto unlocked = co_await unlock_cached_vault(*this, vault_id, "unlocking vault when retrieving item");
  if (!unlocked.has_value()) co_return tev::Err(std::move(unlocked).error());

  // Both ids are by-value parameters and live in the coroutine frame, so they outlast the
  // suspended request.
  auto fetched = co_await tev_sdk_vq_client::routes::get_vault_item(*client_, vault_id, item_id);
  if (!fetched.has_value()) {
    co_return tev::Err(Error::from_vq_client_error(std::move(fetched).error(), OperationContext::Item));
  }
  // This refers into the reply, so fetched has to stay alive until decrypt_item is done.
  const auto& record = fetched.value().item;
  if (!state_allowed(record.trashed, include_archived)) co_return tev::Err(Error::item_not_in_allowed_state());
  co_return decrypt_item(vault_id, record, unlocked.value().keychain);
}

// Gives one slot for each entry of the reply, in the reply's order. An empty entry becomes an
// empty optional instead of being dropped, so positions keep their meaning: A, none, B gives A,
// nullopt, B. Other trouble stops the whole batch: one item in a refused state, or one that can't
// be decrypted, fails the call and discards the items already opened.
tev_async::Task<tev::Result<std::vector<std::optional<tev_model_item::Item>>, Error>>
DecryptedItemClient::get_batch_by_uuids(VaultId vault_id, std::vector<ItemId> item_ids, bool include_archived) {
  const tev_sdk_vq_client::routes::vault::VaultItemsBatchRequest body{std::move(item_ids)};
  auto fetched = co_await tev_sdk_vq_client::routes::get_vault_items(*client_, vault_id, body);
  if (!fetched.has_value()) {
    co_return tev::Err(Error::from_vq_client_error(std::move(fetched).error(), OperationContext::Item));
  }
  auto unlocked = co_await unlock_cached_vault(*this, vault_id, "unlocking vault when retrieving items");
  if (!unlocked.has_value()) co_return tev::Err(std::move(unlocked).error());

  std::vector<std::optional<tev_model_item::Item>> out;
  out.reserve(fetched.value().items.size());
  for (const auto& entry : fetched.value().items) {
    if (!entry.has_value()) {
      out.emplace_back();
      continue;
    }
    if (!state_allowed(entry->trashed, include_archived)) co_return tev::Err(Error::item_not_in_allowed_state());
    auto item = decrypt_item(vault_id, *entry, unlocked.value().keychain);
    if (!item.has_value()) co_return tev::Err(std::move(item).error());
    out.emplace_back(std::move(item).value());
  }
  co_return out;
}

// Opens just the overview envelope of each record and applies no state check, so archived and
// deleted entries come back with their state and the caller has to filter them. One overview that
// can't be opened or parsed fails the whole listing.
tev_async::Task<tev::Result<std::vector<ItemOverviewResponse>, Error>> DecryptedItemClient::list_items_overviews(
    VaultId vault_id) {
  auto fetched = co_await tev_sdk_vq_client::routes::get_vault_items_overviews(*client_, vault_id);
  if (!fetched.has_value()) {
    co_return tev::Err(Error::from_vq_client_error(std::move(fetched).error(), OperationContext::Item));
  }
  auto unlocked = co_await unlock_cached_vault(*this, vault_id, "unlocking vault when listing items");
  if (!unlocked.has_value()) co_return tev::Err(std::move(unlocked).error());

  std::vector<ItemOverviewResponse> out;
  // A reply without the items field gives an empty list, not an error. The check comes after the
  // unlock, so a failed unlock is reported even when there is nothing to list.
  if (!fetched.value().items.has_value()) co_return out;
  out.reserve(fetched.value().items->size());
  for (const auto& record : *fetched.value().items) {
    auto document = open_json_document(unlocked.value().keychain, record.enc_overview, vault_id,
                                       "error decrypting item overview when listing items",
                                       "error deserializing item during item listing");
    if (!document.has_value()) co_return tev::Err(std::move(document).error());
    // The initialisers are positional and must follow the field order of ItemOverviewResponse. The
    // two times have the same type, so swapping them would still compile.
    out.push_back(ItemOverviewResponse{tev_model_item::ItemOverview::from_raw_parts(record.uuid, document.value()),
                                       record.uuid, record.template_uuid, vault_id, record.created_at.unix_seconds(),
                                       record.updated_at.unix_seconds(), item_state_from_trashed(record.trashed)});
  }
  co_return out;
}

}  // namespace tev_sdk_decrypted_item_api

// The saves of the item service: every one reads the vault record, unlocks
// the vault and sends one PATCH of the vault's items.
#include <utility>
#include <vector>

#include "foundation/tev-now/now.h"
#include "sdk/tev-sdk-decrypted-item-api/add_err_context.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_client.h"
#include "sdk/tev-sdk-decrypted-item-api/item_patch.h"
#include "sdk/tev-sdk-vq-client/routes/vault_api.h"

namespace tev_sdk_decrypted_item_api {

using tev_model_item::Item;
using tev_vq_types::vault::item::ItemPatch;
using tev_vq_types::vault::item::PatchVaultItemsResponse;

namespace {

// Saves one item; a refused item fails with its reason's error. The result
// carries the version the server gave it.
tev_async::Task<tev::Result<Item, Error>> save_one(DecryptedItemClient& service, VaultUuid vault_id, Item item) {
  // The list lives in this coroutine's frame, so the reference handed to update_vault_items stays
  // valid while the call is suspended.
  std::vector<Item> items;
  items.push_back(std::move(item));
  auto reply = co_await service.update_vault_items(std::move(vault_id), items);
  if (!reply.has_value()) co_return tev::Err(std::move(reply).error());
  // A successful request doesn't mean a saved item: the reply may refuse this id or leave it out,
  // and either one ends the save with an error here.
  auto version = find_item_in_update_response(items.front().metadata.id, reply.value());
  if (!version.has_value()) co_return tev::Err(std::move(version).error());
  // Only the version is taken from the reply; the rest of the returned item is what was sent.
  items.front().metadata.version = version.value();
  co_return std::move(items.front());
}

}  // namespace

tev_async::Task<tev::Result<PatchVaultItemsResponse, Error>> DecryptedItemClient::update_vault_items(
    VaultUuid vault_id, const std::vector<Item>& items) {
  auto vault = co_await get_vault_metadata(vault_id);
  if (!vault.has_value()) co_return tev::Err(std::move(vault).error());
  // Copied out before the access key is moved from the same record below. It goes with the PATCH,
  // so the save is tied to the vault content version read at the start of this call.
  const std::uint32_t content_version = vault.value().record.content_version;

  std::vector<VaultKeyPair> keys;
  keys.push_back(VaultKeyPair{std::move(vault).value().combined_access.enc_vault_key, vault_id});
  auto unlocked = unlocker::add_err_context(co_await unlock_vaults(std::move(keys)), "unlocking vault when updating items");
  if (!unlocked.has_value()) co_return tev::Err(std::move(unlocked).error());

  // Every patch is built before anything is sent, so one item that can't be built fails the whole
  // batch and leaves the vault untouched. An empty list isn't a special case: it still unlocks the
  // vault and sends an empty PATCH.
  std::vector<ItemPatch> patches;
  patches.reserve(items.size());
  for (const Item& item : items) {
    auto patch = item_patch(unlocked.value().keychain, vault_id, item);
    if (!patch.has_value()) co_return tev::Err(std::move(patch).error());
    patches.push_back(std::move(patch).value());
  }

  auto reply = co_await tev_sdk_vq_client::routes::patch_vault_items(*client_, vault_id, content_version, patches);
  if (!reply.has_value()) {
    // This covers a failure of the request as a whole. Refusals of single items arrive inside a
    // successful reply and are left to the callers to read.
    co_return tev::Err(Error::from_vq_client_error(std::move(reply).error(), OperationContext::Vault));
  }
  co_return std::move(reply).value();
}

tev_async::Task<tev::Result<Item, Error>> DecryptedItemClient::update(VaultUuid vault_id, Item updated, Item stored) {
  const std::int64_t now = tev_now::now_in_seconds_signed();
  // The edit is merged into `stored`, and the merged `stored` is what gets saved, so whatever the
  // merge doesn't take from `updated` keeps its stored value.
  apply_item_updates(std::move(updated), stored, now);
  co_return co_await save_one(*this, std::move(vault_id), std::move(stored));
}

tev_async::Task<tev::Result<VaultItemUpdates, Error>> DecryptedItemClient::update_items_state(
    std::vector<Item> items, VaultUuid vault_id, tev_model_item::ItemState state) {
  // Only the state changes. Unlike create, this leaves both timestamps as the caller passed them.
  for (Item& item : items) item.metadata.state = state;
  auto reply = co_await update_vault_items(vault_id, items);
  if (!reply.has_value()) co_return tev::Err(std::move(reply).error());
  // The items are given up only now, because update_vault_items reads them by reference until its
  // reply is in.
  co_return vault_item_updates_from_response(std::move(items), reply.value());
}

tev_async::Task<tev::Result<Item, Error>> DecryptedItemClient::create(VaultUuid vault_id, Item item) {
  // One clock reading for both fields, so a new item has equal created and updated times.
  const std::int64_t now = tev_now::now_in_seconds_signed();
  item.metadata.created_at = now;
  item.metadata.updated_at = now;
  co_return co_await save_one(*this, std::move(vault_id), std::move(item));
}

tev_async::Task<tev::Result<std::vector<ItemUpdateStatus>, Error>> DecryptedItemClient::create_all(
    VaultUuid vault_id, std::vector<Item> items) {
  // Read once outside the loop, so the whole batch shares one second however long it is.
  const std::int64_t now = tev_now::now_in_seconds_signed();
  for (Item& item : items) {
    item.metadata.created_at = now;
    item.metadata.updated_at = now;
  }
  auto reply = co_await update_vault_items(vault_id, items);
  if (!reply.has_value()) co_return tev::Err(std::move(reply).error());
  auto updates = vault_item_updates_from_response(std::move(items), reply.value());
  if (!updates.has_value()) co_return tev::Err(std::move(updates).error());
  // The conversion also yields the vault's new content version; callers of create_all get the
  // statuses alone.
  co_return std::move(updates).value().statuses;
}

}  // namespace tev_sdk_decrypted_item_api

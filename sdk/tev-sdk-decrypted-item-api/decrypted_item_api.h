// DecryptedItemApi: the item service as the operation handlers and the
// secret-reference resolution see it. DecryptedItemClient is its one
// implementation; the item, vault, file, share and Environment operations are
// added here as they are built.
#ifndef TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_DECRYPTED_ITEM_API_H_
#define TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_DECRYPTED_ITEM_API_H_

#include <optional>
#include <vector>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-uuid/uuid.h"
#include "model/tev-model-item/item.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_vault.h"
#include "sdk/tev-sdk-decrypted-item-api/error.h"
#include "sdk/tev-sdk-decrypted-item-api/item_overview_response.h"
#include "sdk/tev-sdk-decrypted-item-api/item_updates.h"
#include "sdk/tev-sdk-vq-client/routes/reading_api.h"

namespace tev_sdk_decrypted_item_api {

class DecryptedItemApi {
 public:
  using VaultId = tev_uuid::Uuid<tev_uuid::Vault>;
  using ItemId = tev_uuid::Uuid<tev_uuid::Item>;
  using VaultMetadataAttribute = tev_sdk_vq_client::routes::VaultMetadataAttribute;

  virtual ~DecryptedItemApi() = default;

  // Reading items. A deleted item is never returned, an archived one only
  // when `include_archived` is set (otherwise ItemNotInAllowedState).
  //
  // One item: the vault key first (a cache miss fetches the vault record),
  // then the item request.
  virtual tev_async::Task<tev::Result<tev_model_item::Item, Error>> get_by_uuid(VaultId vault_id, ItemId item_id,
                                                                              bool include_archived) = 0;
  // All ids in one request, sent before the vault key is looked up. One entry
  // per entry of the reply, in its order, none where it holds null; one item
  // in a state not allowed fails the whole call.
  virtual tev_async::Task<tev::Result<std::vector<std::optional<tev_model_item::Item>>, Error>> get_batch_by_uuids(
      VaultId vault_id, std::vector<ItemId> item_ids, bool include_archived) = 0;
  // Every record's overview, in the reply's order, archived and deleted ones
  // included (each with its state); details are never decrypted.
  virtual tev_async::Task<tev::Result<std::vector<ItemOverviewResponse>, Error>> list_items_overviews(
      VaultId vault_id) = 0;

  // Reading vaults.
  //
  // Every vault of the listing, ascending by id text, without access records.
  // Each listed vault's key is stored in the vault-key cache before anything
  // is decrypted; the attributes are decrypted only when `decrypt_details`.
  virtual tev_async::Task<tev::Result<std::vector<DecryptedVault>, Error>> list_vaults(bool decrypt_details) = 0;
  // One vault with the attributes asked for (combined access always added at
  // the end), its decrypted attributes and its access records. The cache is
  // neither read nor written.
  virtual tev_async::Task<tev::Result<DecryptedVault, Error>> get_vault_by_uuid(
      VaultId vault_id, std::vector<VaultMetadataAttribute> attributes) = 0;

  // The one item of an Environment (a vault of type "D"), or none when it
  // holds none. The vault record is read on every call.
  virtual tev_async::Task<tev::Result<std::optional<tev_model_item::Item>, Error>> get_environment_item(
      VaultId environment_id) = 0;
  // Saves: each is one vault record read and one PATCH of the vault's items
  // (item_writes.cc). The service must outlive the tasks.

  // Carries `updated` onto `stored` (apply_item_updates, at the current
  // second) and saves it; the result is the stored item with the version the
  // server gave it. A refused item fails with its reason's error.
  virtual tev_async::Task<tev::Result<tev_model_item::Item, Error>> update(tev_uuid::Uuid<tev_uuid::Vault> vault_id,
                                                                          tev_model_item::Item updated,
                                                                          tev_model_item::Item stored) = 0;
  // Sets the state of every item (nothing else changes, their times neither)
  // and saves them: one status per item in list order, refused ones Failed.
  virtual tev_async::Task<tev::Result<VaultItemUpdates, Error>> update_items_state(
      std::vector<tev_model_item::Item> items, tev_uuid::Uuid<tev_uuid::Vault> vault_id,
      tev_model_item::ItemState state) = 0;
  // Stores a new item, both its times set to the current second; the result
  // carries the version the server gave it. A refused item fails with its
  // reason's error.
  virtual tev_async::Task<tev::Result<tev_model_item::Item, Error>> create(tev_uuid::Uuid<tev_uuid::Vault> vault_id,
                                                                          tev_model_item::Item item) = 0;
  // Stores new items in one request, all with one creation time: one status
  // per item in list order, refused ones Failed.
  virtual tev_async::Task<tev::Result<std::vector<ItemUpdateStatus>, Error>> create_all(
      tev_uuid::Uuid<tev_uuid::Vault> vault_id, std::vector<tev_model_item::Item> items) = 0;

 protected:
  DecryptedItemApi() = default;
  DecryptedItemApi(const DecryptedItemApi&) = default;
  DecryptedItemApi& operator=(const DecryptedItemApi&) = default;
};

}  // namespace tev_sdk_decrypted_item_api

#endif  // TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_DECRYPTED_ITEM_API_H_

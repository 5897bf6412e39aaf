// DecryptedItemApi: the item service as the operation handlers and the
// secret-reference resolution see it. DecryptedItemClient is its one
// implementation; the item, vault, file, share and Environment operations are
// added here as they are built.
#ifndef TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_DECRYPTED_ITEM_API_H_
#define TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_DECRYPTED_ITEM_API_H_

#include <vector>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-uuid/uuid.h"
#include "model/tev-model-item/item.h"
#include "sdk/tev-sdk-decrypted-item-api/error.h"
#include "sdk/tev-sdk-decrypted-item-api/item_updates.h"

namespace tev_sdk_decrypted_item_api {

class DecryptedItemApi {
 public:
  virtual ~DecryptedItemApi() = default;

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

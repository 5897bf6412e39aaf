// The item operations of a client: reading (ItemsGet, ItemsGetAll,
// ItemsList), creating (ItemsCreate, ItemsCreateAll), replacing (ItemsPut)
// and changing the state of items (ItemsDelete, ItemsArchive,
// ItemsDeleteAll).
//
// Every operation checks its parameters before it asks the item service
// anything, and reports a failure of the item service through
// error_from_item_api. In a batch only a failure of the whole batch fails the
// operation; each element's own failure is reported in its element. Nothing
// is logged or kept between calls.
#ifndef TEV_SDK_TEV_SDK_CORE_HANDLERS_ITEMS_H_
#define TEV_SDK_TEV_SDK_CORE_HANDLERS_ITEMS_H_

#include <string>
#include <vector>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "sdk/tev-sdk-core/client.h"
#include "sdk/tev-sdk-core/error.h"
#include "sdk/tev-sdk-core/model/item.h"
#include "sdk/tev-sdk-core/model/item_batch.h"
#include "sdk/tev-sdk-core/model/item_overview.h"

namespace tev_sdk_core::handlers::items {

// In every operation the client must outlive the task.

// One active item.
tev_async::Task<tev::Result<model::item::Item, Error>> get(const Client& client, std::string vault_id,
                                                          std::string item_id);

// Up to 50 active items, one element per entry of the server's reply:
// "itemNotFound" where it holds none, "internal" with the conversion's log
// text for an item that does not convert. One archived or deleted item fails
// the whole operation.
tev_async::Task<tev::Result<model::item_batch::ItemsGetAllResponse, Error>> get_all(
    const Client& client, std::string vault_id, std::vector<std::string> item_ids);

// The overviews of the vault's items in the service's order, deleted items
// left out, filtered: no filter keeps the active ones; otherwise each
// filter in turn keeps what it accepts of what the previous one kept.
tev_async::Task<tev::Result<std::vector<model::item_overview::ItemOverview>, Error>> list(
    const Client& client, std::string vault_id, std::vector<model::item_overview::ItemListFilter> filters);

// A new item in the vault the parameters name, as the server stored it.
tev_async::Task<tev::Result<model::item::Item, Error>> create(const Client& client,
                                                             model::item::ItemCreateParams params);

// Up to 100 new items of one vault, saved in one request: one element per
// parameters in order, a failed one carrying why.
tev_async::Task<tev::Result<model::item_batch::ItemsUpdateAllResponse, Error>> create_all(
    const Client& client, std::string vault_id, std::vector<model::item::ItemCreateParams> params);

// Replaces an active item with the edited record (everything but its files,
// its document and its category), which must carry the stored version.
tev_async::Task<tev::Result<model::item::Item, Error>> put(const Client& client, model::item::Item item);

// Moves an active or archived item to the trash (delete_item) or the archive
// (archive). A refusal of the item by the server fails the operation.
tev_async::Task<tev::Result<void, Error>> delete_item(const Client& client, std::string vault_id,
                                                      std::string item_id);
tev_async::Task<tev::Result<void, Error>> archive(const Client& client, std::string vault_id,
                                                  std::string item_id);

// Moves up to 50 active items to the trash: one element per requested id,
// "itemNotFound" for one the vault does not hold. One archived or deleted
// item fails the whole operation before anything is changed.
tev_async::Task<tev::Result<model::item_batch::ItemsDeleteAllResponse, Error>> delete_all(
    const Client& client, std::string vault_id, std::vector<std::string> item_ids);

}  // namespace tev_sdk_core::handlers::items

#endif  // TEV_SDK_TEV_SDK_CORE_HANDLERS_ITEMS_H_

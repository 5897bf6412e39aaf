// ItemOverviewResponse: one entry of a vault's overview listing, the item's
// decrypted overview with the plain parts of its record.
#ifndef TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_ITEM_OVERVIEW_RESPONSE_H_
#define TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_ITEM_OVERVIEW_RESPONSE_H_

#include <cstdint>

#include "foundation/tev-uuid/uuid.h"
#include "model/tev-model-item/item.h"
#include "model/tev-model-item/item_overview.h"

namespace tev_sdk_decrypted_item_api {

struct ItemOverviewResponse {
  tev_model_item::ItemOverview overview;
  tev_uuid::Uuid<tev_uuid::Item> item_id;
  tev_uuid::Uuid<tev_uuid::Template> template_id;  // the record's "templateUuid"; the caller derives the category
  tev_uuid::Uuid<tev_uuid::Vault> vault_id;        // the vault that was listed
  std::int64_t created_at = 0;                     // Unix seconds
  std::int64_t updated_at = 0;                     // Unix seconds
  tev_model_item::ItemState state = tev_model_item::ItemState::Active;  // deleted and archived are listed too
};

}  // namespace tev_sdk_decrypted_item_api

#endif  // TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_ITEM_OVERVIEW_RESPONSE_H_

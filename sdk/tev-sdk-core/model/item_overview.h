// What a vault's item list shows of each item, and the filters a host lists by.
#ifndef TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_OVERVIEW_H_
#define TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_OVERVIEW_H_

#include <string>
#include <vector>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"
#include "foundation/tev-time/rfc3339.h"
#include "foundation/tev-uuid/uuid.h"
#include "sdk/tev-sdk-core/error.h"
#include "sdk/tev-sdk-core/model/item_category.h"
#include "sdk/tev-sdk-core/model/item_state.h"
#include "sdk/tev-sdk-core/model/item_website.h"
#include "sdk/tev-sdk-decrypted-item-api/item_overview_response.h"

namespace tev_sdk_core::model::item_overview {

// Written only.
struct ItemOverview {
  tev_uuid::Uuid<tev_uuid::Item> id;
  std::string title;
  item_category::ItemCategory category = item_category::ItemCategory::Login;
  tev_uuid::Uuid<tev_uuid::Vault> vault_id;
  std::vector<item_website::Website> websites;
  std::vector<std::string> tags;
  tev_time::Rfc3339Timestamp created_at;
  tev_time::Rfc3339Timestamp updated_at;
  item_state::ItemState state = item_state::ItemState::Active;

  friend bool operator==(const ItemOverview&, const ItemOverview&) = default;
};

void write_json(tev_json::Writer& w, const ItemOverview& overview);

// The host's overview of one listed item, consuming the service's entry: the
// category from the template id (Unsupported for one the host does not
// know), a website per entry of the overview's URL list (the legacy single
// URL is not consulted), the title and tags of the overview, the entry's ids
// and times. A deleted item fails with Internal "Cannot convert from Deleted
// item state"; a time outside the years 0 to 9999 with Internal "failed to
// convert to UTC".
tev::Result<ItemOverview, Error> from_response(tev_sdk_decrypted_item_api::ItemOverviewResponse response);

// Read only. One variant: {"type": "ByState", "content": {"active": b, "archived": b}}.
struct ItemListFilter {
  struct ByState {
    bool active = false;
    bool archived = false;
    friend bool operator==(const ByState&, const ByState&) = default;
  };
  ByState by_state;

  friend bool operator==(const ItemListFilter&, const ItemListFilter&) = default;
};

tev::Result<ItemListFilter, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ItemListFilter>);

}  // namespace tev_sdk_core::model::item_overview

#endif  // TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_OVERVIEW_H_

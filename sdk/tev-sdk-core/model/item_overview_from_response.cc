// An overview of the item service's listing into the host's ItemOverview.
#include <utility>

#include "sdk/tev-sdk-core/model/item_overview.h"
#include "sdk/tev-sdk-core/model/vault.h"

namespace tev_sdk_core::model::item_overview {

using vault::utc_timestamp;

// The steps that can fail come first, so a refused entry returns before any of its strings are
// moved.
tev::Result<ItemOverview, Error> from_response(tev_sdk_decrypted_item_api::ItemOverviewResponse response) {
  ItemOverview out;
  // The service's state is mapped case by case, and Deleted has no counterpart to map to. Without
  // a match, out would keep its initial Active.
  switch (response.state) {
    case tev_model_item::ItemState::Active:
      out.state = item_state::ItemState::Active;
      break;
    case tev_model_item::ItemState::Archived:
      out.state = item_state::ItemState::Archived;
      break;
    case tev_model_item::ItemState::Deleted:
      return tev::Err(Error::internal("Cannot convert from Deleted item state"));
  }
  TEV_ASSIGN_OR_RETURN(out.created_at, utc_timestamp(response.created_at));
  TEV_ASSIGN_OR_RETURN(out.updated_at, utc_timestamp(response.updated_at));
  out.id = std::move(response.item_id);
  out.title = std::move(response.overview.title);
  // An unknown template id is no error: it gives Unsupported, so the item still appears in the
  // list.
  out.category = item_category::from_template_uuid(response.template_id.as_str());
  out.vault_id = std::move(response.vault_id);
  // Reserving once avoids regrowth, as each URL yields exactly one website, in order.
  out.websites.reserve(response.overview.urls.size());
  for (tev_model_item::ItemUrl& url : response.overview.urls) {
    out.websites.push_back(item_website::Website::from_internal(std::move(url)));
  }
  out.tags = std::move(response.overview.tags);
  return out;
}

}  // namespace tev_sdk_core::model::item_overview

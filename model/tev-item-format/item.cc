/*
 * Builds an item's two documents by saving its current values over a copy of the stored ones or
 * over an empty object.
 */
#include "model/tev-item-format/item.h"

#include <string>

#include "model/tev-locale-util-item/subtitle.h"
#include "model/tev-model-item/json/json_edit.h"
#include "model/tev-model-item/json/overview_keys.h"
#include "model/tev-model-item/json/sections.h"

namespace tev_item_format {
namespace {

// A copy of the stored document, or an empty object.
tev_json::Json start_from(const std::shared_ptr<const tev_json::Json>& stored) {
  // A stored value that is not an object counts as missing, since members can only be written into
  // an object.
  if (stored != nullptr && stored->is_object()) return *stored;
  return tev_json::Json::object();
}

}  // namespace

tev::Result<SerializedItem, ItemFormatError> serialize_item(const tev_model_item::Item& item) {
  using tev_model_item::json::KeepUnread;
  // One flag serves both documents, so unread entries are kept or dropped in both alike.
  const KeepUnread keep = item.has_stored_documents() ? KeepUnread::on() : KeepUnread::off();
  SerializedItem out{start_from(item.stored_overview), start_from(item.stored_details)};
  const std::string subtitle = tev_locale_util::item::compute_subtitle_wasm(item);
  tev_model_item::json::save_overview(out.overview, item.overview, subtitle, keep);
  tev_model_item::json::save_details(out.details, item.details, keep);
  return out;
}

}  // namespace tev_item_format

// serialize_item: an item as its two plain documents, the overview and the
// details.
//
// An item loaded from stored documents is written onto copies of them, so
// that what this library does not read (other clients' top-level keys,
// entries that did not load, unknown members) survives; the loaded login and
// history entries keep their stored positions. An item without stored
// documents (made in memory, or a duplicate) is written into empty objects.
// The overview's "ainfo" is the subtitle computed now from the item.
#ifndef TEV_MODEL_TEV_ITEM_FORMAT_ITEM_H_
#define TEV_MODEL_TEV_ITEM_FORMAT_ITEM_H_

#include "foundation/tev-base/result.h"
#include "model/tev-item-format/item_format_error.h"
#include "model/tev-model-item/item.h"

namespace tev_item_format {

struct SerializedItem {
  tev_json::Json overview;
  tev_json::Json details;
};

[[nodiscard]] tev::Result<SerializedItem, ItemFormatError> serialize_item(const tev_model_item::Item& item);

}  // namespace tev_item_format

#endif  // TEV_MODEL_TEV_ITEM_FORMAT_ITEM_H_

// tev_model_item::Item: one stored item, decrypted, held in memory while an
// operation runs: its metadata (the plain facts the server keeps), its
// overview and details records, and the two decrypted documents it was
// loaded from.
//
// The stored documents are shared and immutable; saves edit copies of them,
// so that keys and entries this library does not read survive. Items made in
// memory (and duplicates) have none and are written afresh. Copying an item
// copies every field (positions, source objects and failed entries included)
// and shares the stored documents.
#ifndef TEV_MODEL_TEV_MODEL_ITEM_ITEM_H_
#define TEV_MODEL_TEV_MODEL_ITEM_ITEM_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/tev-uuid/uuid.h"
#include "model/tev-model-item/item_details.h"
#include "model/tev-model-item/item_overview.h"
#include "model/tev-model-item/source_object.h"
#include "vq/tev-vq-schema/category.h"

namespace tev_model_item {

// From the server record's trashed letter: "Y" archived, "D" deleted, anything else active.
enum class ItemState : std::uint8_t { Active = 0, Archived = 1, Deleted = 2 };

struct ItemMetadata {
  tev_vq_schema::categories::Category category = tev_vq_schema::categories::CategoryKind::Custom;
  tev_uuid::Uuid<tev_uuid::Item> id;
  std::int64_t created_at = 0;  // Unix seconds
  std::int64_t updated_at = 0;  // Unix seconds
  std::int64_t version = 0;     // the server record's item version
  bool favorite = false;        // the record's favourite index is not 0
  std::int64_t fave_index = 0;  // the record's "faveIndex"
  ItemState state = ItemState::Active;

  friend bool operator==(const ItemMetadata&, const ItemMetadata&) = default;
};

struct Item {
  ItemMetadata metadata;
  ItemOverview overview;
  ItemDetails details;
  // The documents the item was loaded from; null for items made in memory.
  std::shared_ptr<const Json> stored_overview;
  std::shared_ptr<const Json> stored_details;

  // An item read from its two decrypted documents, which it keeps as its
  // stored documents: the details are loaded first, then the overview.
  static Item from_stored_documents(ItemMetadata metadata, std::shared_ptr<const Json> overview,
                                    std::shared_ptr<const Json> details);

  bool has_stored_documents() const { return stored_overview != nullptr || stored_details != nullptr; }

  // Appends a new, empty section unless one has exactly this name (then
  // nothing changes and none is returned).
  Section* add_section(std::string name, std::string title);
  // Adds {value, time} without a stored position unless that pair is there,
  // then keeps the history newest first (a stable sort: equal times keep
  // their order).
  void add_password_history(std::string value, std::int64_t time);

  // Same records; the stored documents compare by content.
  friend bool operator==(const Item& a, const Item& b);
};

}  // namespace tev_model_item

#endif  // TEV_MODEL_TEV_MODEL_ITEM_ITEM_H_

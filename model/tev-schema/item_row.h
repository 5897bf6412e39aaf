// tev_schema::rows::ItemRow: a stored item in the row form of a local item
// table: both encrypted documents as envelope JSON text, and the item's
// plain facts.
#ifndef TEV_MODEL_TEV_SCHEMA_ITEM_ROW_H_
#define TEV_MODEL_TEV_SCHEMA_ITEM_ROW_H_

#include <cstdint>
#include <string>

#include "foundation/tev-uuid/uuid.h"
#include "vq/tev-vq-schema/category.h"

namespace tev_schema::rows {

struct ItemRow {
  std::string details;   // the details envelope as JSON text
  std::string overview;  // the overview envelope as JSON text
  // Read back from the template id; an unknown id is a custom category holding it.
  tev_vq_schema::categories::Category category = tev_vq_schema::categories::CategoryKind::Custom;
  tev_uuid::SharedText account_uuid;  // the account's id text
  tev_uuid::Uuid<tev_uuid::Vault> vault_uuid;
  tev_uuid::Uuid<tev_uuid::Item> item_uuid;
  std::int64_t created_at = 0;  // Unix seconds
  std::int64_t updated_at = 0;  // Unix seconds
  std::int32_t state = 0;       // 0 active, 1 archived, 2 deleted
  bool favorite = false;

  friend bool operator==(const ItemRow&, const ItemRow&) = default;
};

}  // namespace tev_schema::rows

#endif  // TEV_MODEL_TEV_SCHEMA_ITEM_ROW_H_

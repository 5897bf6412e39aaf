// Test-only: items loaded from the stored form the item fixtures use,
// {"templateUuid","createdAt","updatedAt","overview","details"} (the times
// optional, 0).
#ifndef TEV_MODEL_TEV_ITEM_FORMAT_TESTING_STORED_ITEM_H_
#define TEV_MODEL_TEV_ITEM_FORMAT_TESTING_STORED_ITEM_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/tev-json/json_document.h"
#include "model/tev-model-item/item.h"

namespace tev_item_format::testing {

// A time member as a whole number of seconds; absent or another value gives 0.
inline std::int64_t time_member(const tev_json::Json& record, std::string_view key) {
  const tev_json::Json* v = tev_json::get_member(record, key);
  if (v == nullptr) return 0;
  if (v->is_number_unsigned()) {
    const auto u = v->get<std::uint64_t>();
    return u <= static_cast<std::uint64_t>(INT64_MAX) ? static_cast<std::int64_t>(u) : 0;
  }
  return v->is_number_integer() ? v->get<std::int64_t>() : 0;
}

// The item of one stored record; none unless it is an object whose
// "templateUuid" is a string and whose two documents are objects.
inline std::optional<tev_model_item::Item> item_from_record(const tev_json::Json& record,
                                                            std::string_view item_id = "stored-item") {
  const tev_json::Json* template_uuid = tev_json::get_member(record, "templateUuid");
  const tev_json::Json* overview = tev_json::get_member(record, "overview");
  const tev_json::Json* details = tev_json::get_member(record, "details");
  if (template_uuid == nullptr || !template_uuid->is_string() || overview == nullptr || !overview->is_object() ||
      details == nullptr || !details->is_object()) {
    return std::nullopt;
  }
  tev_model_item::ItemMetadata metadata;
  metadata.id = tev_uuid::Uuid<tev_uuid::Item>(std::string(item_id));
  metadata.category = tev_vq_schema::categories::Category::from(template_uuid->get<std::string>());
  metadata.created_at = time_member(record, "createdAt");
  metadata.updated_at = time_member(record, "updatedAt");
  return tev_model_item::Item::from_stored_documents(metadata, std::make_shared<const tev_json::Json>(*overview),
                                                     std::make_shared<const tev_json::Json>(*details));
}

}  // namespace tev_item_format::testing

#endif  // TEV_MODEL_TEV_ITEM_FORMAT_TESTING_STORED_ITEM_H_

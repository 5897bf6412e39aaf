// Test-only: items loaded from the stored form the item fixtures use,
// {"templateUuid","createdAt","updatedAt","overview","details"} (the times
// optional, 0).
#ifndef TEV_MODEL_TEV_ITEM_FORMAT_TESTING_STORED_ITEM_H_
#define TEV_MODEL_TEV_ITEM_FORMAT_TESTING_STORED_ITEM_H_

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

inline std::filesystem::path fixtures_dir() {
  return std::filesystem::path(TEV_SOURCE_DIR) / "testing" / "item-fixtures";
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every fixture's file name and text, in name order.
inline std::vector<std::pair<std::string, std::string>> fixture_texts() {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& entry : std::filesystem::directory_iterator(fixtures_dir())) {
    if (entry.path().extension() != ".json") continue;
    out.emplace_back(entry.path().filename().string(), read_file(entry.path()));
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace tev_item_format::testing

#endif  // TEV_MODEL_TEV_ITEM_FORMAT_TESTING_STORED_ITEM_H_

// Arbitrary JSON as a stored item record {"templateUuid","overview","details"}:
// the item is loaded from both documents and saved with serialize_item, then
// loaded from what was written and saved again. Findings: a crash, a
// sanitizer report, or two saves that differ (saves must be idempotent); the
// same for the item's duplicate, which is written into empty objects; or a
// save without edits that drops a member no reader knows from either
// document (fuzz/tev-model-item/unread_marks.h; the subtitle "ainfo" is
// computed anew).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "foundation/tev-json/json_document.h"
#include "fuzz/tev-model-item/unread_marks.h"
#include "model/tev-item-format/item.h"
#include "model/tev-item-format/testing/stored_item.h"
#include "model/tev-model-item/duplicate.h"

namespace {

using tev_json::Json;
using tev_model_item::Item;

tev_item_format::SerializedItem save(const Item& item) {
  auto out = tev_item_format::serialize_item(item);
  if (!out.has_value()) std::abort();  // no randomness is needed without an edit
  return std::move(out).value();
}

// The record of the written documents, with the item's times (a subtitle may show one).
Json record_of(const Json& template_uuid, const Item& item, const tev_item_format::SerializedItem& written) {
  Json record = Json::object();
  record["templateUuid"] = template_uuid;
  record["createdAt"] = item.metadata.created_at;
  record["updatedAt"] = item.metadata.updated_at;
  record["overview"] = written.overview;
  record["details"] = written.details;
  return record;
}

void check_idempotent(const Json& template_uuid, const Item& item) {
  const tev_item_format::SerializedItem once = save(item);
  const auto again = tev_item_format::testing::item_from_record(record_of(template_uuid, item, once), "fuzz-item");
  if (!again.has_value()) std::abort();
  const tev_item_format::SerializedItem twice = save(*again);
  if (!(twice.overview == once.overview) || !(twice.details == once.details)) std::abort();
}

void check_keeps_unread(const Json& record) {
  Json marked = record;
  Json& overview = *tev_json::get_member(marked, "overview");
  const std::vector<std::string_view> whole = {"tags", "lh", "ainfo"};
  const auto kept_overview = tev_fuzz::add_unread_marks(overview, whole);
  const auto kept_details = tev_fuzz::add_unread_marks(*tev_json::get_member(marked, "details"));
  const auto item = tev_item_format::testing::item_from_record(marked, "fuzz-item");
  if (!item.has_value()) std::abort();
  const tev_item_format::SerializedItem saved = save(*item);
  if (!tev_fuzz::keeps_unread_marks(saved.overview, kept_overview) ||
      !tev_fuzz::keeps_unread_marks(saved.details, kept_details)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto doc = tev_json::Document::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!doc.has_value() || !doc.value().is_object()) return 0;
  const Json& record = doc.value().json();
  const auto item = tev_item_format::testing::item_from_record(record, "fuzz-item");
  if (!item.has_value()) return 0;
  const Json& template_uuid = *tev_json::get_member(record, "templateUuid");
  check_idempotent(template_uuid, *item);
  check_idempotent(template_uuid, tev_model_item::duplicate(*item));
  check_keeps_unread(record);
  return 0;
}

// Arbitrary JSON as a whole details document: loaded with from_raw_parts,
// saved onto a copy of itself (stored members kept), loaded from that and
// saved again. Findings: a crash, a sanitizer report, or two saves that
// differ (saves must be idempotent); the same for saves into {}; or a save
// without edits that drops a member no reader knows (unread_marks.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "foundation/tev-json/json_document.h"
#include "fuzz/tev-model-item/unread_marks.h"
#include "model/tev-model-item/item_details.h"
#include "model/tev-model-item/json/sections.h"

namespace {

using tev_json::Json;
using tev_model_item::ItemDetails;
namespace mj = tev_model_item::json;

Json save_onto_copy(const std::shared_ptr<const Json>& stored) {
  const ItemDetails details = ItemDetails::from_raw_parts(stored);
  Json copy = *stored;
  mj::save_details(copy, details, mj::KeepUnread::on());
  return copy;
}

Json save_fresh(const std::shared_ptr<const Json>& stored) {
  const ItemDetails details = ItemDetails::from_raw_parts(stored);
  Json fresh = Json::object();
  mj::save_details(fresh, details);
  return fresh;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto doc = tev_json::Document::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!doc.has_value() || !doc.value().is_object()) return 0;
  const auto stored = std::make_shared<const Json>(std::move(doc.value().json()));

  const auto once = std::make_shared<const Json>(save_onto_copy(stored));
  if (!(save_onto_copy(once) == *once)) std::abort();

  const auto fresh = std::make_shared<const Json>(save_fresh(stored));
  if (!(save_fresh(fresh) == *fresh)) std::abort();

  Json marked = *stored;
  const auto kept = tev_fuzz::add_unread_marks(marked);
  if (!tev_fuzz::keeps_unread_marks(save_onto_copy(std::make_shared<const Json>(std::move(marked))), kept)) {
    std::abort();
  }
  return 0;
}

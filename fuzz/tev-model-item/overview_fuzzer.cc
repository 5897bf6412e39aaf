// Arbitrary JSON as an overview document: loaded, saved onto a copy of itself
// with every overview writer (stored members kept), loaded from that and
// saved again. Findings: a crash, a sanitizer report, or two saves that
// differ (saves must be idempotent); the same for saves into {}; or a save
// without edits that drops a member no reader knows (unread_marks.h).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/tev-json/json_document.h"
#include "fuzz/tev-model-item/unread_marks.h"
#include "model/tev-model-item/item_overview.h"
#include "model/tev-model-item/json/overview_keys.h"

namespace {

using tev_json::Json;
using tev_model_item::ItemOverview;
namespace mj = tev_model_item::json;

const tev_uuid::Uuid<tev_uuid::Item> kItem("fuzz-item");

Json save(const std::shared_ptr<const Json>& stored, bool onto_copy) {
  const ItemOverview overview = ItemOverview::from_raw_parts(kItem, stored);
  Json out = onto_copy ? *stored : Json::object();
  mj::save_overview(out, overview, overview.subtitle, onto_copy ? mj::KeepUnread::on() : mj::KeepUnread::off());
  return out;
}

// A strength beyond single precision loads as infinite, which is saved as
// null, which the next load reads as none: such a document settles at the
// second save instead of the first.
bool settles_at_second_save(const Json& stored) {
  const auto pbe = stored.find("pbe");
  return pbe != stored.end() && pbe->is_number() &&
         std::fabs(pbe->get<double>()) > static_cast<double>(std::numeric_limits<float>::max());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto doc = tev_json::Document::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!doc.has_value() || !doc.value().is_object()) return 0;
  const auto stored = std::make_shared<const Json>(std::move(doc.value().json()));
  for (bool onto_copy : {true, false}) {
    auto once = std::make_shared<const Json>(save(stored, onto_copy));
    if (settles_at_second_save(*stored)) once = std::make_shared<const Json>(save(once, onto_copy));
    const Json twice = save(once, onto_copy);
    if (!(twice == *once)) std::abort();
  }

  Json marked = *stored;
  const std::vector<std::string_view> whole = {"tags", "lh"};
  const auto kept = tev_fuzz::add_unread_marks(marked, whole);
  if (!tev_fuzz::keeps_unread_marks(save(std::make_shared<const Json>(std::move(marked)), true), kept)) std::abort();
  return 0;
}

// Arbitrary JSON as a location history ("lh"). Findings: a crash, a sanitizer
// report, or a broken invariant: a history that does not read is written back
// unchanged; one that reads holds at most ten distinct links, and reads back
// from what it writes as the same history.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <unordered_set>

#include "foundation/tev-json/json_document.h"
#include "model/tev-model-item/json/overview_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto doc = tev_json::Document::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!doc.has_value()) return 0;
  using tev_json::Json;
  Json overview = Json::object();
  tev_json::set_member(overview, "lh", doc.value().json());
  const auto history = tev_model_item::json::load_item_location_history(overview);
  Json written = Json::object();
  tev_model_item::json::save_item_location_history(written, history);
  if (!history.is_known()) {
    if (!(written == overview)) std::abort();
    return 0;
  }
  const auto& links = history.known_value().history;
  if (links.size() > tev_model_item::kLocationHistoryCapacity) std::abort();
  std::unordered_set<tev_model_item::HistoryItemLink> distinct(links.begin(), links.end());
  if (distinct.size() != links.size()) std::abort();
  if (!(tev_model_item::json::load_item_location_history(written) == history)) std::abort();
  return 0;
}

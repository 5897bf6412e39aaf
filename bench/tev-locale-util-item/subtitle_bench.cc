// compute_subtitle_wasm over the item fixtures (one item of every category),
// loaded once. "time_per_call" is the time of one subtitle; the Password and
// Medical Record rules read the local zone and locale.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/tev-json/json_document.h"
#include "model/tev-locale-util-item/subtitle.h"
#include "model/tev-model-item/item.h"

namespace {

// Reads every .json file of the fixture directory into an item. A file that does not parse is left
// out, while a missing directory makes directory_iterator throw, so an empty result means that the
// directory held no usable file. The order of the items is whatever the file system gives.
std::vector<tev_model_item::Item> load_fixtures() {
  std::vector<tev_model_item::Item> items;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(TEV_SOURCE_DIR) / "testing" / "item-fixtures")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    auto doc = tev_json::Document::parse(s.str());
    if (!doc.has_value()) continue;
    // Refers into doc, which has to stay alive until the item is made. The overview and details go
    // into Json objects of their own, so the item does not depend on doc afterwards.
    const tev_json::Json& fixture = doc.value().json();
    tev_model_item::ItemMetadata metadata;
    metadata.category = tev_vq_schema::categories::Category::from(fixture.at("templateUuid").get<std::string>());
    metadata.created_at = fixture.at("createdAt").get<std::int64_t>();
    items.push_back(tev_model_item::Item::from_stored_documents(
        metadata, std::make_shared<const tev_json::Json>(fixture.at("overview")),
        std::make_shared<const tev_json::Json>(fixture.at("details"))));
  }
  return items;
}

void BM_ComputeSubtitleWasm(benchmark::State& state) {
  const std::vector<tev_model_item::Item> items = load_fixtures();
  if (items.empty()) {
    state.SkipWithError("no item fixtures found");
    return;
  }
  for (auto _ : state) {
    for (const auto& item : items) benchmark::DoNotOptimize(tev_locale_util::item::compute_subtitle_wasm(item));
  }
  // One iteration handles every item, so calls is iterations times items: 200 iterations over 20
  // items are 4,000 calls. If they took 0.02 s, kIsRate gives 200,000 per second and kInvert turns
  // that into 5 microseconds per call.
  const double calls = static_cast<double>(state.iterations() * items.size());
  state.SetItemsProcessed(static_cast<int64_t>(calls));
  state.counters["items"] = static_cast<double>(items.size());
  state.counters["time_per_call"] =
      benchmark::Counter(calls, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComputeSubtitleWasm)->Unit(benchmark::kMicrosecond);

}  // namespace

// Loading the overviews of a listing: 5,000 overview documents (the item
// fixtures, repeated), each read with ItemOverview::from_raw_parts. Reports
// the time per overview and the bytes allocated per overview (counted by a
// replacement of the global operator new of this program).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <vector>

#include "foundation/tev-json/json_document.h"
#include "model/tev-model-item/item_overview.h"

namespace {
std::atomic<std::size_t> g_allocated{0};
}  // namespace

// The counting allocator pairs malloc with free throughout; g++ cannot see
// that across the replaced operators.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  g_allocated.fetch_add(size, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using tev_json::Json;

std::vector<std::shared_ptr<const Json>> listing(std::size_t count) {
  std::vector<std::shared_ptr<const Json>> fixtures;
  for (const auto& entry : std::filesystem::directory_iterator(TEV_FIXTURES_DIR)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    auto doc = tev_json::Document::parse(text.str());
    if (!doc.has_value()) continue;
    fixtures.push_back(std::make_shared<const Json>(doc.value().json()["overview"]));
  }
  std::vector<std::shared_ptr<const Json>> out;
  for (std::size_t i = 0; !fixtures.empty() && i < count; ++i) out.push_back(fixtures[i % fixtures.size()]);
  return out;
}

void BM_LoadListingOverviews(benchmark::State& state) {
  const auto overviews = listing(5000);
  const tev_uuid::Uuid<tev_uuid::Item> id("listed-item");
  std::size_t allocated = 0;
  for (auto _ : state) {
    const std::size_t before = g_allocated.load(std::memory_order_relaxed);
    for (const auto& overview : overviews) {
      auto loaded = tev_model_item::ItemOverview::from_raw_parts(id, overview);
      benchmark::DoNotOptimize(loaded);
    }
    allocated += g_allocated.load(std::memory_order_relaxed) - before;
  }
  const double per_run = static_cast<double>(overviews.size());
  state.counters["overviews"] = per_run;
  state.counters["ns_per_overview"] =
      benchmark::Counter(per_run, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["bytes_per_overview"] = static_cast<double>(allocated) / (per_run * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_LoadListingOverviews)->Unit(benchmark::kMillisecond);

}  // namespace

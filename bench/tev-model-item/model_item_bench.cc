// Saving positioned lists (login fields, password history) onto a copy of
// their stored details document: the time should grow linearly with the
// number of entries (10, 100, 1,000).
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/tev-json/json_document.h"
#include "model/tev-model-item/json/login_fields.h"

namespace {

using tev_json::Json;

Json stored_details(std::int64_t n) {
  Json fields = Json::array();
  Json history = Json::array();
  for (std::int64_t i = 0; i < n; ++i) {
    const std::string s = std::to_string(i);
    fields.push_back(Json::object({{"id", "f" + s}, {"value", "value " + s}, {"name", "name"}, {"type", "T"}, {"x", i}}));
    history.push_back(Json::object({{"value", "password " + s}, {"time", static_cast<std::uint64_t>(1'700'000'000 - i)}}));
  }
  return Json::object({{"fields", std::move(fields)}, {"passwordHistory", std::move(history)}});
}

void BM_SaveLoginFields(benchmark::State& state) {
  const Json stored = stored_details(state.range(0));
  auto fields = tev_model_item::json::load_login_fields(stored);
  fields.erase(fields.begin());  // one removed: the walk moves every later entry
  for (auto _ : state) {
    Json copy = stored;
    tev_model_item::json::save_login_fields(copy, fields, tev_model_item::json::KeepUnread::on());
    benchmark::DoNotOptimize(copy);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SaveLoginFields)->Arg(10)->Arg(100)->Arg(1000)->Complexity();

void BM_SavePasswordHistory(benchmark::State& state) {
  const Json stored = stored_details(state.range(0));
  auto history = tev_model_item::json::load_password_history(stored);
  history.insert(history.begin(), tev_model_item::PasswordHistory{std::nullopt, "newest", 1'800'000'000});
  for (auto _ : state) {
    Json copy = stored;
    tev_model_item::json::save_password_history(copy, history, tev_model_item::json::KeepUnread::on());
    benchmark::DoNotOptimize(copy);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SavePasswordHistory)->Arg(10)->Arg(100)->Arg(1000)->Complexity();

// The copy of the document alone, for comparison.
void BM_CopyDetails(benchmark::State& state) {
  const Json stored = stored_details(state.range(0));
  for (auto _ : state) {
    Json copy = stored;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_CopyDetails)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

// Saving positioned lists (login fields, password history) onto a copy of
// their stored details document: the time should grow linearly with the
// number of entries (10, 100, 1,000). Loading and saving a whole details
// document of 10 to 100 sections of 50 fields: linear in the sections.
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/tev-json/json_document.h"
#include "model/tev-model-item/item_details.h"
#include "model/tev-model-item/json/login_fields.h"
#include "model/tev-model-item/json/sections.h"

namespace {

using tev_json::Json;

// A details document with n login fields and n history entries. The times fall by one per entry,
// so entry 0 is the newest. They are cast to unsigned, which needs n to stay below 1,700,000,000.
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

// Saves a list that is one entry shorter than the stored one. The erase needs at least one field;
// the smallest argument is 10.
void BM_SaveLoginFields(benchmark::State& state) {
  const Json stored = stored_details(state.range(0));
  auto fields = tev_model_item::json::load_login_fields(stored);
  fields.erase(fields.begin());  // one removed: the walk moves every later entry
  for (auto _ : state) {
    // Saving changes the document in place, so every iteration starts from a fresh copy; otherwise
    // the second save would meet its own result. The copy is timed too, and BM_CopyDetails shows
    // its share.
    Json copy = stored;
    tev_model_item::json::save_login_fields(copy, fields, tev_model_item::json::KeepUnread::on());
    benchmark::DoNotOptimize(copy);
  }
  state.SetComplexityN(state.range(0));
}
// Complexity() without an argument lets the library pick the best-fitting growth curve from the
// sizes given to SetComplexityN.
BENCHMARK(BM_SaveLoginFields)->Arg(10)->Arg(100)->Arg(1000)->Complexity();

void BM_SavePasswordHistory(benchmark::State& state) {
  const Json stored = stored_details(state.range(0));
  auto history = tev_model_item::json::load_password_history(stored);
  // 1,800,000,000 is later than any stored time (at most 1,700,000,000), so the new entry belongs
  // at the front. The list is then one longer than the stored one, and every stored entry sits one
  // place further back.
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

// Sections of 50 fields whose kinds repeat with f % 8: field 5 is a date, field 6 a monthYear,
// field 7 an address, and field 8 a string again. As 50 is 6 * 8 + 2, the first two kinds occur
// seven times per section and the others six.
Json details_with_sections(std::int64_t sections) {
  static const char* const kKinds[] = {"string", "concealed", "URL", "email", "phone", "date", "monthYear", "address"};
  Json list = Json::array();
  for (std::int64_t s = 0; s < sections; ++s) {
    Json fields = Json::array();
    for (int f = 0; f < 50; ++f) {
      const std::string kind = kKinds[f % 8];
      Json field = Json::object({{"t", "Field " + std::to_string(f)}, {"n", "f" + std::to_string(f)}, {"k", kind}});
      // The shape of the value follows the kind: an unsigned number for date and monthYear, an
      // object for address, a string for the rest.
      if (kind == "date") field["v"] = static_cast<std::uint64_t>(1'700'000'000 + f);
      else if (kind == "monthYear") field["v"] = static_cast<std::uint64_t>(202612);
      else if (kind == "address") field["v"] = Json::object({{"street", "1 Main"}, {"city", "Town"}, {"zip", "123"}});
      else field["v"] = "value " + std::to_string(f);
      // Fields 0, 5, 10 and so on up to 45, ten of the fifty, also carry attributes.
      if (f % 5 == 0) field["a"] = Json::object({{"guarded", "yes"}});
      fields.push_back(std::move(field));
    }
    list.push_back(Json::object({{"name", "s" + std::to_string(s)}, {"title", "Section"}, {"fields", std::move(fields)}}));
  }
  return Json::object({{"notesPlain", "notes"}, {"sections", std::move(list)}});
}

// Times load, copy and save together, for 500 to 5,000 fields. The stored document is const and
// shared, so every iteration loads the same input.
void BM_LoadAndSaveDetails(benchmark::State& state) {
  const auto stored = std::make_shared<const Json>(details_with_sections(state.range(0)));
  for (auto _ : state) {
    const auto details = tev_model_item::ItemDetails::from_raw_parts(stored);
    Json copy = *stored;
    tev_model_item::json::save_details(copy, details, tev_model_item::json::KeepUnread::on());
    benchmark::DoNotOptimize(copy);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadAndSaveDetails)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

namespace {

// The load half of BM_LoadAndSaveDetails. The details are destroyed inside the loop, so releasing
// them counts as well.
void BM_LoadDetails(benchmark::State& state) {
  const auto stored = std::make_shared<const Json>(details_with_sections(state.range(0)));
  for (auto _ : state) {
    auto details = tev_model_item::ItemDetails::from_raw_parts(stored);
    benchmark::DoNotOptimize(details);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadDetails)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity();

void BM_SaveDetails(benchmark::State& state) {
  const auto stored = std::make_shared<const Json>(details_with_sections(state.range(0)));
  // Loaded once before the loop, so only the copy and the save are timed; together with
  // BM_LoadDetails this splits the time of BM_LoadAndSaveDetails.
  const auto details = tev_model_item::ItemDetails::from_raw_parts(stored);
  for (auto _ : state) {
    Json copy = *stored;
    tev_model_item::json::save_details(copy, details, tev_model_item::json::KeepUnread::on());
    benchmark::DoNotOptimize(copy);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SaveDetails)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

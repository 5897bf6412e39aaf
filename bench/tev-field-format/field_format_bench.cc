// Address layouts and month-year texts: 1,000,000 address lookups and
// layouts per iteration over a mix of country codes (known, upper-case,
// unknown), and the one-time parse of the address-format table. The
// "time_per_call" counter is the time of one call.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "model/tev-field-format/address_formats.h"
#include "model/tev-field-format/month_year.h"

namespace {

namespace af = tev_field_format::address::address_formats;

constexpr std::size_t kCalls = 1000000;
constexpr std::array<std::string_view, 16> kCodes = {"us", "de", "gb", "fr", "jp", "cn", "US", "zz",
                                                     "it", "es-cn", "kz", "jo", "br", "in", "ca", "au"};

void report(benchmark::State& state, std::size_t calls) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * calls));
  state.counters["time_per_call"] = benchmark::Counter(static_cast<double>(state.iterations() * calls),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_AddressFormatForCountry(benchmark::State& state) {
  benchmark::DoNotOptimize(&af::address_format_for_country("us"));  // parse outside the timing
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCalls; ++i) {
      benchmark::DoNotOptimize(&af::address_format_for_country(kCodes[i % kCodes.size()]));
    }
  }
  report(state, kCalls);
}
BENCHMARK(BM_AddressFormatForCountry)->Unit(benchmark::kMillisecond);

void BM_AddressValueByCountry(benchmark::State& state) {
  benchmark::DoNotOptimize(&af::address_format_for_country("us"));
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCalls; ++i) {
      const std::string_view code = kCodes[i % kCodes.size()];
      benchmark::DoNotOptimize(
          af::address_value_by_country(code, "221B Baker Street", "London", "Greater London", code, "NW1 6XE", ", "));
    }
  }
  report(state, kCalls);
}
BENCHMARK(BM_AddressValueByCountry)->Unit(benchmark::kMillisecond);

// The one-time work of the first lookup: parsing the stored table.
void BM_ParseAddressFormatTable(benchmark::State& state) {
  for (auto _ : state) {
    auto table = af::address_formats_lookup_table::parse_table(af::address_formats_lookup_table::table_text());
    if (!table) state.SkipWithError("the stored table does not parse");
    benchmark::DoNotOptimize(table);
  }
  report(state, 1);
}
BENCHMARK(BM_ParseAddressFormatTable)->Unit(benchmark::kMicrosecond);

void BM_FormatMonthYear(benchmark::State& state) {
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCalls; ++i) {
      benchmark::DoNotOptimize(tev_field_format::month_year::format_month_year(
          static_cast<std::uint8_t>(i % 13), static_cast<std::uint16_t>(1990 + i % 60)));
    }
  }
  report(state, kCalls);
}
BENCHMARK(BM_FormatMonthYear)->Unit(benchmark::kMillisecond);

}  // namespace

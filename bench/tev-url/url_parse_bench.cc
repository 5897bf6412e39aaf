// Parsing 100,000 typical HTTPS URLs, against libcurl's URL parser as the
// reference in the same run. The "time_per_url" counter is the time per URL.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/tev-url/url.h"

namespace {

constexpr std::size_t kUrlCount = 100000;

// Sign-in addresses, API routes with ids and queries, item websites.
const std::vector<std::string>& typical_urls() {
  // Built on the first call and then shared, so both parsers read the same texts in the same
  // order.
  static const std::vector<std::string> urls = [] {
    // Besides plain names the hosts cover mixed case, an explicit port and a non-ASCII name, whose
    // two octal escapes are the UTF-8 bytes of one letter.
    const char* hosts[] = {"my.vault.example.com", "Example.COM", "accounts.example.org:8443",
                           "api.service.example.net", "login.example.co.uk", "b\303\274cher.example"};
    const char* routes[] = {"/api/v1/vaults", "/api/v2/account/keysets", "/api/v1/vault/", "/signin",
                            "/a/b/../c/./d", "/files/report%20final.pdf", "/"};
    // The fixed seed and plain modulo, instead of a library distribution, give the same list on
    // every run and with every standard library.
    std::mt19937 rng(42);
    std::vector<std::string> out;
    out.reserve(kUrlCount);
    for (std::size_t i = 0; i < kUrlCount; ++i) {
      std::string url = "https://";
      url += hosts[rng() % std::size(hosts)];
      url += routes[rng() % std::size(routes)];
      // About half of the URLs get this suffix. Routes that end in a slash then contain a double
      // one: "/api/v1/vault/" with id 7 becomes "/api/v1/vault//7/items".
      if (rng() % 2) url += "/" + std::to_string(rng() % 1000000) + "/items";
      if (rng() % 3 == 0) url += "?attrs=" + std::to_string(rng() % 100) + "&page=2";
      // Must come after the query, because everything behind "#" belongs to the fragment.
      if (rng() % 10 == 0) url += "#section-" + std::to_string(rng() % 10);
      out.push_back(std::move(url));
    }
    return out;
  }();
  return urls;
}

void report(benchmark::State& state) {
  // Call this after the timed loop, when the iteration count is final. For example, 10 iterations
  // are 1,000,000 URLs; if they took 0.095 s, the inverted rate below shows 95 ns.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kUrlCount));
  // Seconds per URL, shown with an SI suffix ("95n" is 95 ns).
  state.counters["time_per_url"] = benchmark::Counter(
      static_cast<double>(state.iterations() * kUrlCount),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TevUrlParse(benchmark::State& state) {
  const auto& urls = typical_urls();
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (const std::string& text : urls) {
      auto url = tev_url::Url::parse(text);
      // Adding up the lengths uses the result of each parse. A rejected URL adds 0 and does not
      // stop the run.
      bytes += url ? url->as_str().size() : 0;
    }
    benchmark::DoNotOptimize(bytes);
  }
  report(state);
}
BENCHMARK(BM_TevUrlParse)->Unit(benchmark::kMillisecond);

void BM_CurlUrlParseReference(benchmark::State& state) {
  const auto& urls = typical_urls();
  // One handle serves all URLs, since setting an absolute URL replaces the previous one. Creating
  // it is not timed.
  CURLU* handle = curl_url();
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (const std::string& text : urls) {
      if (curl_url_set(handle, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK) {
        char* out = nullptr;
        // Reading the URL back allocates a new string, which must be released with curl_free. It
        // gives the reference a serialized text to measure, as as_str does for the other parser.
        if (curl_url_get(handle, CURLUPART_URL, &out, 0) == CURLUE_OK) {
          bytes += std::char_traits<char>::length(out);
          curl_free(out);
        }
      }
    }
    benchmark::DoNotOptimize(bytes);
  }
  curl_url_cleanup(handle);
  report(state);
}
BENCHMARK(BM_CurlUrlParseReference)->Unit(benchmark::kMillisecond);

}  // namespace

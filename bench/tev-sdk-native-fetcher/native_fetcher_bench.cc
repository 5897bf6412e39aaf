// Small GETs against the loopback test server: sequential, and 1, 16 or 32
// at a time. Reports requests per second and the connections opened. The
// reference in the same run: raw libcurl on one reused easy handle, with the
// same TLS settings, against the same server. The cost of a write: each one
// goes out on a new connection (a full TLS handshake), against a read on a
// kept connection and a raw libcurl write on a reused one.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "sdk/tev-sdk-native-fetcher/native_fetcher.h"
#include "testing/test-server/test_server.h"

namespace {

using tev_sdk_http_fetcher::Bytes;
using tev_sdk_http_fetcher::Error;
using tev_sdk_http_fetcher::HttpRequest;
using tev_sdk_http_fetcher::Method;
using tev_sdk_native_fetcher::NativeHttpFetcher;

struct Fixture {
  tev_test_server::TestCa ca;
  tev_test_server::TestServer server{ca};
  std::shared_ptr<NativeHttpFetcher> fetcher;
  Fixture() {
    server.set_reply("GET", "/small", tev_test_server::Reply{200, "{\"ok\":true}"});
    server.set_reply("PATCH", "/small", tev_test_server::Reply{200, "{\"ok\":true}"});
    tev_tls::TrustOptions trust;
    trust.system_store = false;
    trust.builtin_roots = false;
    trust.extra_roots_der = {ca.cert_der()};
    tev_sdk_native_fetcher::TransportOptions options;
    options.trust = tev_tls::TrustStore::build(trust);
    fetcher = NativeHttpFetcher::create(options).value();
  }
  HttpRequest request() const {
    return HttpRequest{.method = Method::Get, .url = server.origin() + "/small", .reads_only = true};
  }
  bool sent(HttpRequest r) const { return tev_async::block_on(fetcher->request(std::move(r))).has_value(); }
  HttpRequest write() const {
    const std::string body = "{\"change\":1}";
    return HttpRequest{Method::Patch, server.origin() + "/small", {}, Bytes(body.begin(), body.end())};
  }
};

void BM_SequentialGets(benchmark::State& state) {
  Fixture fx;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      auto r = tev_async::block_on(fx.fetcher->request(fx.request()));
      if (!r.has_value()) state.SkipWithError("request failed");
    }
  }
  state.counters["requests/s"] = benchmark::Counter(1000.0 * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["connections"] = static_cast<double>(fx.fetcher->connections_opened());
}

// `state.range(0)` requests in flight: a slot that finishes is refilled and
// polled at once, and the loop parks only when every slot waits.
void BM_ConcurrentGets(benchmark::State& state) {
  Fixture fx;
  using Pollable = tev_async::PollableTask<tev::Result<Bytes, Error>>;
  const auto width = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    auto parker = std::make_shared<tev_async::ThreadParker>();
    tev_async::Waker waker(parker);
    std::vector<std::unique_ptr<Pollable>> slots(width);
    int started = 0, finished = 0;
    while (finished < 1000) {
      bool progressed = false;
      for (auto& slot : slots) {
        for (;;) {
          if (!slot && started < 1000) {
            slot = std::make_unique<Pollable>(fx.fetcher->request(fx.request()));
            ++started;
          }
          if (!slot || !slot->poll(waker)) break;
          if (!slot->take_result().has_value()) state.SkipWithError("request failed");
          slot.reset();
          ++finished;
          progressed = true;
        }
      }
      if (!progressed && finished < 1000) parker->park();
    }
  }
  state.counters["requests/s"] = benchmark::Counter(1000.0 * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["connections"] = static_cast<double>(fx.fetcher->connections_opened());
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Runs `one` n times (a false result fails the benchmark); the mean time of
// one call in microseconds.
template <class F>
double us_per_call(int n, benchmark::State& state, F one) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i)
    if (!one()) state.SkipWithError("request failed");
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / n;
}

std::size_t discard_body(char*, std::size_t size, std::size_t count, void*) { return size * count; }

CURLcode raw_configure_tls(CURL*, void* ssl_ctx, void* trust) {
  static_cast<const tev_tls::TrustStore*>(trust)->configure_client(static_cast<SSL_CTX*>(ssl_ctx));
  return CURLE_OK;
}

// The reference: one easy handle reused for every request, set up once, with
// the fetcher's TLS settings and trust.
class RawCurl {
 public:
  explicit RawCurl(const Fixture& fx) : url_(fx.server.origin() + "/small") {
    tev_tls::TrustOptions trust_options;
    trust_options.system_store = false;
    trust_options.builtin_roots = false;
    trust_options.extra_roots_der = {fx.ca.cert_der()};
    trust_ = tev_tls::TrustStore::build(trust_options);
    headers_ = curl_slist_append(nullptr, "Accept:");
    headers_ = curl_slist_append(headers_, "Expect:");
    easy_ = curl_easy_init();
    curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(easy_, CURLOPT_SSLVERSION, CURL_SSLVERSION_TLSv1_2);
    curl_easy_setopt(easy_, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(easy_, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(easy_, CURLOPT_SSL_CTX_FUNCTION, &raw_configure_tls);
    curl_easy_setopt(easy_, CURLOPT_SSL_CTX_DATA, const_cast<tev_tls::TrustStore*>(trust_.get()));
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &discard_body);
  }
  ~RawCurl() {
    curl_easy_cleanup(easy_);
    curl_slist_free_all(headers_);
  }
  // Every later transfer of this handle is a PATCH with a small body.
  void make_writes() {
    curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, "PATCH");
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, "{\"change\":1}");
  }
  bool get() {
    if (curl_easy_perform(easy_) != CURLE_OK) return false;
    long made = 0;
    curl_easy_getinfo(easy_, CURLINFO_NUM_CONNECTS, &made);
    connections_ += made;
    return true;
  }
  long connections() const { return connections_; }

 private:
  std::string url_;
  std::shared_ptr<const tev_tls::TrustStore> trust_;
  curl_slist* headers_ = nullptr;
  CURL* easy_ = nullptr;
  long connections_ = 0;
};

void BM_SequentialGets_RawCurlReference(benchmark::State& state) {
  Fixture fx;
  RawCurl raw(fx);
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i)
      if (!raw.get()) state.SkipWithError("request failed");
  }
  state.counters["requests/s"] = benchmark::Counter(1000.0 * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["connections"] = static_cast<double>(raw.connections());
}

// Ours and the reference in alternating batches of 50, so that both see the
// same load of a shared machine; the counters give each one's median time per
// request over the batches and the median of the per-batch ratios.
void BM_SequentialGets_InterleavedWithRawCurl(benchmark::State& state) {
  Fixture fx;
  RawCurl raw(fx);
  std::vector<double> ours, theirs, ratios;
  for (auto _ : state) {
    for (int batch = 0; batch < 20; ++batch) {
      ours.push_back(us_per_call(50, state, [&] { return fx.sent(fx.request()); }));
      theirs.push_back(us_per_call(50, state, [&] { return raw.get(); }));
      ratios.push_back(ours.back() / theirs.back());
    }
  }
  auto [rmin, rmax] = std::minmax_element(ratios.begin(), ratios.end());
  state.counters["ours_us"] = median(ours);
  state.counters["raw_us"] = median(theirs);
  state.counters["ratio_min"] = *rmin;
  state.counters["ratio_median"] = median(ratios);
  state.counters["ratio_max"] = *rmax;
}

// Writes through the fetcher (each on a new connection), reads through it (on
// a kept one) and raw libcurl writes on one reused connection, in alternating
// batches of 20; the counters give each one's median time per request.
void BM_WriteCost_FreshConnectionVsReused(benchmark::State& state) {
  Fixture fx;
  RawCurl raw(fx);
  raw.make_writes();
  std::vector<double> writes, reads, reused_writes;
  const std::uint64_t opened_before = fx.fetcher->connections_opened();
  int fetcher_writes = 0;
  for (auto _ : state) {
    for (int batch = 0; batch < 10; ++batch) {
      writes.push_back(us_per_call(20, state, [&] { return fx.sent(fx.write()); }));
      fetcher_writes += 20;
      reads.push_back(us_per_call(20, state, [&] { return fx.sent(fx.request()); }));
      reused_writes.push_back(us_per_call(20, state, [&] { return raw.get(); }));
    }
  }
  state.counters["write_fresh_us"] = median(writes);
  state.counters["read_kept_us"] = median(reads);
  state.counters["raw_write_reused_us"] = median(reused_writes);
  state.counters["connections_per_write"] =
      static_cast<double>(fx.fetcher->connections_opened() - opened_before) / fetcher_writes;
}

BENCHMARK(BM_SequentialGets)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SequentialGets_RawCurlReference)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SequentialGets_InterleavedWithRawCurl)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_WriteCost_FreshConnectionVsReused)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ConcurrentGets)->Arg(1)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

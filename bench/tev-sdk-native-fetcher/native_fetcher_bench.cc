// Small GETs against the loopback test server: sequential, and 32 at a time.
// Reports requests per second and the connections opened.
#include <benchmark/benchmark.h>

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
    tev_tls::TrustOptions trust;
    trust.system_store = false;
    trust.builtin_roots = false;
    trust.extra_roots_der = {ca.cert_der()};
    tev_sdk_native_fetcher::TransportOptions options;
    options.trust = tev_tls::TrustStore::build(trust);
    fetcher = NativeHttpFetcher::create(options).value();
  }
  HttpRequest request() const { return HttpRequest{Method::Get, server.origin() + "/small", {}, {}}; }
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

void BM_ConcurrentGets32(benchmark::State& state) {
  Fixture fx;
  using Pollable = tev_async::PollableTask<tev::Result<Bytes, Error>>;
  for (auto _ : state) {
    auto parker = std::make_shared<tev_async::ThreadParker>();
    tev_async::Waker waker(parker);
    std::vector<std::unique_ptr<Pollable>> slots(32);
    int started = 0, finished = 0;
    while (finished < 1000) {
      for (auto& slot : slots) {
        if (!slot && started < 1000) {
          slot = std::make_unique<Pollable>(fx.fetcher->request(fx.request()));
          ++started;
        }
        if (slot && slot->poll(waker)) {
          if (!slot->take_result().has_value()) state.SkipWithError("request failed");
          slot.reset();
          ++finished;
        }
      }
      if (finished < 1000) parker->park();
    }
  }
  state.counters["requests/s"] = benchmark::Counter(1000.0 * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["connections"] = static_cast<double>(fx.fetcher->connections_opened());
}

BENCHMARK(BM_SequentialGets)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ConcurrentGets32)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

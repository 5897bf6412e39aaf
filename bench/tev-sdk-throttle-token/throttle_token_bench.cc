// ThrottleTokenSource::get on a cached token, from 1 and 16 threads sharing
// one source (the common case of every request: a shared lock, a clock read
// and a copy of the text).
#include <benchmark/benchmark.h>

#include <memory>

#include "sdk/tev-sdk-throttle-token/throttle_token_source.h"

namespace {

using tev_sdk_throttle_token::ThrottleSecret;
using tev_sdk_throttle_token::ThrottleTokenSource;

ThrottleTokenSource& shared_source() {
  static ThrottleTokenSource* source = [] {
    auto* s = new ThrottleTokenSource(ThrottleSecret{tev::SecretBytes(32), "bench-key-id"});
    (void)s->get();
    return s;
  }();
  return *source;
}

void BM_ThrottleTokenGetCached(benchmark::State& state) {
  ThrottleTokenSource& source = shared_source();
  for (auto _ : state) {
    auto token = source.get();
    benchmark::DoNotOptimize(token);
  }
}
BENCHMARK(BM_ThrottleTokenGetCached)->Threads(1)->Threads(16)->UseRealTime();

}  // namespace

// VaultsList over HTTPS on loopback against the test server's account store,
// N vaults with their attributes decrypted (N = 1, 10, 100):
//   BM_VaultsList/N      the handler: the item service's listing, each
//                        vault's overview, the JSON array
//   BM_ServiceListing/N  the reference: the item service's list_vaults alone
// Counters: us_per_vault; requests, the server's calls per warm iteration;
// cold_requests, those of a fresh client's first listing (keysets included).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "foundation/tev-async/block_on.h"
#include "sdk/tev-sdk-core/client.h"
#include "sdk/tev-sdk-core/handlers/result_writers.h"
#include "sdk/tev-sdk-core/handlers/vaults.h"
#include "sdk/tev-sdk-core/invocation/invocation.h"
#include "sdk/tev-sdk-decrypted-item-api/testing/https_item_service.h"

namespace {

using tev_sdk_decrypted_item_api::testing::HttpsItemService;

std::string padded(std::size_t n) {
  std::string digits = std::to_string(n);
  return "benchvault" + std::string(16 - digits.size(), '0') + digits;
}

std::unique_ptr<HttpsItemService> account_of(std::size_t vaults) {
  auto service = std::make_unique<HttpsItemService>();
  for (std::size_t i = 0; i < vaults; ++i) {
    service->add_vault({.uuid = padded(i)}, {},
                       R"({"name":"Vault )" + std::to_string(i) + R"(","desc":"Bench vault","type":"U"})");
  }
  return service;
}

// Runs `one_listing` once on a fresh client (cold), then timed.
template <class Client, class F>
void run(benchmark::State& state, HttpsItemService& service, Client& client, F one_listing) {
  service.store().clear_calls();
  if (!one_listing(client)) {
    state.SkipWithError("first listing failed");
    return;
  }
  const std::size_t cold = service.store().calls().size();
  std::size_t warm = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    service.store().clear_calls();
    if (!one_listing(client)) state.SkipWithError("listing failed");
    warm = service.store().calls().size();
  }
  const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
  state.counters["us_per_vault"] = elapsed.count() / static_cast<double>(state.iterations() * state.range(0));
  state.counters["requests"] = static_cast<double>(warm);
  state.counters["cold_requests"] = static_cast<double>(cold);
}

void BM_VaultsList(benchmark::State& state) {
  auto service = account_of(static_cast<std::size_t>(state.range(0)));
  tev_sdk_core::Client client(service->vq_client(), service->token_unlock_provider());
  const auto vaults = static_cast<std::size_t>(state.range(0));
  run(state, *service, client, [vaults](const tev_sdk_core::Client& c) {
    auto listed = tev_async::block_on(tev_sdk_core::handlers::vaults::list(c, std::nullopt));
    if (!listed.has_value()) return false;
    auto text = tev_sdk_core::handlers::write_record(
        listed.value(),
        tev_sdk_core::handlers::serialization_failure_text<tev_sdk_core::operations::VaultsList>());
    benchmark::DoNotOptimize(text);
    return text.has_value() && listed->size() == vaults;
  });
}

void BM_ServiceListing(benchmark::State& state) {
  auto service = account_of(static_cast<std::size_t>(state.range(0)));
  auto client = service->new_client(service->token_unlock_provider());
  const auto vaults = static_cast<std::size_t>(state.range(0));
  run(state, *service, *client, [vaults](tev_sdk_decrypted_item_api::DecryptedItemClient& c) {
    auto listed = tev_async::block_on(c.list_vaults(true));
    benchmark::DoNotOptimize(listed);
    return listed.has_value() && listed->size() == vaults;
  });
}

BENCHMARK(BM_VaultsList)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ServiceListing)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

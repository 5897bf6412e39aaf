// Secret resolution through the C interface, against an in-process loopback
// test server holding the demo and bulk accounts (one signed-in client):
//   BM_MalformedReferenceOverhead  SecretsResolve of a malformed reference
//                                  (it fails before any request): us per call
//                                  through invoke_sync (us_sync) and through
//                                  invoke + poll + complete + free
//                                  (us_polled), alternating, and their ratio.
//   BM_ResolveAll1000/by_id        SecretsResolveAll of 1,000 references (10
//   BM_ResolveAll1000/by_title     vaults x 100 items) naming vault and item
//                                  by id, or by title: wall time per batch and
//                                  requests, the server's calls per batch
//                                  (by id 1 listing + 20 fetches; by title 10
//                                  overview listings more).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ffi/tev-ffi-core/testing/c_host.h"
#include "ffi/tev-ffi-core/tev_ffi.h"
#include "testing/test-server/account_store.h"
#include "testing/test-server/protocol_server.h"
#include "testing/test-server/store_demo.h"
#include "testing/test-server/test_ca.h"

namespace {

namespace host = tev_ffi_core::testing;
using Clock = std::chrono::steady_clock;

struct Loopback {
  Loopback() {
    ca_file = "/tmp/tev-secret-bench-ca-" + std::to_string(::getpid()) + ".pem";
    std::ofstream(ca_file) << ca.cert_pem();
    // Read by the transport when the library's core is made (the first call).
    ::setenv("SSL_CERT_FILE", ca_file.c_str(), 1);
    account = tev_test_server::add_demo_account(store);
    tev_test_server::add_bulk_account(store, account);
    const nlohmann::json config{{"serviceAccountToken", server.service_account_token()},
                                {"programmingLanguage", "C++"}, {"sdkVersion", "0.1.0"},
                                {"integrationName", "Bench"}, {"integrationVersion", "1.0"},
                                {"requestLibraryName", "native"}, {"requestLibraryVersion", "1"},
                                {"os", "linux"}, {"osVersion", "6.1"}, {"architecture", "x86_64"}};
    const host::Outcome made = host::init_client(config.dump());
    if (made.code != 0) throw std::runtime_error("sign-in failed: " + made.text);
    client_id = std::stoull(made.text);
  }
  ~Loopback() { std::remove(ca_file.c_str()); }

  std::string invocation(const char* name, const nlohmann::json& parameters) const {
    return nlohmann::json{{"invocation", {{"clientId", client_id}, {"parameters", {{"name", name}, {"parameters", parameters}}}}}}
        .dump();
  }

  tev_test_server::TestCa ca;
  tev_test_server::ProtocolServer server{ca, tev_test_server::ProtocolOptions{}};
  tev_test_server::AccountStore store{server};
  tev_test_server::DemoAccount account;
  std::string ca_file;
  std::uint64_t client_id = 0;
};

Loopback& loopback() {
  static Loopback* instance = new Loopback();  // lives until the process ends
  return *instance;
}

void BM_MalformedReferenceOverhead(benchmark::State& state) {
  Loopback& lb = loopback();
  const std::string text = lb.invocation("SecretsResolve", {{"secret_reference", "Demo Vault/Login/password"}});
  Clock::duration sync{}, polled{};
  std::int64_t calls = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const host::Outcome a = host::invoke_sync(text);
    const auto t1 = Clock::now();
    const host::Outcome b = host::invoke_async(text);
    const auto t2 = Clock::now();
    if (a.code != 1 || b.code != 1) {
      state.SkipWithError("a malformed reference did not fail");
      return;
    }
    sync += t1 - t0;
    polled += t2 - t1;
    ++calls;
  }
  const double us_sync = std::chrono::duration<double, std::micro>(sync).count() / static_cast<double>(calls);
  const double us_polled = std::chrono::duration<double, std::micro>(polled).count() / static_cast<double>(calls);
  state.counters["us_sync"] = us_sync;
  state.counters["us_polled"] = us_polled;
  state.counters["polled_over_sync"] = us_polled / us_sync;
}
BENCHMARK(BM_MalformedReferenceOverhead)->Unit(benchmark::kMicrosecond);

void BM_ResolveAll1000(benchmark::State& state) {
  Loopback& lb = loopback();
  const bool by_title = state.range(0) != 0;
  std::vector<std::string> references;
  for (int v = 0; v < 10; ++v) {
    const std::string vault = "Bulk " + std::to_string(v);
    for (int i = 0; i < 100; ++i) {
      char item[16];
      std::snprintf(item, sizeof item, "Item %03d", i);
      const std::string vault_piece = by_title ? vault : lb.account.vaults.at(vault);
      const std::string item_piece = by_title ? std::string(item) : lb.account.items.at(vault + "/" + item);
      references.push_back("tev://" + vault_piece + "/" + item_piece + "/password");
    }
  }
  const std::string text = lb.invocation("SecretsResolveAll", {{"secret_references", references}});
  // One untimed batch warms the client (keysets, vault keys).
  if (host::invoke_sync(text).code != 0) {
    state.SkipWithError("the batch failed");
    return;
  }
  lb.store.clear_calls();
  std::int64_t batches = 0;
  for (auto _ : state) {
    const host::Outcome out = host::invoke_sync(text);
    if (out.code != 0 || out.text.find("pw-9-099") == std::string::npos) {
      state.SkipWithError("the batch did not resolve");
      return;
    }
    ++batches;
  }
  state.counters["requests"] = static_cast<double>(lb.store.calls().size()) / static_cast<double>(batches);
  state.counters["references"] = static_cast<double>(references.size());
}
BENCHMARK(BM_ResolveAll1000)->ArgName("by_title")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

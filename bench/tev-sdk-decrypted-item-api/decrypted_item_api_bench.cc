// The item service's reads over HTTPS on loopback against the test server's
// account store, one vault of N items (N = 100, 1,000, 10,000):
//   BM_ListOverviews/N  one list_items_overviews per iteration
//   BM_DecryptItems/N   every item through get_batch_by_uuids, 50 ids a call
//   BM_GetAll20x50/M    20 calls of get_batch_by_uuids with 50 ids on a warm
//                       client (an ItemsGetAll each), with the batch fetch a
//                       read on kept connections (M = 1) or on a new
//                       connection each, as when every POST was taken to
//                       change data (M = 0); counters new_connections and
//                       server_connections per iteration, ms_per_call
// beside the keychain unlock that each call repeats (BM_UnlockOneVault, the
// same account keysets and one vault key) and the store's own share of a
// request (BM_ServerOverviews/N, BM_ServerBatches/N: the same replies made
// and fetched without the item service). Counters: us_per_item; requests, the
// server's calls per warm iteration; cold_requests, its calls during the
// first iteration of a freshly signed-in client (not timed);
// client_cpu_us_per_item, the calling thread's CPU time (the server and the
// transport run on threads of their own); unlock_share, the part of that
// time the keychain unlocks take (one per call, each timed alone).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "crypto/tev-crypto-muk/muk.h"
#include "crypto/tev-keychain/keychain.h"
#include "foundation/tev-async/block_on.h"
#include "foundation/tev-log/loggable.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_client.h"
#include "sdk/tev-sdk-vq-client/routes/reading_api.h"
#include "sdk/tev-sdk-vq-client/routes/vault_api.h"
#include "sdk/tev-sdk-vq-client/testing/fake_http_fetcher.h"
#include "sdk/tev-sdk-vq-client/testing/sign_in_fixture.h"
#include "testing/test-server/account_store.h"
#include "testing/test-server/keyset_fixture.h"
#include "testing/test-server/protocol_server.h"

namespace {

using tev_sdk_decrypted_item_api::DecryptedItemClient;
using ItemId = tev_uuid::Uuid<tev_uuid::Item>;
using VaultId = tev_uuid::Uuid<tev_uuid::Vault>;

constexpr std::size_t kBatch = 50;  // the most ids one batch request carries

tev_crypto_muk::Muk muk_of(const tev_test_server::Bytes& key) {
  auto jwk = tev_jose::jwk::symmetric::Jwk::from_text(tev_test_server::symmetric_jwk("mp", key));
  return tev_crypto_muk::Muk::new_from_jwk(std::move(jwk).value()).value();
}

class MukProvider final : public tev_sdk_vq_client::auth_flow::AccountUnlockProvider {
 public:
  explicit MukProvider(tev_test_server::Bytes key) : key_(std::move(key)) {}
  tev::Result<tev_crypto_muk::Muk, tev_sdk_vq_client::Error> into_muk(
      std::span<const tev_keychain::EncryptedKeyset>) && override {
    return muk_of(key_);
  }

 private:
  tev_test_server::Bytes key_;
};

// A login-sized item: an overview with a title, a website and tags, details
// with two fields and notes.
std::string item_record(const tev_test_server::VaultKeyFixture& key, const std::string& id) {
  const std::string overview = R"({"title":"Account )" + id +
                               R"(","ainfo":"user@example.com","url":"https://example.com/login",)"
                               R"("urls":[{"u":"https://example.com/login","l":"website"}],"tags":["work","mail"],"ps":84})";
  const std::string details =
      R"({"fields":[{"designation":"username","name":"username","type":"T","value":"user@example.com"},)"
      R"({"designation":"password","name":"password","type":"P","value":"correct horse battery staple"}],)"
      R"("notesPlain":"created by the benchmark","sections":[]})";
  return R"({"uuid":")" + id + R"(","createdAt":"2024-05-01T10:00:00Z","updatedAt":"2024-05-02T10:00:00Z",)"
         R"("trashed":"N","templateUuid":"001","changerUuid":"u1","itemVersion":1,"encOverview":)" +
         key.seal(overview) + R"(,"encDetails":)" + key.seal(details) + "}";
}

// The transport as it was before routes said that they only read: every
// request but a GET goes out on a new connection.
class PostsOnNewConnections final : public tev_sdk_http_fetcher::HttpFetcher {
 public:
  explicit PostsOnNewConnections(std::shared_ptr<tev_sdk_http_fetcher::HttpFetcher> inner) : inner_(std::move(inner)) {}
  tev_async::Task<tev::Result<tev_sdk_http_fetcher::Bytes, tev_sdk_http_fetcher::Error>> request(
      tev_sdk_http_fetcher::HttpRequest request) override {
    return inner_->request(as_before(std::move(request)));
  }
  tev_async::Task<tev::Result<tev_sdk_http_fetcher::Bytes, tev_sdk_http_fetcher::Error>> request_shared_body(
      tev_sdk_http_fetcher::HttpRequest request, std::shared_ptr<const tev_sdk_http_fetcher::Bytes> body) override {
    return inner_->request_shared_body(as_before(std::move(request)), std::move(body));
  }

 private:
  static tev_sdk_http_fetcher::HttpRequest as_before(tev_sdk_http_fetcher::HttpRequest request) {
    if (request.method != tev_sdk_http_fetcher::Method::Get) request.reads_only = false;
    return request;
  }
  std::shared_ptr<tev_sdk_http_fetcher::HttpFetcher> inner_;
};

struct Loopback {
  // `posts_on_new_connections`: through PostsOnNewConnections.
  explicit Loopback(std::size_t items, bool posts_on_new_connections = false) {
    const tev_test_server::VaultKeyFixture key =
        store.add_sealed_vault({.uuid = "v1"}, R"({"uuid":"v1","name":"Bench","type":"U"})");
    for (std::size_t i = 0; i < items; ++i) {
      ids.emplace_back("item" + std::to_string(i));
      store.add_item("v1", item_record(key, ids.back().to_string()));
    }
    native = tev_sdk_vq_client::testing::fetcher_trusting_only(ca);
    fetcher = native;
    if (posts_on_new_connections) fetcher = std::make_shared<PostsOnNewConnections>(native);
    const auto opened = server.open_session();
    auto session_key = tev_crypto_session_key::SessionKey::new_key(
                           tev_crypto_session_key::SessionId::try_from(opened.id).value(), opened.key)
                           .value();
    tev_sdk_vq_client::UnauthenticatedSession inner("1|SDK|1|d1|||reqlib|2.0|linux|6.1.0|x86_64", "agent",
                                                    "sdk agent", fetcher, {});
    auto refresher = std::make_shared<tev_sdk_vq_client::testing::FakeSessionRefresher>(
        std::vector<std::shared_ptr<const tev_sdk_vq_client::AuthenticatedSession>>{
            std::make_shared<tev_sdk_vq_client::AuthenticatedSession>(std::move(session_key), std::move(inner), 1)});
    vq = std::make_shared<tev_sdk_vq_client::AuthenticatedVqClient>(server.origin(), refresher,
                                                                    tev_sdk_vq_client::HeaderMap{}, nullptr);
  }

  std::unique_ptr<DecryptedItemClient> new_client() {
    return std::make_unique<DecryptedItemClient>(vq, std::make_unique<MukProvider>(server.account().muk));
  }
  std::size_t calls() const { return store.calls().size(); }
  void forget_calls() {
    store.clear_calls();
    server.http().clear_log();
  }

  tev_test_server::TestCa ca;
  tev_test_server::ProtocolServer server{ca, tev_test_server::ProtocolOptions{}};
  tev_test_server::AccountStore store{server};
  std::vector<ItemId> ids;
  std::shared_ptr<tev_sdk_native_fetcher::NativeHttpFetcher> native;
  std::shared_ptr<tev_sdk_http_fetcher::HttpFetcher> fetcher;  // native, or what wraps it
  std::shared_ptr<tev_sdk_vq_client::AuthenticatedVqClient> vq;
};

const VaultId kVault("v1");

// The keychain unlock every call repeats: the account's keysets and the
// vault's key, as the item service passes them.
struct UnlockInputs {
  std::vector<tev_keychain::EncryptedKeyset> keysets;
  std::optional<tev_crypto_jweb::JweB> enc_vault_key;
  tev_crypto_muk::Muk muk;
  bool unlock() const {
    const tev_keychain::EncryptedVaultKey pair{*enc_vault_key, kVault};  // borrows the key
    auto unlocked = tev_keychain::Keychain::unlock_with_muk(muk, keysets, {&pair, 1});
    return unlocked.has_value() && unlocked->failed_vaults.empty();
  }
};

UnlockInputs unlock_inputs(Loopback& loop) {
  UnlockInputs out{{}, std::nullopt, muk_of(loop.server.account().muk)};
  for (const std::string& record : loop.store.keysets().records()) {
    out.keysets.push_back(tev_keychain::EncryptedKeyset::from_text(record).value());
  }
  auto client = loop.new_client();
  auto key = tev_async::block_on(client->get_vault_enc_key(kVault));
  if (!key.has_value()) throw std::runtime_error(tev_log::to_log_string(key.error()));
  out.enc_vault_key = std::move(key).value();
  return out;
}

// Microseconds of this thread's CPU time.
double thread_cpu_us() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The median of 5 unlocks, in microseconds of CPU time.
double unlock_cpu_us(const UnlockInputs& inputs) {
  std::vector<double> runs;
  for (int i = 0; i < 5; ++i) {
    const double start = thread_cpu_us();
    if (!inputs.unlock()) throw std::runtime_error("unlock failed");
    runs.push_back(thread_cpu_us() - start);
  }
  std::sort(runs.begin(), runs.end());
  return runs[2];
}

// Runs `one_iteration` once untimed on a fresh client (counting its calls as
// cold_requests), then timed; sets the counters.
template <class F>
void run(benchmark::State& state, Loopback& loop, std::size_t unlocks_per_iteration, F one_iteration) {
  const std::size_t items = loop.ids.size();
  const double unlock_us = unlock_cpu_us(unlock_inputs(loop));
  auto client = loop.new_client();
  loop.forget_calls();
  if (!one_iteration(*client)) {
    state.SkipWithError("first iteration failed");
    return;
  }
  const std::size_t cold = loop.calls();
  std::size_t warm = 0;
  const auto start = std::chrono::steady_clock::now();
  const double cpu_start = thread_cpu_us();
  for (auto _ : state) {
    loop.forget_calls();
    if (!one_iteration(*client)) state.SkipWithError("iteration failed");
    warm = loop.calls();
  }
  const double cpu_us = thread_cpu_us() - cpu_start;
  const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
  const double per_item = static_cast<double>(state.iterations() * items);
  state.counters["us_per_item"] = elapsed.count() / per_item;
  // The calling thread's work: opening and reading the replies, unlocking, decrypting.
  state.counters["client_cpu_us_per_item"] = cpu_us / per_item;
  state.counters["unlock_share"] =
      unlock_us * static_cast<double>(unlocks_per_iteration * state.iterations()) / cpu_us;
  state.counters["requests"] = static_cast<double>(warm);
  state.counters["cold_requests"] = static_cast<double>(cold);
}

std::vector<std::vector<ItemId>> batches_of(const std::vector<ItemId>& ids) {
  std::vector<std::vector<ItemId>> out;
  for (std::size_t i = 0; i < ids.size(); i += kBatch) {
    out.emplace_back(ids.begin() + static_cast<std::ptrdiff_t>(i),
                     ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), i + kBatch)));
  }
  return out;
}

void BM_ListOverviews(benchmark::State& state) {
  Loopback loop(static_cast<std::size_t>(state.range(0)));
  run(state, loop, 1, [&](DecryptedItemClient& client) {
    auto listed = tev_async::block_on(client.list_items_overviews(kVault));
    return listed.has_value() && listed->size() == loop.ids.size();
  });
}
BENCHMARK(BM_ListOverviews)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DecryptItems(benchmark::State& state) {
  Loopback loop(static_cast<std::size_t>(state.range(0)));
  const auto batches = batches_of(loop.ids);
  run(state, loop, batches.size(), [&](DecryptedItemClient& client) {
    for (const auto& batch : batches) {
      auto items = tev_async::block_on(client.get_batch_by_uuids(kVault, batch, false));
      if (!items.has_value() || items->size() != batch.size()) return false;
    }
    return true;
  });
}
BENCHMARK(BM_DecryptItems)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_GetAll20x50(benchmark::State& state) {
  const bool reads_kept = state.range(0) == 1;
  Loopback loop(20 * kBatch, !reads_kept);
  const auto batches = batches_of(loop.ids);
  auto client = loop.new_client();
  const auto one_iteration = [&] {
    for (const auto& batch : batches) {
      auto items = tev_async::block_on(client->get_batch_by_uuids(kVault, batch, false));
      if (!items.has_value() || items->size() != batch.size()) return false;
    }
    return true;
  };
  if (!one_iteration()) {  // warm: keys unlocked, a connection kept
    state.SkipWithError("first iteration failed");
    return;
  }
  const std::uint64_t opened_before = loop.native->connections_opened();
  double server_connections = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    loop.forget_calls();
    if (!one_iteration()) state.SkipWithError("iteration failed");
    server_connections += static_cast<double>(loop.server.http().connection_count());
  }
  const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["new_connections"] =
      static_cast<double>(loop.native->connections_opened() - opened_before) / iterations;
  state.counters["server_connections"] = server_connections / iterations;
  state.counters["ms_per_call"] = elapsed.count() / (iterations * static_cast<double>(batches.size()));
}
BENCHMARK(BM_GetAll20x50)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same requests without the item service: the route fetches and reads
// the sealed replies, nothing is unlocked or decrypted.
void BM_ServerOverviews(benchmark::State& state) {
  Loopback loop(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    loop.forget_calls();
    auto r = tev_async::block_on(tev_sdk_vq_client::routes::get_vault_items_overviews(*loop.vq, kVault));
    if (!r.has_value()) state.SkipWithError("overviews failed");
  }
}
BENCHMARK(BM_ServerOverviews)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ServerBatches(benchmark::State& state) {
  Loopback loop(static_cast<std::size_t>(state.range(0)));
  const auto batches = batches_of(loop.ids);
  for (auto _ : state) {
    loop.forget_calls();
    for (const auto& batch : batches) {
      auto r = tev_async::block_on(tev_sdk_vq_client::routes::get_vault_items(
          *loop.vq, kVault, tev_sdk_vq_client::routes::vault::VaultItemsBatchRequest{batch}));
      if (!r.has_value()) state.SkipWithError("batch failed");
    }
  }
}
BENCHMARK(BM_ServerBatches)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_UnlockOneVault(benchmark::State& state) {
  Loopback loop(0);
  const UnlockInputs inputs = unlock_inputs(loop);
  for (auto _ : state) {
    if (!inputs.unlock()) state.SkipWithError("unlock failed");
  }
}
BENCHMARK(BM_UnlockOneVault)->Unit(benchmark::kMillisecond);

}  // namespace

// The item service's unlock_vaults (account keys already fetched, as for
// every operation after a client's first) beside the bare keychain unlock it
// wraps, with 1 and 50 vault keys, in the same run. The item service's cost
// over the keychain is BM_UnlockVaults/N / BM_KeychainUnlock/N (run with
// --benchmark_repetitions and random interleaving; "_min" is the fastest run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_client.h"
#include "sdk/tev-sdk-decrypted-item-api/testing/account_fixture.h"
#include "sdk/tev-sdk-vq-client/testing/fake_http_fetcher.h"
#include "vq/tev-vq-types/keyset.h"

namespace {

namespace fx = tev_crypto_rsa::testing;
namespace item_api = tev_sdk_decrypted_item_api;
using item_api::testing::account;

constexpr int kMaxVaults = 50;

struct Fixture {
  std::vector<item_api::VaultKeyPair> vault_keys;
  std::vector<tev_keychain::EncryptedKeyset> keysets;
  std::shared_ptr<tev_sdk_vq_client::testing::FakeHttpFetcher> fetcher =
      std::make_shared<tev_sdk_vq_client::testing::FakeHttpFetcher>();
  std::shared_ptr<tev_sdk_vq_client::AuthenticatedSession> session;
  std::unique_ptr<item_api::DecryptedItemClient> client;

  Fixture() {
    for (int i = 0; i < kMaxVaults; ++i) {
      const std::string kid = "vk" + std::to_string(i);
      vault_keys.push_back(
          {tev_crypto_jweb::JweB::from_text(account().vault_key_envelope(fx::random_bytes(32), kid)).value(),
           item_api::VaultUuid("vault" + std::to_string(i))});
    }
    keysets = tev_json::from_text<tev_vq_types::keyset::KeysetsResponse>(account().keysets_reply()).value().keysets;

    // A client whose one keysets request is answered by the fake transport.
    tev_sdk_vq_client::UnauthenticatedSession inner("1|SDK|1|d1|||reqlib|2.0|linux|6.1.0|x86_64", "ua", "sdk", fetcher,
                                                    {});
    auto key = tev_crypto_session_key::SessionKey::new_key(
                   tev_crypto_session_key::SessionId::try_from("AAAAAAAAAAAAAAAAAAAAAAAAAA").value(),
                   std::vector<std::uint8_t>(32, 7))
                   .value();
    session = std::make_shared<tev_sdk_vq_client::AuthenticatedSession>(std::move(key), inner, 100);
    auto refresher = std::make_shared<tev_sdk_vq_client::testing::FakeSessionRefresher>(
        std::vector<std::shared_ptr<const tev_sdk_vq_client::AuthenticatedSession>>{session});
    auto vq = std::make_shared<tev_sdk_vq_client::AuthenticatedVqClient>("https://vault.example.test", refresher,
                                                                         tev_sdk_vq_client::HeaderMap{}, nullptr);
    const std::string reply = account().keysets_reply();
    fetcher->set_reply([this, reply](const tev_sdk_http_fetcher::HttpRequest&, std::size_t) {
      const std::vector<std::uint8_t> plain(reply.begin(), reply.end());
      return tev_sdk_vq_client::testing::FakeHttpFetcher::Reply(
          session->session_key().aes_key().encrypt(plain).value().to_json().value());
    });
    client = std::make_unique<item_api::DecryptedItemClient>(vq, std::make_unique<MukProvider>());
    // The first unlock fetches and keeps the account keys.
    if (!tev_async::block_on(client->unlock_vaults({})).has_value()) std::abort();
  }

  class MukProvider final : public tev_sdk_vq_client::auth_flow::AccountUnlockProvider {
   public:
    tev::Result<tev_crypto_muk::Muk, tev_sdk_vq_client::Error> into_muk(
        std::span<const tev_keychain::EncryptedKeyset>) && override {
      return account().unlock_key();
    }
  };
};

// The fastest repetition: on a shared machine the least disturbed one.
double fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

Fixture& fixture() {
  static Fixture* f = new Fixture();
  return *f;
}

void BM_UnlockVaults(benchmark::State& state) {
  Fixture& f = fixture();
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::vector<item_api::VaultKeyPair> keys(f.vault_keys.begin(), f.vault_keys.begin() + n);
  for (auto _ : state) {
    auto unlocked = tev_async::block_on(f.client->unlock_vaults(keys));
    if (!unlocked.has_value() || !unlocked->failed_vaults.empty()) state.SkipWithError("unlock failed");
    benchmark::DoNotOptimize(unlocked);
  }
  if (f.fetcher->requests().size() != 1) state.SkipWithError("the account keys were fetched again");
}
BENCHMARK(BM_UnlockVaults)->Arg(1)->Arg(kMaxVaults)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// The reference: the keychain unlock alone, from the same unlock key,
// keysets and vault-key envelopes.
void BM_KeychainUnlock(benchmark::State& state) {
  Fixture& f = fixture();
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<tev_keychain::EncryptedVaultKey> pairs;
  for (std::size_t i = 0; i < n; ++i) pairs.push_back({f.vault_keys[i].enc_vault_key, f.vault_keys[i].vault_id});
  const tev_crypto_muk::Muk muk = account().unlock_key();
  for (auto _ : state) {
    auto unlocked = tev_keychain::Keychain::unlock_with_muk(muk, f.keysets, pairs);
    if (!unlocked.has_value() || !unlocked->failed_vaults.empty()) state.SkipWithError("unlock failed");
    benchmark::DoNotOptimize(unlocked);
  }
}
BENCHMARK(BM_KeychainUnlock)->Arg(1)->Arg(kMaxVaults)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

}  // namespace

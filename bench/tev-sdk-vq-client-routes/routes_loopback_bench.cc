// Signed-in routes over HTTPS on loopback against the test server's account
// store, beside a bare GET that fetches a body of the same size through the
// same transport: the difference is the route's own cost (URL and MAC,
// sealing on the server, opening and reading on the client). The vault
// listing is measured with 1 and with 500 vaults.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "foundation/tev-tls/trust_store.h"
#include "sdk/tev-sdk-native-fetcher/native_fetcher.h"
#include "sdk/tev-sdk-vq-client/routes/vault_api.h"
#include "sdk/tev-sdk-vq-client/testing/fake_http_fetcher.h"
#include "testing/test-server/account_store.h"
#include "testing/test-server/protocol_server.h"

namespace {

using namespace tev_sdk_vq_client;

const std::string kEnvelope =
    R"({"cty":"b5+jwk+json","kid":"vk1","enc":"A256GCM","iv":"AAAAAAAAAAAAAAAA","data":"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"})";

struct Loopback {
  explicit Loopback(int vaults) {
    for (int i = 0; i < vaults; ++i) {
      tev_test_server::StoredVault v{.uuid = "v" + std::to_string(i), .enc_attrs_json = kEnvelope};
      v.combined_access_json = R"({"vaultUuid":")" + v.uuid +
                               R"(","accessorType":"user","accessorUuid":"u1","accessVersion":1,"acl":3,)"
                               R"("leaseTimeout":0,"vaultKeySN":1,"encVaultKey":)" + kEnvelope +
                               R"(,"encryptedBy":"ks1"})";
      store.add_vault(std::move(v));
    }
    tev_tls::TrustOptions trust;
    trust.system_store = false;
    trust.builtin_roots = false;
    trust.extra_roots_der = {ca.cert_der()};
    tev_sdk_native_fetcher::TransportOptions options;
    options.trust = tev_tls::TrustStore::build(trust);
    fetcher = tev_sdk_native_fetcher::NativeHttpFetcher::create(options).value();
    const auto opened = server.open_session();
    auto key = tev_crypto_session_key::SessionKey::new_key(
                   tev_crypto_session_key::SessionId::try_from(opened.id).value(), opened.key)
                   .value();
    UnauthenticatedSession inner("1|SDK|1|d1|||reqlib|2.0|linux|6.1.0|x86_64", "agent", "sdk agent", fetcher, {});
    auto session = std::make_shared<AuthenticatedSession>(std::move(key), std::move(inner), 1);
    client = std::make_unique<AuthenticatedVqClient>(server.origin(), std::make_shared<testing::FakeSessionRefresher>(std::vector<std::shared_ptr<const AuthenticatedSession>>{session}),
                                                     HeaderMap{}, nullptr);
    // The bare route answers, unsigned and unsealed, about as many bytes as
    // the sealed listing: the Base64url of plaintext and tag, plus the
    // envelope's fixed members.
    const auto listed = tev_async::block_on(client->request_raw_bytes(routes::list_vaults_request()));
    if (!listed.has_value()) throw std::runtime_error(listed.error().display());
    plain_size = listed->size();
    sealed_size = (plain_size + 16 + 2) / 3 * 4 + 110;
    server.http().set_reply("GET", "/bare", tev_test_server::Reply{200, std::string(sealed_size, 'x')});
    server.http().clear_log();
    store.clear_calls();
  }

  tev_test_server::TestCa ca;
  tev_test_server::ProtocolServer server{ca, tev_test_server::ProtocolOptions{}};
  tev_test_server::AccountStore store{server};
  std::shared_ptr<tev_sdk_http_fetcher::HttpFetcher> fetcher;
  std::unique_ptr<AuthenticatedVqClient> client;
  std::size_t plain_size = 0;
  std::size_t sealed_size = 0;
};

void list_vaults(benchmark::State& state) {
  Loopback loop(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto r = tev_async::block_on(routes::list_vaults(*loop.client));
    if (!r.has_value() || r->size() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("listing failed");
    loop.store.clear_calls();
    loop.server.http().clear_log();
  }
  state.counters["reply_bytes"] = static_cast<double>(loop.sealed_size);
}
BENCHMARK(list_vaults)->Arg(1)->Arg(500)->Unit(benchmark::kMicrosecond);

// A plain GET of a body as large as the sealed listing of state.range(0) vaults.
void bare_get(benchmark::State& state) {
  Loopback loop(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    tev_sdk_http_fetcher::HttpRequest request;
    request.url = loop.server.origin() + "/bare";
    request.reads_only = true;
    auto r = tev_async::block_on(loop.fetcher->request(std::move(request)));
    if (!r.has_value()) state.SkipWithError("bare GET failed");
    loop.server.http().clear_log();
  }
  state.counters["reply_bytes"] = static_cast<double>(loop.sealed_size);
}
BENCHMARK(bare_get)->Arg(1)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

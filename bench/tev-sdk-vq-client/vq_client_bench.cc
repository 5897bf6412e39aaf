// The signed-in request path over a transport that answers at once: a 1 KiB
// POST is checked, its URL built and parsed, its body sealed into an envelope,
// the request signed (HMAC), and the sealed reply opened. Goal: under 50 us of
// CPU per request. The parts are measured alone for comparison.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "foundation/tev-url/url.h"
#include "sdk/tev-sdk-vq-client/authenticated_client.h"
#include "sdk/tev-sdk-vq-client/session.h"
#include "sdk/tev-sdk-vq-client/testing/fake_http_fetcher.h"

namespace {

using tev_crypto_session_key::SessionId;
using tev_crypto_session_key::SessionKey;
using namespace tev_sdk_vq_client;

// Each call gives an equal key, with the same id and 32 bytes of value 7. Setup relies on this:
// the key that seals the canned reply and the key held by the session come from separate calls and
// must still match.
SessionKey make_key() {
  const std::vector<std::uint8_t> raw(32, 7);
  return SessionKey::new_key(SessionId::try_from("AAAAAAAAAAAAAAAAAAAAAAAAAA").value(), raw).value();
}

// Answers every exchange with the same bytes.
class FixedReplyFetcher final : public tev_sdk_http_fetcher::HttpFetcher {
 public:
  explicit FixedReplyFetcher(Bytes reply) : reply_(std::move(reply)) {}
  tev_async::Task<tev::Result<Bytes, tev_sdk_http_fetcher::Error>> request(tev_sdk_http_fetcher::HttpRequest) override {
    // The reply is copied rather than moved out, because one fetcher serves every iteration. The
    // copy is part of the measured request time.
    co_return reply_;
  }

 private:
  Bytes reply_;
};

struct Setup {
  Setup() {
    const std::string reply_text = R"({"success":1,"uuid":"kx3tuavxz5eh4ozmkdlkxqmypa"})";
    // Sealed once, before any timed loop, so the request benchmark pays for opening the reply but
    // not for sealing it.
    Bytes reply = make_key().aes_key().encrypt(Bytes(reply_text.begin(), reply_text.end())).value().to_json().value();
    auto fetcher = std::make_shared<FixedReplyFetcher>(std::move(reply));
    UnauthenticatedSession inner("1|SDK|999999999|d1|||reqlib|2.0|linux|6.1.0|x86_64",
                                 "Tevora Go SDK/0.1.0 My App/1.0", "Tevora SDK/0.1.0", fetcher,
                                 {{"TEV-Data-Consistency", "eventual"}});
    // Kept as a member as well as handed to the refresher, because the two part benchmarks use the
    // session directly, without the client.
    session = std::make_shared<AuthenticatedSession>(make_key(), inner, 1);
    client = std::make_unique<AuthenticatedVqClient>("https://vault.example.test", std::make_shared<testing::FakeSessionRefresher>(std::vector<std::shared_ptr<const AuthenticatedSession>>{session}),
                                                     HeaderMap{{"TEV-Data-Consistency", "eventual"}}, nullptr);
  }
  std::shared_ptr<AuthenticatedSession> session;
  std::unique_ptr<AuthenticatedVqClient> client;
};

// Called inside the timed loop, so allocating and filling the 1024-byte body counts towards each
// request.
RequestBuilder post_1k() {
  return RequestBuilder(StandardMethod::Post, {"api", "v1", "vault", "kx3tuavxz5eh4ozmkdlkxqmypa", "items"})
      .with_body(Bytes(1024, 'j'));
}

void BM_RequestRawBytesPost1KiB(benchmark::State& state) {
  Setup setup;
  for (auto _ : state) {
    auto reply = tev_async::block_on(setup.client->request_raw_bytes(post_1k()));
    // SkipWithError does not leave the function: the rest of this iteration still runs, and the
    // loop ends at its next check.
    if (!reply.has_value()) state.SkipWithError("request failed");
    benchmark::DoNotOptimize(reply);
  }
}
BENCHMARK(BM_RequestRawBytesPost1KiB);

void BM_EncryptBody1KiB(benchmark::State& state) {
  Setup setup;
  const Bytes body(1024, 'j');
  for (auto _ : state) benchmark::DoNotOptimize(encrypt_bytes(body, *setup.session));
}
BENCHMARK(BM_EncryptBody1KiB);

void BM_UrlParseAndMac(benchmark::State& state) {
  Setup setup;
  const std::string url = "https://vault.example.test/api/v1/vault/kx3tuavxz5eh4ozmkdlkxqmypa/items?";
  // Goes up by one per iteration (1, 2, 3 and so on), so no two request_mac calls get the same
  // arguments. The URL is parsed again each time because parsing is part of what is timed.
  std::uint64_t id = 1;
  for (auto _ : state) {
    auto parsed = tev_url::Url::parse(url);
    benchmark::DoNotOptimize(setup.session->session_key().request_mac("POST", parsed.value(), id++));
  }
}
BENCHMARK(BM_UrlParseAndMac);

}  // namespace

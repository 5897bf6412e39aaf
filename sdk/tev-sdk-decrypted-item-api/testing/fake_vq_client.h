// Test-only: a signed-in server client over the in-memory transport, with
// one session whose key seals the replies a test scripts.
#ifndef TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_TESTING_FAKE_VQ_CLIENT_H_
#define TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_TESTING_FAKE_VQ_CLIENT_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/tev-url/url.h"
#include "sdk/tev-sdk-vq-client/authenticated_client.h"
#include "sdk/tev-sdk-vq-client/testing/fake_http_fetcher.h"

namespace tev_sdk_decrypted_item_api::testing {

// The fetcher, the session and the client are shared objects wired together by the constructor, so
// a test scripts replies on `fetcher` and seals them with the key the client's own session holds.
struct FakeVqClient {
  std::shared_ptr<tev_sdk_vq_client::testing::FakeHttpFetcher> fetcher =
      std::make_shared<tev_sdk_vq_client::testing::FakeHttpFetcher>();
  std::shared_ptr<tev_sdk_vq_client::AuthenticatedSession> session;
  std::shared_ptr<const tev_sdk_vq_client::AuthenticatedVqClient> vq;

  FakeVqClient() {
    tev_sdk_vq_client::UnauthenticatedSession inner("1|SDK|1|d1|||reqlib|2.0|linux|6.1.0|x86_64", "ua", "sdk",
                                                    fetcher, {});
    // Parentheses matter here: this is 32 bytes of value 9, while braces would make a vector of
    // the two bytes 32 and 9.
    const std::vector<std::uint8_t> raw(32, 9);
    auto key = tev_crypto_session_key::SessionKey::new_key(
                   tev_crypto_session_key::SessionId::try_from("AAAAAAAAAAAAAAAAAAAAAAAAAA").value(), raw)
                   .value();
    session = std::make_shared<tev_sdk_vq_client::AuthenticatedSession>(std::move(key), inner, 100);
    // The refresher's list holds the same session object as `session`. That is why sealed() and
    // opened() can work with the key of the session the client is given.
    auto refresher = std::make_shared<tev_sdk_vq_client::testing::FakeSessionRefresher>(
        std::vector<std::shared_ptr<const tev_sdk_vq_client::AuthenticatedSession>>{session});
    vq = std::make_shared<const tev_sdk_vq_client::AuthenticatedVqClient>("https://vault.example.test", refresher,
                                                                          tev_sdk_vq_client::HeaderMap{}, nullptr);
  }
  // The fetcher is shared and can outlive this object, so the scripted reply is dropped here. A
  // reply that captured the fixture by reference would otherwise be left pointing at a destroyed
  // one.
  ~FakeVqClient() { fetcher->set_reply(nullptr); }

  // `json` sealed with the session key, as the server answers.
  tev_sdk_vq_client::testing::FakeHttpFetcher::Reply sealed(std::string_view json) const {
    const std::vector<std::uint8_t> plain(json.begin(), json.end());
    return session->session_key().aes_key().encrypt(plain).value().to_json().value();
  }
  // The body of a sent request opened with the session key.
  std::string opened(const tev_sdk_http_fetcher::HttpRequest& r) const {
    // One session key serves both directions. A body sealed under another key makes value() fail
    // in the test instead of returning an error.
    auto plain = session->session_key().aes_key().decrypt_jwe_b_bytes(r.body).value();
    return std::string(plain.span().begin(), plain.span().end());
  }
  static std::string path(const tev_sdk_http_fetcher::HttpRequest& r) {
    return std::string(tev_url::Url::parse(r.url).value().path());
  }
};

}  // namespace tev_sdk_decrypted_item_api::testing

#endif  // TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_TESTING_FAKE_VQ_CLIENT_H_

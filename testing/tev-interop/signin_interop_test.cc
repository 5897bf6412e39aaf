// The library's SRP client, session key, request MAC, JWE-B envelopes and
// throttling tokens sign in against the test server, whose checks are
// OpenSSL's: both sides must agree byte for byte.
#include <gtest/gtest.h>

#define CPPHTTPLIB_OPENSSL_SUPPORT
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <ctime>
#include <memory>

#include "crypto/tev-crypto-session-key/session_key.h"
#include "crypto/tev-srp-x/srp_x.h"
#include "crypto/tev-srp/exchange.h"
#include "foundation/tev-url/url.h"
#include "sdk/tev-sdk-throttle-token/throttle_token_source.h"
#include "testing/test-server/https_client.h"
#include "testing/test-server/protocol_server.h"
#include "testing/test-server/throttle_check.h"

namespace {

using tev_test_server::ProtocolServer;
using tev_test_server::SignInScript;
using Json = nlohmann::ordered_json;

// Signs the library's client in to a ProtocolServer over HTTPS and checks what either side
// accepts. The helpers follow the order of a sign-in: lookup() obtains a session id,
// exchange_until_b() carries the exchange to the server's B, and confirm() trades hashes for the
// raw session key, from which the first test builds the SessionKey that signed_post() and open()
// use. The session id travels as a header and ties these requests together. Members are built in
// declaration order, which matters because server_ takes ca_, and the client takes ca_ and the
// server's port.
class SignInInterop : public ::testing::Test {
 protected:
  SignInInterop() : server_(ca_, {}), http_(tev_test_server::https_client(ca_, server_.http().port())) {}

  httplib::Result post(const std::string& target, const std::string& body, httplib::Headers headers = {}) {
    return http_->Post(target, headers, body, "application/json");
  }

  // Starts a sign-in for the fixture account and returns the session id that the later requests
  // must carry.
  std::string lookup() {
    const auto& a = server_.account();
    auto r = post("/api/v3/auth/start", Json{{"email", a.email}, {"skFormat", a.secret_key_format},
                                             {"skid", a.account_key_id}, {"deviceUuid", a.device_uuid}}.dump());
    EXPECT_TRUE(r && r->status == 200);
    return Json::parse(r->body)["sessionID"].get<std::string>();
  }

  // The library's exchange up to the server's B.
  tev::Result<tev_srp::Exchange<tev_srp::PendingVerification>, tev_srp::Error> exchange_until_b(
      const std::string& sid) {
    const auto& a = server_.account();
    // The secret x comes ready-made from the account fixture, so no password derivation runs here.
    // The library takes it as the bytes of its hex text, not as raw bytes of the number.
    const std::string x_hex = tev_test_server::bn_to_lower_hex(a.x.get());
    auto x = tev_srp_x::X::try_from_hex(std::span(reinterpret_cast<const std::uint8_t*>(x_hex.data()), x_hex.size()));
    EXPECT_TRUE(x.has_value());
    auto started = x.value().start_auth(a.email, a.account_key_id, {a.srp_method, a.kdf_alg, a.salt, a.iterations});
    EXPECT_TRUE(started.has_value());
    auto r = post("/api/v2/auth", Json{{"userA", started.value().user_a()}}.dump(), {{"X-Norvane-Session-Id", sid}});
    EXPECT_TRUE(r && r->status == 200) << (r ? r->body : "");
    auto b = tev_srp::BigB::from_str(Json::parse(r->body)["userB"].get<std::string>());
    // A bad B can be refused here, while its text is parsed, or below, when the exchange takes it.
    // Both refusals reach the caller as the same error type, so a test need not know which step
    // caught it.
    if (!b) return tev::Err(b.error());
    return std::move(started.value()).received_server_user_b(b.value());
  }

  // Key confirmation; the raw session key or the library's refusal of M2.
  tev::Result<tev_srp::RawSessionKey, tev_srp::Error> confirm(
      const std::string& sid, tev_srp::Exchange<tev_srp::PendingVerification> pending) {
    // The client's hash is read and sent while pending is still whole; the last line of this
    // method moves pending away.
    auto r = post("/api/v2/auth/confirm-key", Json{{"clientVerifyHash", pending.client_verify_hash()}}.dump(),
                  {{"X-Norvane-Session-Id", sid}});
    EXPECT_TRUE(r && r->status == 200) << (r ? r->body : "");
    auto m2 = tev_srp::ServerHash::from_str(Json::parse(r->body)["serverVerifyHash"].get<std::string>());
    if (!m2) return tev::Err(m2.error());
    return std::move(pending).received_server_hash(std::move(m2.value()));
  }

  // A signed request made by the library's session key.
  httplib::Result signed_post(const tev_crypto_session_key::SessionKey& key, const std::string& target,
                              const std::string& plaintext, std::uint64_t request_id) {
    // The MAC is computed over the full URL, origin included, while the request itself is sent
    // with the bare target. Both come from the same target string, so the two sides can only agree
    // if neither rewrites it.
    auto url = tev_url::Url::parse(server_.origin() + target);
    EXPECT_TRUE(url.has_value());
    auto sealed = key.aes_key().encrypt(std::span(reinterpret_cast<const std::uint8_t*>(plaintext.data()),
                                                  plaintext.size()));
    EXPECT_TRUE(sealed.has_value());
    auto body = sealed.value().to_json_string();
    EXPECT_TRUE(body.has_value());
    return post(target, body.value(),
                {{"X-Norvane-Session-Id", std::string(key.session_id().text())},
                 {"X-Norvane-MAC", key.request_mac("POST", url.value(), request_id)}});
  }

  // Decrypts a reply body with the session key. A failed decryption records a test failure and
  // yields an empty string, so the caller's comparison still runs.
  std::string open(const tev_crypto_session_key::SessionKey& key, const std::string& body) {
    auto plain = key.decrypt_jwe_b_bytes(std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
    EXPECT_TRUE(plain.has_value());
    return plain ? std::string(plain.value().span().begin(), plain.value().span().end()) : "";
  }

  tev_test_server::TestCa ca_;
  ProtocolServer server_;
  std::unique_ptr<httplib::SSLClient> http_;
};

TEST_F(SignInInterop, LibrarySignsInAndSignsRequests) {
  server_.add_echo_route("POST", "/api/v1/vault/{vault}/items");
  const std::string sid = lookup();
  auto pending = exchange_until_b(sid);
  ASSERT_TRUE(pending.has_value());
  // pending is consumed by this step: an exchange can be confirmed once, and a further attempt
  // starts again from lookup().
  auto raw = confirm(sid, std::move(pending.value()));
  ASSERT_TRUE(raw.has_value()) << "the library refused the server's M2";
  auto id = tev_crypto_session_key::SessionId::try_from(sid);
  ASSERT_TRUE(id.has_value());
  auto key = tev_crypto_session_key::SessionKey::from_srp(std::move(id.value()), std::move(raw.value()));
  ASSERT_TRUE(key.has_value());

  // The request id is part of the MAC. The two signed requests of this session use different ids,
  // 77 and then 78.
  auto done = signed_post(key.value(), "/api/v2/auth/complete", R"({"client":"Tevora SDK/0.1","device":null})", 77);
  ASSERT_TRUE(done);
  ASSERT_EQ(done->status, 200) << done->body;
  EXPECT_EQ(open(key.value(), done->body), R"({"userUuid":")" + server_.account().user_uuid + "\"}");
  // The escapes %2D, %2C and %7E stand for "-", "," and "~", characters that URL code may be
  // tempted to decode. Rewriting one on either side would change the text under the MAC, so the
  // check on the recorded target below pins that it arrived exactly as written.
  auto echo = signed_post(key.value(), "/api/v1/vault/v%2D1/items?attrs=a%2Cb&x=%7E", "hello", 78);
  ASSERT_TRUE(echo);
  ASSERT_EQ(echo->status, 200) << echo->body;
  EXPECT_EQ(open(key.value(), echo->body), "hello");
  EXPECT_EQ(server_.http().requests().back().target, "/api/v1/vault/v%2D1/items?attrs=a%2Cb&x=%7E");
  // The streamed front() is evaluated only when the expectation fails, that is, when the list has
  // an entry.
  EXPECT_TRUE(server_.rejections().empty()) << server_.rejections().front();
}

// Drives the library with scripted replies. The script is set before lookup(), and each try opens
// a session of its own, so no state of a refused exchange carries over.
TEST_F(SignInInterop, LibraryRefusesTheScriptedRepliesItMust) {
  // B equal to N is zero modulo N, which an SRP client must refuse because the shared secret would
  // no longer depend on the password. N plus one, tried last, is as large but leaves a nonzero
  // residue.
  server_.set_script({.user_b = SignInScript::UserB::N});
  EXPECT_FALSE(exchange_until_b(lookup()).has_value());
  server_.set_script({.user_b = SignInScript::UserB::OddLength});
  EXPECT_FALSE(exchange_until_b(lookup()).has_value());
  server_.set_script({.user_b = SignInScript::UserB::NPlusOne});
  EXPECT_TRUE(exchange_until_b(lookup()).has_value());  // its residue is 1

  using H = SignInScript::ServerHash;
  // Naming just server_hash leaves the script's other fields at their defaults, so B is no longer
  // the scripted one and the exchange gets as far as M2. Of the four knobs, Padded alone is
  // expected to be accepted.
  for (H knob : {H::Wrong, H::Short, H::Long, H::Padded}) {
    server_.set_script({.server_hash = knob});
    const std::string sid = lookup();
    auto pending = exchange_until_b(sid);
    ASSERT_TRUE(pending.has_value());
    EXPECT_EQ(confirm(sid, std::move(pending.value())).has_value(), knob == H::Padded) << static_cast<int>(knob);
  }
}

TEST_F(SignInInterop, LibraryThrottleTokensPassTheServersCheck) {
  const auto& secret = *server_.account().throttle;
  tev_sdk_throttle_token::ThrottleTokenSource source({tev::SecretBytes(secret.seed), secret.uuid});
  auto token = source.get();
  ASSERT_TRUE(token.has_value());
  // The token is first checked directly, where nullopt means good and a reason would be printed on
  // failure. The same token then goes through the HTTP route below.
  EXPECT_EQ(tev_test_server::check_throttle_token(token.value(), secret, std::time(nullptr)), std::nullopt);
  server_.set_require_throttle_token(true);
  const auto& a = server_.account();
  // Posts by hand instead of through lookup(), which sends no throttling header.
  auto r = post("/api/v3/auth/start",
                Json{{"email", a.email}, {"skFormat", "A3"}, {"skid", a.account_key_id}, {"deviceUuid", a.device_uuid}}
                    .dump(),
                {{"TEV-Throttling-Token", token.value()}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200) << r->body;
}

}  // namespace

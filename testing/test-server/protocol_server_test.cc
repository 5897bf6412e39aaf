#include "testing/test-server/protocol_server.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <ctime>
#include <thread>

#include "foundation/tev-base/settings.h"
#include "testing/test-server/jwe_envelope.h"
#include "testing/test-server/srp_test_client.h"
#include "testing/test-server/throttle_check.h"

namespace tev_test_server {
namespace {

using Json = nlohmann::ordered_json;

class ProtocolServerTest : public ::testing::Test {
 protected:
  explicit ProtocolServerTest(ProtocolOptions options = {}) : server_(ca_, std::move(options)), client_(ca_, server_) {}
  TestCa ca_;
  ProtocolServer server_;
  ProtocolTestClient client_;
};

TEST(AccountFixtureTest, VerifierIsGToTheXAndXIsInRange) {
  for (bool large : {false, true}) {
    AccountFixture f = AccountFixture::create({.throttle_secret = true, .large_x = large});
    BnPtr v = bn_new();
    BN_CTX* ctx = BN_CTX_new();
    ASSERT_EQ(BN_mod_exp(v.get(), srp_g(), f.x.get(), srp_n(), ctx), 1);
    BN_CTX_free(ctx);
    EXPECT_EQ(BN_cmp(v.get(), f.verifier.get()), 0);
    EXPECT_FALSE(BN_is_zero(f.x.get()));
    EXPECT_LT(BN_cmp(f.x.get(), srp_n()), 0);
    if (large) {
      EXPECT_GE(BN_num_bits(f.x.get()), 4001);
    }
    EXPECT_EQ(f.email, [&] {
      std::string lower = f.email;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return lower;
    }());
    EXPECT_EQ(f.secret_key.substr(0, 10), "A3-" + f.account_key_id + "-");
    EXPECT_EQ(f.secret_key.size(), 2 + 6 + 26 + 6u);  // six dashes
    EXPECT_EQ(f.srp_identity().size(), 43u);
  }
}

TEST(AccountFixtureTest, TokenIsThePrefixAndUnpaddedBase64OfTheEightKeys) {
  AccountFixture f = AccountFixture::create({.throttle_secret = false});
  const std::string token = f.service_account_token("https://localhost:1");
  ASSERT_EQ(token.substr(0, 4), "tvs_");
  EXPECT_EQ(token.find('='), std::string::npos);
  auto decoded = base64_decode(token.substr(4));
  ASSERT_TRUE(decoded);
  const Json j = Json::parse(to_text(*decoded));
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"signInAddress", "email", "secretKey", "srpX", "muk", "userAuth",
                                            "deviceUuid", "throttleSecret"}));
  EXPECT_EQ(j["signInAddress"], "https://localhost:1");
  EXPECT_TRUE(j["throttleSecret"].is_null());
  EXPECT_EQ(j["userAuth"].dump(), f.user_auth_json());
  EXPECT_EQ(j["muk"]["kid"], "mp");
  EXPECT_EQ(base64url_decode(j["muk"]["k"].get<std::string>()), f.muk);
}

// Each knob changes the one reply it names, and only the member it names.
TEST_F(ProtocolServerTest, LookupKnobsChangeOnlyTheirMember) {
  auto strip_session = [](Json j) {
    if (j.contains("sessionID")) j["sessionID"] = "S";
    return j;
  };
  const Json normal = strip_session(client_.lookup().json());
  ASSERT_EQ(normal.dump(), Json::parse(R"({"accountKeyUuid":")" + server_.account().account_key_id +
                                       R"(","sessionID":"S","userAuth":)" + server_.account().user_auth_json() + "}")
                               .dump());
  using L = SignInScript::Lookup;
  struct Case {
    L knob;
    std::function<void(Json&)> expected;  // applied to the normal reply
  };
  const Case cases[] = {
      {L::NoSessionId, [](Json& j) { j.erase("sessionID"); }},
      {L::OtherAccountKey, [](Json& j) { j["accountKeyUuid"] = "ZZZZZZ"; }},
      {L::LowIterations, [](Json& j) { j["userAuth"]["iterations"] = 9999; }},
      {L::OtherMethod, [](Json& j) { j["userAuth"]["method"] = "SRP-2048"; }},
      {L::NoUserAuth, [](Json& j) { j.erase("userAuth"); }},
  };
  for (const auto& c : cases) {
    server_.set_script({.lookup = c.knob});
    Json expected = normal;
    c.expected(expected);
    EXPECT_EQ(strip_session(client_.lookup().json()).dump(), expected.dump()) << static_cast<int>(c.knob);
  }
  server_.set_script({.lookup = L::ShortSessionId});
  const Json short_id = client_.lookup().json();
  EXPECT_EQ(short_id["sessionID"].get<std::string>().size(), 23u);
  EXPECT_EQ(strip_session(short_id).dump(), normal.dump());
}

TEST_F(ProtocolServerTest, UserBKnobs) {
  using B = SignInScript::UserB;
  BnPtr n1(BN_dup(srp_n()));
  BN_add_word(n1.get(), 1);
  const std::string n_hex = bn_to_upper_hex(srp_n()), n1_hex = bn_to_upper_hex(n1.get());
  auto start_reply = [&] {
    const Json lookup = client_.lookup().json();
    EXPECT_TRUE(lookup.contains("sessionID") && lookup.contains("userAuth"));  // the lookup is untouched
    ClientReply r = client_.srp_start(lookup["sessionID"].get<std::string>());
    EXPECT_EQ(r.status, 200);
    return r.json()["userB"].get<std::string>();
  };
  const std::string normal = start_reply();
  EXPECT_EQ(normal.size() % 2, 0u);
  EXPECT_EQ(normal, bn_to_upper_hex([&] {
              BIGNUM* b = nullptr;
              BN_hex2bn(&b, normal.c_str());
              return BnPtr(b);
            }().get()));
  server_.set_script({.user_b = B::Zero});
  EXPECT_EQ(start_reply(), "00");
  server_.set_script({.user_b = B::N});
  EXPECT_EQ(start_reply(), n_hex);
  server_.set_script({.user_b = B::NPlusOne});
  EXPECT_EQ(start_reply(), n1_hex);
  server_.set_script({.user_b = B::OddLength});
  const std::string odd = start_reply();
  EXPECT_EQ(odd.size() % 2, 1u);
  EXPECT_EQ(odd[0], '0');
}

TEST_F(ProtocolServerTest, ServerHashKnobs) {
  using H = SignInScript::ServerHash;
  auto confirm = [&] {
    const std::string sid = client_.lookup().json()["sessionID"].get<std::string>();
    const ClientReply start = client_.srp_start(sid);
    const ClientReply r = client_.confirm_key(sid, start);
    EXPECT_EQ(r.status, 200) << r.body;
    return r.json()["serverVerifyHash"].get<std::string>();
  };
  const std::string normal = confirm();
  EXPECT_EQ(base64url_decode(normal), client_.expected_server_proof());
  server_.set_script({.server_hash = H::Wrong});
  Bytes wrong = *base64url_decode(confirm()), m2 = client_.expected_server_proof();
  ASSERT_EQ(wrong.size(), 32u);
  EXPECT_NE(wrong.back(), m2.back());
  EXPECT_TRUE(std::equal(m2.begin(), m2.end() - 1, wrong.begin()));
  server_.set_script({.server_hash = H::Short});
  Bytes shorter = *base64url_decode(confirm());
  m2 = client_.expected_server_proof();
  EXPECT_EQ(shorter, Bytes(m2.begin(), m2.end() - 1));
  server_.set_script({.server_hash = H::Long});
  Bytes longer = *base64url_decode(confirm());
  m2 = client_.expected_server_proof();
  ASSERT_EQ(longer.size(), 33u);
  EXPECT_EQ(Bytes(longer.begin(), longer.end() - 1), m2);
  server_.set_script({.server_hash = H::Padded});
  const std::string padded = confirm();
  EXPECT_EQ(padded, base64url_encode(client_.expected_server_proof()) + "=");
}

TEST_F(ProtocolServerTest, CompletionRepliesTheUserUnlessScripted) {
  auto [session, done] = client_.sign_in();
  ASSERT_EQ(done.status, 200) << done.body;
  EXPECT_EQ(client_.open(session, done.body), R"({"userUuid":")" + server_.account().user_uuid + "\"}");
  EXPECT_EQ(server_.counters().completed_sign_ins, 1u);
  EXPECT_EQ(server_.counters().lookups, 1u);
  server_.set_script({.completion = SignInScript::Completion::OtherUser});
  auto [other, reply] = client_.sign_in();
  const Json user = Json::parse(client_.open(other, reply.body));
  EXPECT_NE(user["userUuid"], server_.account().user_uuid);
  EXPECT_EQ(user["userUuid"].get<std::string>().size(), 26u);
  // A completed session serves signed routes; a second completion is refused.
  server_.add_echo_route("POST", "/api/v1/echo");
  EXPECT_EQ(client_.signed_request(session, "POST", "/api/v1/echo", "x").status, 200);
  EXPECT_EQ(client_.signed_request(session, "POST", "/api/v2/auth/complete", R"({"client":"c","device":null})").status,
            401);
}

TEST_F(ProtocolServerTest, SignInRoutesCheckTheirBodies) {
  auto lookup_with = [&](const std::string& body) { return client_.send("POST", "/api/v3/auth/start", body).status; };
  const AccountFixture& a = server_.account();
  const std::string good = Json{{"email", a.email}, {"skFormat", "A3"}, {"skid", a.account_key_id},
                                {"deviceUuid", a.device_uuid}}.dump();
  EXPECT_EQ(lookup_with(good), 200);
  EXPECT_EQ(lookup_with(Json::parse(good).dump(1)), 400);  // not compact
  EXPECT_EQ(lookup_with(Json{{"skFormat", "A3"}, {"email", a.email}, {"skid", a.account_key_id},
                             {"deviceUuid", a.device_uuid}}.dump()),
            400);  // key order
  Json with_user = Json::parse(good);
  with_user["userUuid"] = a.user_uuid;
  EXPECT_EQ(lookup_with(with_user.dump()), 200);
  with_user["userUuid"] = "someone-else";
  EXPECT_EQ(lookup_with(with_user.dump()), 401);
  Json other_device = Json::parse(good);
  other_device["deviceUuid"] = "x";
  EXPECT_EQ(lookup_with(other_device.dump()), 401);
  EXPECT_EQ(server_.counters().lookups, 2u);

  const std::string sid = client_.lookup().json()["sessionID"].get<std::string>();
  const httplib::Headers session{{"X-Norvane-Session-Id", sid}};
  Json device;
  for (const char* k : {"uuid", "clientName", "clientVersion", "name", "model", "osName", "osVersion", "userAgent"})
    device[k] = "v";
  device["uuid"] = a.device_uuid;
  EXPECT_EQ(client_.send("POST", "/api/v1/device", device.dump(), session).status, 200);
  EXPECT_EQ(client_.send("POST", "/api/v1/device", device.dump()).status, 401);  // no session id
  Json reordered = Json{{"clientName", "v"}};
  reordered.update(device);
  EXPECT_EQ(client_.send("POST", "/api/v1/device", reordered.dump(), session).status, 400);
  const std::string reauth = "/api/v1/device/" + a.device_uuid + "/reauthorize";
  EXPECT_EQ(client_.send("PUT", reauth, "", session).status, 200);
  EXPECT_EQ(client_.send("PUT", reauth, "{}", session).status, 400);
  EXPECT_EQ(client_.send("PUT", "/api/v1/device/other/reauthorize", "", session).status, 401);
  EXPECT_EQ(server_.counters().device_registrations, 1u);
  EXPECT_EQ(server_.counters().device_reauthorizations, 1u);

  EXPECT_EQ(client_.send("POST", "/api/v2/auth", R"({"userA":"0"})", session).status, 401);  // A = 0
  EXPECT_EQ(client_.send("POST", "/api/v2/auth", R"({"userA":"0a"})", session).status, 400);  // leading zero
  EXPECT_EQ(client_.send("POST", "/api/v2/auth", R"({"userA":"AB"})", session).status, 400);  // upper case
  const std::string n_lower = bn_to_lower_hex(srp_n());
  EXPECT_EQ(client_.send("POST", "/api/v2/auth", R"({"userA":")" + n_lower + "\"}", session).status, 401);  // A = N
  EXPECT_EQ(client_.send("POST", "/api/v2/auth/confirm-key", R"({"clientVerifyHash":"AAAA"})", session).status,
            401);  // before the SRP start
}

TEST_F(ProtocolServerTest, DeviceStatusesFollowTheListAndTheLastRepeats) {
  server_.set_device_statuses({std::nullopt, "device-deleted", "whatever"});
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    const Json j = client_.lookup().json();
    seen.push_back(j.contains("status") ? j["status"].get<std::string>() : "-");
    if (j.contains("status")) {
      EXPECT_EQ(j.begin().key(), "status");
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"-", "device-deleted", "whatever", "whatever"}));
}

TEST_F(ProtocolServerTest, SignedRequestChecks) {
  server_.add_echo_route("POST", "/api/v1/echo");
  server_.add_echo_route("GET", "/api/v1/echo");
  const OpenedSession s = server_.open_session();
  auto status = [&](const httplib::Headers& headers, const std::string& body = "") {
    return client_.send("POST", "/api/v1/echo", body, headers).status;
  };
  RecordedRequest shape{.method = "POST", .target = "/api/v1/echo",
                        .headers = {{"Host", "localhost:" + std::to_string(server_.http().port())}}};
  const std::string body = seal_envelope(s.key, s.id, "{}");
  auto mac = [&](std::uint64_t id) { return request_mac_header(s.key, s.id, shape, id); };
  EXPECT_EQ(status({{"X-Norvane-Session-Id", s.id}, {"X-Norvane-MAC", mac(5)}}, body), 200);
  struct Case {
    const char* name;
    httplib::Headers headers;
    std::string body;
  };
  const std::string other_session = server_.open_session().id;
  const Case refused[] = {
      {"no session header", {{"X-Norvane-MAC", mac(6)}}, body},
      {"no MAC", {{"X-Norvane-Session-Id", s.id}}, body},
      {"unknown session", {{"X-Norvane-Session-Id", "AAAAAAAAAAAAAAAAAAAAAAAAAA"}, {"X-Norvane-MAC", mac(7)}}, body},
      {"MAC of another session", {{"X-Norvane-Session-Id", other_session}, {"X-Norvane-MAC", mac(8)}}, body},
      {"reused id", {{"X-Norvane-Session-Id", s.id}, {"X-Norvane-MAC", mac(5)}}, body},
      {"id in the MAC is not the id signed",
       {{"X-Norvane-Session-Id", s.id}, {"X-Norvane-MAC", "v1|10" + mac(9).substr(4)}}, body},
      {"leading zero", {{"X-Norvane-Session-Id", s.id}, {"X-Norvane-MAC", "v1|0" + mac(9).substr(3)}}, body},
      {"plain body", {{"X-Norvane-Session-Id", s.id}, {"X-Norvane-MAC", mac(11)}}, "{}"},
      {"body of another key", {{"X-Norvane-Session-Id", s.id}, {"X-Norvane-MAC", mac(12)}},
       seal_envelope(random_bytes(32), s.id, "{}")},
      {"wrong kid", {{"X-Norvane-Session-Id", s.id}, {"X-Norvane-MAC", mac(13)}},
       seal_envelope(s.key, other_session, "{}")},
  };
  for (const auto& c : refused) EXPECT_EQ(status(c.headers, c.body), 401) << c.name;
  EXPECT_EQ(server_.rejections().size(), std::size(refused));
  EXPECT_NE(server_.rejections().back().find("kid"), std::string::npos);

  // The first request id of a session must be in 1..16777215.
  for (std::uint64_t first : {std::uint64_t{0}, kMaxFirstRequestId + 1}) {
    const OpenedSession fresh = server_.open_session();
    EXPECT_EQ(client_.signed_request(fresh, "GET", "/api/v1/echo", "", first).status, 401) << first;
  }
  const OpenedSession top = server_.open_session();
  EXPECT_EQ(client_.signed_request(top, "GET", "/api/v1/echo", "", kMaxFirstRequestId).status, 200);
  EXPECT_EQ(client_.signed_request(top, "GET", "/api/v1/echo", "", std::uint64_t{1} << 40).status, 200);
}

TEST_F(ProtocolServerTest, MacMessageUsesTheLowerCaseHostAndTheTargetAsReceived) {
  RecordedRequest r{.method = "PATCH", .target = "/api/v1/a%2Fb/c?x=1&y=%20",
                    .headers = {{"Host", "LocalHost:8443"}}};
  EXPECT_EQ(request_mac_message("SID", r, 42), "SID|PATCH|localhost/api/v1/a%2Fb/c?x=1&y=%20|v1|42");
  r.target = "/p";
  r.headers = {{"Host", "[::1]:99"}};
  EXPECT_EQ(request_mac_message("SID", r, 0), "SID|PATCH|[::1]/p?|v1|0");
  const std::string header = request_mac_header(random_bytes(32), "SID", r, 18446744073709551615u);
  EXPECT_EQ(header.substr(0, 24), "v1|18446744073709551615|");
  EXPECT_EQ(header.size(), 24 + 16u);

  // A signed request whose path is percent-encoded verifies against the raw path.
  server_.add_echo_route("GET", "/api/v1/vault/{vault}");
  const OpenedSession s = server_.open_session();
  EXPECT_EQ(client_.signed_request(s, "GET", "/api/v1/vault/a%2Db?attrs=x%2Cy", "").status, 200);
  EXPECT_EQ(server_.http().requests().back().target, "/api/v1/vault/a%2Db?attrs=x%2Cy");
  EXPECT_EQ(server_.http().requests().back().path, "/api/v1/vault/a-b");
}

TEST_F(ProtocolServerTest, ExpiredSessionsAnswer401OnceOrUntilSignIn) {
  server_.add_echo_route("GET", "/api/v1/echo");
  const OpenedSession once = server_.open_session(), gone = server_.open_session();
  auto get = [&](const OpenedSession& s) { return client_.signed_request(s, "GET", "/api/v1/echo", "").status; };
  ASSERT_EQ(get(once), 200);
  server_.expire_session(once.id, SessionTable::Expiry::Once);
  EXPECT_EQ(get(once), 401);
  EXPECT_EQ(get(once), 200);
  server_.expire_all_sessions(SessionTable::Expiry::UntilSignIn);
  EXPECT_EQ(get(gone), 401);
  EXPECT_EQ(get(gone), 401);
  auto [fresh, done] = client_.sign_in();
  ASSERT_EQ(done.status, 200);
  EXPECT_EQ(get(fresh), 200);
}

TEST_F(ProtocolServerTest, SignedRoutesByPatternCannedAndSuccessReplies) {
  server_.set_signed_handler("PUT", "/api/v1/vault/{vault}/item/{item}", [](const SignedRequest& r) {
    return SignedReply{200, r.request.params.at("vault") + "/" + r.request.params.at("item") + ":" + r.plaintext};
  });
  server_.set_signed_reply("GET", "/api/v1/vault/{vault}/item/fixed", R"({"canned":true})");
  server_.set_success_route("DELETE", "/api/v1/vault/{vault}", 1);
  server_.set_signed_handler("POST", "/api/v1/files/{file}", [](const SignedRequest& r) {
    return SignedReply{200, std::to_string(r.plaintext.size()), false, {{"Content-Type", "text/plain"}}};
  }, ProtocolServer::Body::Raw);
  const OpenedSession s = server_.open_session();
  const ClientReply put = client_.signed_request(s, "PUT", "/api/v1/vault/v1/item/i2", "body");
  ASSERT_EQ(put.status, 200);
  EXPECT_EQ(client_.open(s, put.body), "v1/i2:body");
  EXPECT_EQ(client_.open(s, client_.signed_request(s, "GET", "/api/v1/vault/v1/item/fixed", "").body),
            R"({"canned":true})");
  EXPECT_EQ(client_.signed_request(s, "DELETE", "/api/v1/vault/v1", "").body, R"({"success":1})");
  // Raw bodies are taken as they are.
  RecordedRequest shape{.method = "POST", .target = "/api/v1/files/f",
                        .headers = {{"Host", "localhost:" + std::to_string(server_.http().port())}}};
  const ClientReply raw = client_.send("POST", "/api/v1/files/f", std::string(5, '\xff'),
                                       {{"X-Norvane-Session-Id", s.id},
                                        {"X-Norvane-MAC", request_mac_header(s.key, s.id, shape, 999)}});
  EXPECT_EQ(raw.body, "5");
  // DELETE with a body is refused.
  shape = RecordedRequest{.method = "DELETE", .target = "/api/v1/vault/v1", .headers = shape.headers};
  EXPECT_EQ(client_.send("DELETE", shape.target, "x",
                         {{"X-Norvane-Session-Id", s.id},
                          {"X-Norvane-MAC", request_mac_header(s.key, s.id, shape, 1000)}})
                .status,
            400);
}

TEST_F(ProtocolServerTest, TwoHundredConcurrentSignedRequestsOnOneSessionAllVerify) {
  server_.add_echo_route("POST", "/api/v1/echo");
  const OpenedSession s = server_.open_session();
  constexpr int kThreads = 20, kEach = 10;
  std::atomic<std::uint64_t> ids{1};
  std::atomic<int> good{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ProtocolTestClient c(ca_, server_);
      for (int i = 0; i < kEach; ++i) {
        const std::string text = std::to_string(t) + "/" + std::to_string(i);
        const ClientReply r = c.signed_request(s, "POST", "/api/v1/echo", text, ids.fetch_add(1));
        if (r.status == 200 && c.open(s, r.body) == text) ++good;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(good.load(), kThreads * kEach);
  EXPECT_TRUE(server_.rejections().empty());
}

// A throttling token signed here with OpenSSL's Ed25519 over the PAE.
std::string sign_token(const ThrottleSecretFixture& secret, const std::string& claims, const std::string& footer,
                       std::string_view assertion) {
  EVP_PKEY* key = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, secret.seed.data(), secret.seed.size());
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  const Bytes pae = paseto_pae({to_bytes("v4.public."), to_bytes(claims), to_bytes(footer), to_bytes(assertion)});
  Bytes sig(64);
  std::size_t len = sig.size();
  EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key);
  EVP_DigestSign(ctx, sig.data(), &len, pae.data(), pae.size());
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(key);
  Bytes payload = to_bytes(claims);
  payload.insert(payload.end(), sig.begin(), sig.end());
  return "v4.public." + base64url_encode(payload) + "." + base64url_encode(to_bytes(footer));
}

std::string utc(std::time_t t) {
  char buf[32];
  std::tm tm{};
  gmtime_r(&t, &tm);
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

TEST(ThrottleCheckTest, AcceptsOnlyWellFormedFreshTokensOfTheSecret) {
  AccountFixture f = AccountFixture::create({});
  const ThrottleSecretFixture& t = *f.throttle;
  const std::time_t now = 1767225600;  // 2026-01-01T00:00:00Z
  const std::string kid = Json{{"kid", t.uuid}}.dump();
  const std::string assertion(tev::settings::kThrottleTokenImplicitAssertion);
  auto claims = [](std::time_t iat, std::time_t exp) { return Json{{"iat", utc(iat)}, {"exp", utc(exp)}}.dump(); };
  EXPECT_EQ(check_throttle_token(sign_token(t, claims(now, now + 3600), kid, assertion), t, now), std::nullopt);
  EXPECT_EQ(check_throttle_token(sign_token(t, Json{{"exp", utc(now + 3600)}, {"iat", utc(now)}}.dump(), kid,
                                            assertion), t, now),
            std::nullopt);  // member order is free
  struct Case {
    const char* name;
    std::string token;
  };
  AccountFixture other = AccountFixture::create({});
  const Case refused[] = {
      {"other assertion", sign_token(t, claims(now, now + 3600), kid, "another-assertion!!")},
      {"other key", sign_token(*other.throttle, claims(now, now + 3600), kid, assertion)},
      {"other kid", sign_token(t, claims(now, now + 3600), Json{{"kid", "x"}}.dump(), assertion)},
      {"3601 s", sign_token(t, claims(now, now + 3601), kid, assertion)},
      {"expired", sign_token(t, claims(now - 3601, now - 1), kid, assertion)},
      {"future", sign_token(t, claims(now + 600, now + 4200), kid, assertion)},
      {"extra claim", sign_token(t, Json{{"iat", utc(now)}, {"exp", utc(now + 3600)}, {"jti", "1"}}.dump(), kid,
                                 assertion)},
      {"fraction", sign_token(t, Json{{"iat", utc(now).substr(0, 19) + ".5Z"}, {"exp", utc(now + 3600)}}.dump(), kid,
                              assertion)},
      {"v4.local", "v4.local." + sign_token(t, claims(now, now + 3600), kid, assertion).substr(10)},
  };
  for (const auto& c : refused) EXPECT_NE(check_throttle_token(c.token, t, now), std::nullopt) << c.name;
}

TEST_F(ProtocolServerTest, ThrottleTokenIsCheckedWhenPresentAndRequiredBySwitch) {
  EXPECT_EQ(client_.lookup().status, 200);
  const ThrottleSecretFixture& t = *server_.account().throttle;
  const std::time_t now = std::time(nullptr);
  const std::string good = sign_token(t, Json{{"iat", utc(now)}, {"exp", utc(now + 3600)}}.dump(),
                                      Json{{"kid", t.uuid}}.dump(), tev::settings::kThrottleTokenImplicitAssertion);
  const AccountFixture& a = server_.account();
  const std::string body = Json{{"email", a.email}, {"skFormat", "A3"}, {"skid", a.account_key_id},
                                {"deviceUuid", a.device_uuid}}.dump();
  EXPECT_EQ(client_.send("POST", "/api/v3/auth/start", body, {{"TEV-Throttling-Token", good}}).status, 200);
  EXPECT_EQ(client_.send("POST", "/api/v3/auth/start", body, {{"TEV-Throttling-Token", good + "x"}}).status, 401);
  server_.set_require_throttle_token(true);
  EXPECT_EQ(client_.lookup().status, 401);
  EXPECT_EQ(client_.send("POST", "/api/v3/auth/start", body, {{"TEV-Throttling-Token", good}}).status, 200);
}

}  // namespace
}  // namespace tev_test_server

// The request paths over the native transport against the loopback test
// server, which checks every session id, request id, MAC and envelope with
// its own OpenSSL code. Sessions are opened on the server directly; the
// session owner is the fake refresher, which hands them out in turn.
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "foundation/tev-tls/trust_store.h"
#include "sdk/tev-sdk-native-fetcher/native_fetcher.h"
#include "sdk/tev-sdk-vq-client/authenticated_client.h"
#include "sdk/tev-sdk-vq-client/testing/fake_http_fetcher.h"
#include "sdk/tev-sdk-vq-client/unauthenticated_client.h"
#include "testing/test-server/protocol_server.h"

namespace tev_sdk_vq_client {
namespace {

using tev_crypto_session_key::SessionId;
using tev_crypto_session_key::SessionKey;
using tev_test_server::OpenedSession;
using tev_test_server::ProtocolServer;
using tev_test_server::RecordedRequest;
using tev_test_server::SessionTable;
using tev_test_server::SignedReply;
using tev_test_server::SignedRequest;
using testing::FakeSessionRefresher;

Bytes bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }
// Copies by length, so zero bytes in a reply survive.
std::string text(std::span<const std::uint8_t> b) { return std::string(b.begin(), b.end()); }

// With the system store and the built-in roots off, the test CA is the one root configured here,
// so the handshake does not depend on the machine's own certificates.
std::shared_ptr<tev_sdk_http_fetcher::HttpFetcher> fetcher_trusting(const tev_test_server::TestCa& ca) {
  tev_tls::TrustOptions trust;
  trust.system_store = false;
  trust.builtin_roots = false;
  trust.extra_roots_der = {ca.cert_der()};
  tev_sdk_native_fetcher::TransportOptions options;
  options.trust = tev_tls::TrustStore::build(trust);
  return tev_sdk_native_fetcher::NativeHttpFetcher::create(options).value();
}

// Every value is fixed so that tests can compare whole header texts. The library name is a
// parameter because one test puts a line break into it.
tev_sdk_device::device::SdkDevice device(std::string library_name = "reqlib") {
  tev_sdk_device::client_config::ClientConfig c;
  c.auth.programming_language = "Go";
  c.auth.sdk_version = "0.1.0";
  c.auth.integration_name = "My App";
  c.auth.integration_version = "1.0";
  c.auth.request_library_name = std::move(library_name);
  c.auth.request_library_version = "2.0";
  c.auth.os = "linux";
  c.auth.os_version = "6.1.0";
  c.auth.architecture = "x86_64";
  return tev_sdk_device::device::SdkDevice("d1", c);
}

// Reads the id from between the first two bars of the MAC header: in "a|100|b" the bars are at 1
// and 5, so three characters from 2 give 100. A missing header becomes an empty text, on which
// stoull throws, so the test fails instead of comparing a made-up id.
std::uint64_t request_id(const RecordedRequest& r) {
  const std::string mac = r.header("X-Norvane-MAC").value_or("");
  const std::size_t first = mac.find('|'), second = mac.find('|', first + 1);
  return std::stoull(mac.substr(first + 1, second - first - 1));
}

// Joins a real transport and a loopback server with a fake session owner. The server knows two
// sessions; the client starts on the old one, and a refresh hands out the new one. Both sides hold
// the same session keys, so requests are really signed and sealed.
class RequestPathsE2eTest : public ::testing::Test {
 protected:
  RequestPathsE2eTest() {
    old_server_session = server.open_session();
    new_server_session = server.open_session();
    // This waits for the constructor body because the sessions need the server's ids and keys. The
    // starting ids 100 and 1 lie far apart, so an id found in the log tells which session signed
    // the request.
    refresher = std::make_shared<FakeSessionRefresher>(std::vector<std::shared_ptr<const AuthenticatedSession>>{
        session_for(old_server_session, 100), session_for(new_server_session, 1)});
  }

  std::shared_ptr<const AuthenticatedSession> session_for(const OpenedSession& s, std::uint64_t first_id) {
    // Uses the id and key the server made; with any other pair the server could not verify the MAC
    // or open the body.
    SessionKey key = SessionKey::new_key(SessionId::try_from(s.id).value(), s.key).value();
    UnauthenticatedSession inner(device().tev_user_agent(), device().analytics_user_agent(), device().descriptor(),
                                 fetcher, service_account_default_headers());
    return std::make_shared<AuthenticatedSession>(std::move(key), std::move(inner), first_id);
  }
  AuthenticatedVqClient client(std::string base = "") {
    return AuthenticatedVqClient(base.empty() ? server.origin() : base, refresher,
                                 service_account_default_headers(), nullptr);
  }
  tev::Result<std::string, Error> raw(RequestBuilder b, std::string base = "") {
    // The client is a named local so that it outlives the coroutine that block_on drives to its
    // end.
    AuthenticatedVqClient c = client(std::move(base));
    auto r = tev_async::block_on(c.request_raw_bytes(std::move(b)));
    if (!r.has_value()) return tev::Err(std::move(r).error());
    // The bytes are copied out here, before the reply that owns them goes away.
    return text(r.value().span());
  }
  std::vector<RecordedRequest> log() { return server.http().requests(); }

  // Declaration order is construction order: the server and the fetcher are both initialised from
  // the CA, so it has to come first.
  tev_test_server::TestCa ca;
  ProtocolServer server{ca, tev_test_server::ProtocolOptions{}};
  std::shared_ptr<tev_sdk_http_fetcher::HttpFetcher> fetcher = fetcher_trusting(ca);
  OpenedSession old_server_session;
  OpenedSession new_server_session;
  std::shared_ptr<FakeSessionRefresher> refresher;
};

TEST_F(RequestPathsE2eTest, GetAfter401IsResentWithTheNewSession) {
  server.set_signed_reply("GET", "/api/v1/vaults", R"({"vaults":[]})");
  // Only the old session is expired, so the first request gets a 401 and the resend under the new
  // session goes through.
  server.expire_session(old_server_session.id, SessionTable::Expiry::Once);
  auto r = raw(RequestBuilder(StandardMethod::Get, {"api", "v1", "vaults"}));
  ASSERT_TRUE(r.has_value()) << r.error().display();
  EXPECT_EQ(r.value(), R"({"vaults":[]})");  // opened with the new session's key
  EXPECT_EQ(refresher->refreshes(), 1);
  const auto sent = log();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].header("X-Norvane-Session-Id"), old_server_session.id);
  EXPECT_EQ(sent[1].header("X-Norvane-Session-Id"), new_server_session.id);
  // Each session counts its own ids: the resend takes the new session's first id, 1, and does not
  // go on to 101.
  EXPECT_EQ(request_id(sent[0]), 100u);
  EXPECT_EQ(request_id(sent[1]), 1u);
  EXPECT_NE(sent[0].header("X-Norvane-MAC"), sent[1].header("X-Norvane-MAC"));
  // The session and the signature change between the two sends, the URL does not.
  EXPECT_EQ(sent[0].target, sent[1].target);
  EXPECT_TRUE(sent[1].body.empty());
  // The resend must also carry the default and device headers, not just the session ones.
  EXPECT_EQ(sent[1].header("TEV-Data-Consistency"), "eventual");
  EXPECT_EQ(sent[1].header("TEV-User-Agent"), "1|SDK|999999999|d1|||reqlib|2.0|linux|6.1.0|x86_64");
  EXPECT_EQ(sent[1].header("User-Agent"), "Tevora Go SDK/0.1.0 My App/1.0");
  EXPECT_EQ(sent[1].header("X-Norvane-Client"), "Tevora SDK/0.1.0");
}

TEST_F(RequestPathsE2eTest, PutResendIsSealedUnderTheNewKey) {
  // The echo returns the opened body, so getting the original text back proves that both
  // directions used matching keys.
  server.add_echo_route("PUT", "/api/v1/vault/{vault}/item/{item}");
  server.expire_session(old_server_session.id, SessionTable::Expiry::Once);
  auto r = raw(RequestBuilder(StandardMethod::Put, {"api", "v1", "vault", "v1", "item", "i1"})
                   .with_body(bytes(R"({"overview":"x"})")));
  ASSERT_TRUE(r.has_value()) << r.error().display();
  EXPECT_EQ(r.value(), R"({"overview":"x"})");  // the server opened it with the new key
  const auto sent = log();
  ASSERT_EQ(sent.size(), 2u);
  // Repeating the first envelope would fail, as it was sealed under the old key. The plaintext
  // therefore has to be kept until the resend and sealed again, and the key id in the second
  // envelope must name the new session.
  EXPECT_NE(sent[0].body, sent[1].body);
  EXPECT_NE(sent[1].body.find("\"kid\":\"" + new_server_session.id + "\""), std::string::npos) << sent[1].body;
}

TEST_F(RequestPathsE2eTest, UnauthorizedTwiceAfterOneRefresh) {
  server.set_signed_reply("GET", "/api/v1/vaults", "{}");
  // Both sessions are refused this time, so the 401 comes back after the refresh too.
  server.expire_all_sessions(SessionTable::Expiry::UntilSignIn);
  auto r = raw(RequestBuilder(StandardMethod::Get, {"api", "v1", "vaults"}));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), Error::of(Error::Kind::Unauthorized));
  // One refresh and two sends are the limit; a second 401 is returned to the caller instead of
  // starting another round.
  EXPECT_EQ(refresher->refreshes(), 1);
  EXPECT_EQ(log().size(), 2u);
}

TEST_F(RequestPathsE2eTest, FailingRefreshReturnsItsOwnError) {
  server.set_signed_reply("GET", "/api/v1/vaults", "{}");
  server.expire_session(old_server_session.id, SessionTable::Expiry::Once);
  // The text differs from that of a plain 401, so the check below can tell which of the two errors
  // came back.
  refresher->fail_refresh_with(Error::new_internal_error("the server returned a session for a different user"));
  auto r = raw(RequestBuilder(StandardMethod::Get, {"api", "v1", "vaults"}));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().text(), "the server returned a session for a different user");
  // Without a new session there is nothing to resend with, so only the first request is logged.
  EXPECT_EQ(log().size(), 1u);
}

TEST_F(RequestPathsE2eTest, StatusesOtherThan401AreNotRefreshed) {
  const std::vector<std::pair<int, Error>> cases = {
      {404, Error::of(Error::Kind::NotFound)},
      {409, Error::of(Error::Kind::Conflict)},
      {429, Error::of(Error::Kind::RateLimitExceeded)},
  };
  for (const auto& [status, error] : cases) {
    // Each turn sets the handler for the same route again, and the handler keeps its own copy of
    // the status.
    server.set_signed_handler("POST", "/api/v1/status",
                              [code = status](const SignedRequest&) { return SignedReply{code, "{}", false}; });
    auto r = raw(RequestBuilder(StandardMethod::Post, {"api", "v1", "status"}).with_body(bytes("{}")));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), error) << status;
  }
  EXPECT_EQ(refresher->refreshes(), 0);
  // Three cases and three requests: none of these statuses leads to a resend.
  EXPECT_EQ(log().size(), 3u);
  // The server's own checks passed, so the errors come from the handler's statuses and not from a
  // bad signature or envelope.
  EXPECT_TRUE(server.rejections().empty());
}

TEST_F(RequestPathsE2eTest, BodiesAsTheServerSeesThem) {
  // The handlers run on the server's threads.
  std::mutex mu;
  std::vector<std::string> opened;
  // Records the body after the server has opened it, to be compared with the bytes on the wire.
  // The handlers refer to this test's locals, so nothing may call these routes once the test has
  // returned.
  auto open = [&](const SignedRequest& r) {
    std::lock_guard lock(mu);
    opened.push_back(r.plaintext);
  };
  server.set_signed_handler("PUT", "/api/v1/empty", [&](const SignedRequest& r) {
    open(r);
    return SignedReply{200, "[]"};
  });
  server.set_signed_handler(
      "POST", "/api/v1/files/{file}",
      [&](const SignedRequest& r) {
        open(r);
        // The explicit length of 5 is needed because the text begins with a zero byte; built from
        // the pointer alone, the string would be empty.
        return SignedReply{200, std::string("\x00\x01raw", 5), false};
      },
      ProtocolServer::Body::Raw);
  // An empty PUT body goes as the envelope of "".
  ASSERT_TRUE(raw(RequestBuilder(StandardMethod::Put, {"api", "v1", "empty"})).has_value());
  // The handler sees an empty plaintext, yet bytes went over the wire: an empty body is still
  // sealed.
  EXPECT_FALSE(log().back().body.empty());
  // Encryption off sends the bytes; decryption off returns the reply's bytes.
  RequestBuilder upload =
      RequestBuilder(StandardMethod::Post, {"api", "v1", "files", "f1"}).with_body({0xde, 0xad, 0x00, 0xbe});
  upload.encrypt_body = false;
  upload.decrypt_response = false;
  auto reply = raw(std::move(upload));
  ASSERT_TRUE(reply.has_value()) << reply.error().display();
  EXPECT_EQ(reply.value(), std::string("\x00\x01raw", 5));
  // The server's threads wrote this vector, so reading it takes the same lock.
  std::lock_guard lock(mu);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], "");
  EXPECT_EQ(opened[1], std::string("\xde\xad\x00\xbe", 4));
  // The wire bytes equal the plaintext, zero byte included, so nothing was sealed; the request was
  // still signed and accepted.
  EXPECT_EQ(log().back().body, std::string("\xde\xad\x00\xbe", 4));
}

TEST_F(RequestPathsE2eTest, RequestWithoutResponseTexts) {
  // A reply that cannot be read gives this text, with the parser's detail redacted so that reply
  // data does not reach the message.
  const std::string reading = std::string(kAuthenticatedReadingContext) + ": <redacted json data error>";
  server.set_success_route("DELETE", "/api/v1/ok", 1);
  server.set_success_route("DELETE", "/api/v1/zero", 0);
  server.set_signed_reply("DELETE", "/api/v1/sealed", R"({"success":1})");
  server.set_signed_reply("DELETE", "/api/v1/sealed-zero", R"({"success":0})");
  server.set_signed_reply("DELETE", "/api/v1/sealed-other", R"({"other":1})");
  server.set_signed_handler("DELETE", "/api/v1/empty", [](const SignedRequest&) { return SignedReply{200, "{}", false}; });
  // The success reply reads plain or sealed under the session.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ok", "ok"},
      {"zero", "unexpected success response from server"},
      {"sealed", "ok"},
      {"sealed-zero", "unexpected success response from server"},
      {"sealed-other", reading},
      {"empty", reading}};
  // One client serves all the routes, so the requests share a session and its running ids.
  const AuthenticatedVqClient c = client();
  for (const auto& [route, result] : cases) {
    auto r = tev_async::block_on(c.request_without_response(RequestBuilder(StandardMethod::Delete, {"api", "v1", route})));
    EXPECT_EQ(r.has_value() ? "ok" : r.error().display(), result) << route;
  }
  // None of the failing rows was refused by the server's request checks; they fail on the content
  // of the reply.
  EXPECT_TRUE(server.rejections().empty());
}

TEST_F(RequestPathsE2eTest, UnauthenticatedRequestDropsTheQuery) {
  // The reply is set on the plain HTTP layer because this request carries no session that a signed
  // route could check.
  server.http().set_reply("POST", "/api/v3/auth/start", tev_test_server::Reply{200, R"({"success":1})"});
  const UnauthenticatedVqClient c(server.origin(), device(), fetcher, {{"TEV-Data-Consistency", "eventual"}}, nullptr);
  auto r = tev_async::block_on(c.request_unencrypted<SuccessResponse>(
      RequestBuilder(StandardMethod::Post, {"api", "v3", "auth", "start"})
          .with_query_parameters({{"a", "1"}})
          .with_body(bytes(R"({"email":"x"})"))));
  ASSERT_TRUE(r.has_value()) << r.error().display();
  const auto sent = log();
  ASSERT_EQ(sent.size(), 1u);
  // The pair a=1 is gone, but the question mark stays in the target.
  EXPECT_EQ(sent[0].target, "/api/v3/auth/start?");
  // The body goes out as plain text although encrypt_body still has its default of true; this path
  // has no session key to seal with.
  EXPECT_EQ(sent[0].body, R"({"email":"x"})");
  EXPECT_FALSE(sent[0].header("X-Norvane-Session-Id").has_value());
  EXPECT_FALSE(sent[0].header("X-Norvane-MAC").has_value());
  EXPECT_EQ(sent[0].header("TEV-Data-Consistency"), "eventual");
}

TEST_F(RequestPathsE2eTest, RefusedRequestsSendNothing) {
  const auto before = refresher;
  // The blank in the host makes the base URL malformed, which is noticed before anything is sent.
  auto bad_base = raw(RequestBuilder(StandardMethod::Get, {"api"}), "https://exa mple.test");
  ASSERT_FALSE(bad_base.has_value());
  // Only the prefix is compared, so the detail after it may change.
  EXPECT_EQ(bad_base.error().text().rfind("attempting to send a request to a malformed URL: ", 0), 0u);
  // The slash is what fails here: dots are allowed inside a longer segment, a separator is not.
  auto traversal = raw(RequestBuilder(StandardMethod::Get, {"api", "v1", "vault", "../x"}));
  EXPECT_EQ(traversal.error(), Error::new_internal_error("invalid request path segment"));
  // A control character in a configured text reaches the transport, which refuses it.
  const UnauthenticatedVqClient c(server.origin(), device("lib\r\nX-Injected: 1"), fetcher, {}, nullptr);
  auto injected = tev_async::block_on(c.request_unencrypted<SuccessResponse>(RequestBuilder(StandardMethod::Get, {"api"})));
  ASSERT_FALSE(injected.has_value());
  EXPECT_EQ(injected.error(), Error::new_internal_error("invalid HTTP header value"));
  // Covers all three calls above: each was refused on the client's side.
  EXPECT_TRUE(log().empty());
  // A local refusal is not a 401, so it must not use up a session.
  EXPECT_EQ(refresher->refreshes(), 0);
}

TEST_F(RequestPathsE2eTest, ConcurrentRequestsOnOneSessionGetDistinctIds) {
  server.set_signed_reply("GET", "/api/v1/vaults", "[]");
  // All threads share this client and its one session, so they compete for the same id counter.
  const AuthenticatedVqClient c = client();
  std::atomic<int> good{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 32; ++t) {
    // Capturing by reference is fine because every thread is joined before these locals go away.
    threads.emplace_back([&] {
      auto r = tev_async::block_on(c.request_raw_bytes(RequestBuilder(StandardMethod::Get, {"api", "v1", "vaults"})));
      if (r.has_value() && text(r.value().span()) == "[]") ++good;
    });
  }
  // The joins come before the count and the log are read, so both are final by then.
  for (auto& t : threads) t.join();
  EXPECT_EQ(good.load(), 32);
  // A set drops duplicates, so 32 entries mean that no id was used twice. The lowest being 100 and
  // the highest 100 + 31 = 131 shows that none was skipped either.
  std::set<std::uint64_t> ids;
  for (const RecordedRequest& r : log()) ids.insert(request_id(r));
  EXPECT_EQ(ids.size(), 32u);
  EXPECT_EQ(*ids.begin(), 100u);
  EXPECT_EQ(*ids.rbegin(), 131u);
  EXPECT_TRUE(server.rejections().empty());
}

}  // namespace
}  // namespace tev_sdk_vq_client

/*
 * Drives both clients against a fake transport and checks what goes out and how each answer is
 * treated. A test scripts the replies, runs one call to its end with block_on, then reads the
 * recorded requests back and verifies URL, headers, MAC and body with the session that should have
 * sent them. The authenticated tests share a fixture with two sessions, so the key, id and request
 * counter in a request tell whether it went out before or after a refresh. Counters are also
 * checked after refusals, because a request stopped early must not use up an id.
 */
#include "sdk/tev-sdk-vq-client/authenticated_client.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "foundation/tev-url/url.h"
#include "sdk/tev-sdk-vq-client/success_response.h"
#include "sdk/tev-sdk-vq-client/testing/fake_http_fetcher.h"
#include "sdk/tev-sdk-vq-client/unauthenticated_client.h"

namespace tev_sdk_vq_client {
namespace {

using tev_crypto_session_key::SessionId;
using tev_crypto_session_key::SessionKey;
using tev_sdk_http_fetcher::HttpRequest;
using testing::FakeHttpFetcher;
using testing::FakeSessionRefresher;
using testing::header;
using Reply = FakeHttpFetcher::Reply;

// No test reaches this host: the fake fetcher answers, and the text serves as the start of
// expected URLs.
const std::string kBase = "https://vault.example.test";
// Both ids must pass SessionId::try_from, since make_key takes its value without a check. They
// differ so that the session id header alone shows which session a request used.
const std::string kOldId = "AAAAAAAAAAAAAAAAAAAAAAAAAA";
const std::string kNewId = "BBBBBBBBBBBBBBBBBBBBBBBBBA";

// Builds a 32-byte key in which each byte is `fill`, so equal arguments give the same key and
// different fills give keys that cannot open each other's envelopes. The tests use 1 for the old
// session, 2 for the new one and 3 for a session of its own.
SessionKey make_key(std::uint8_t fill, const std::string& id) {
  const std::vector<std::uint8_t> raw(32, fill);
  return SessionKey::new_key(SessionId::try_from(id).value(), raw).value();
}

Bytes bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }
std::string text(std::span<const std::uint8_t> b) { return std::string(b.begin(), b.end()); }

// Plays the server's side: encrypts under the session's own key and returns the envelope as JSON
// bytes, the form in which a sealed reply arrives.
Bytes sealed(const AuthenticatedSession& session, std::string_view plain) {
  return session.session_key().aes_key().encrypt(bytes(plain)).value().to_json().value();
}
// Returns a marker text instead of failing when the envelope does not open, so a test can also
// assert that a body is not readable under a given session.
std::string opened(const AuthenticatedSession& session, const Bytes& envelope) {
  auto plain = session.session_key().decrypt_jwe_b_bytes(envelope);
  return plain.has_value() ? text(plain.value().span()) : "<not an envelope of this session>";
}

// The request id inside "v1|<id>|<tag>", after checking that the tag is the
// session's MAC of this exchange under that id.
std::uint64_t mac_request_id(const HttpRequest& r, const AuthenticatedSession& session) {
  // In "v1|100|tag" the bars stand at 2 and 6, so the id is the 3 characters from position 3,
  // "100". Without the header the text is empty, std::stoull throws and the test fails.
  const std::string mac = header(r, kMacHeader).value_or("");
  const std::size_t first = mac.find('|'), second = mac.find('|', first + 1);
  const std::uint64_t id = std::stoull(mac.substr(first + 1, second - first - 1));
  const tev_url::Url url = tev_url::Url::parse(r.url).value();
  // The MAC is computed again from the method, the URL as sent and the id just read. A request
  // signed with another session's key, or whose URL changed after signing, does not match here, so
  // callers need to compare only the returned id.
  EXPECT_EQ(mac, session.session_key().request_mac(tev_sdk_http_fetcher::method_name(r.method), url, id));
  return id;
}

// An HTTP status reaches the client as a transport error that holds just the code, with no reply
// body.
Reply status(std::uint16_t code) { return tev::Err(tev_sdk_http_fetcher::Error(tev_sdk_http_fetcher::Error::Status{code})); }

// A transfer failure; `kept`: on a kept connection that died before any reply byte.
Reply transfer_failure(bool kept) {
  // Apart from the flag set below, both variants are the same error, so a test that sees them
  // treated differently knows that the flag alone decided.
  tev_sdk_http_fetcher::HttpClientError e(tev_sdk_http_fetcher::HttpClientError::Kind::Request, kBase,
                                          {"the kept connection closed before a reply"});
  e.set_kept_connection_closed(kept);
  return tev::Err(tev_sdk_http_fetcher::Error(std::move(e)));
}

// Fixture for the signed-in client. It sets up one fetcher, an old and a new session that both
// send through it, and a refresher that hands out the old session first and the new one after a
// refresh. The helpers read the members when called, so a test may put its own fetcher or
// refresher in place before calling them.
class AuthenticatedClientTest : public ::testing::Test {
 protected:
  AuthenticatedClientTest() {
    // These texts come back as header values: the first as TEV-User-Agent, the second as
    // User-Agent, the third as X-Norvane-Client. HeaderPrecedence expects them word for word.
    UnauthenticatedSession inner("1|SDK|999999999|d1|||reqlib|2.0|linux|6.1.0|x86_64", "Tevora Go SDK/0.1.0 My App/1.0",
                                 "Tevora SDK/0.1.0", fetcher, {{"TEV-Data-Consistency", "eventual"}});
    // The counters start far apart, at 100 and 5000, so a request id also tells which session
    // signed: 101 is the old session's second send, 5000 the new session's first.
    old_session = std::make_shared<AuthenticatedSession>(make_key(1, kOldId), inner, 100);
    new_session = std::make_shared<AuthenticatedSession>(make_key(2, kNewId), inner, 5000);
    refresher = std::make_shared<FakeSessionRefresher>(
        std::vector<std::shared_ptr<const AuthenticatedSession>>{old_session, new_session});
  }

  // Replies that hold a session hold the fetcher through it: let go of them.
  ~AuthenticatedClientTest() override { fetcher->set_reply(nullptr); }

  // Each call makes a new client over the same refresher, so sessions and their counters carry on
  // from one call to the next within a test.
  AuthenticatedVqClient client(std::shared_ptr<ThrottleTokenSource> tokens = nullptr, std::string base = kBase) {
    return AuthenticatedVqClient(std::move(base), refresher, {{"TEV-Data-Consistency", "eventual"}},
                                 std::move(tokens));
  }
  // Replies in turn; the last one for every later exchange.
  void replies(std::vector<std::function<Reply()>> list) {
    // The list is captured by value because the fetcher keeps the function after this call
    // returns. The index stops at the last entry: with two entries, exchanges 0, 1, 2 get entries
    // 0, 1, 1. The list must hold at least one entry, as size() - 1 wraps around on an empty one.
    fetcher->set_reply([list](const HttpRequest&, std::size_t i) { return list[std::min(i, list.size() - 1)](); });
  }
  // The envelope is made when the exchange happens, not when the reply is set up. The function
  // holds a share of the session, and through it the fetcher that stores the function, so the
  // cycle lasts until the reply is cleared.
  std::function<Reply()> sealed_by(const std::shared_ptr<AuthenticatedSession>& s, std::string plain) {
    return [s, plain] { return Reply(sealed(*s, plain)); };
  }
  static std::function<Reply()> plain(std::string body) {
    return [body] { return Reply(bytes(body)); };
  }
  static std::function<Reply()> failing(std::uint16_t code) {
    return [code] { return status(code); };
  }
  // Runs one request to its end with no throttle token source and copies the reply into a plain
  // string for comparing. An error is passed on unchanged, so tests can check its kind and text.
  tev::Result<std::string, Error> raw(RequestBuilder b, std::string base = kBase) {
    AuthenticatedVqClient c = client(nullptr, std::move(base));
    auto r = tev_async::block_on(c.request_raw_bytes(std::move(b)));
    if (!r.has_value()) return tev::Err(std::move(r).error());
    return text(r.value().span());
  }

  // The client is given no fetcher; it sends through the one inside the session. A test that
  // replaces this member must therefore also build sessions on the new fetcher and a refresher
  // that hands them out, or its replies are never asked for.
  std::shared_ptr<FakeHttpFetcher> fetcher = std::make_shared<FakeHttpFetcher>();
  std::shared_ptr<AuthenticatedSession> old_session;
  std::shared_ptr<AuthenticatedSession> new_session;
  std::shared_ptr<FakeSessionRefresher> refresher;
};

TEST_F(AuthenticatedClientTest, GetIsSignedAndItsReplyOpened) {
  replies({sealed_by(old_session, R"({"vaults":[]})")});
  auto r = raw(RequestBuilder(StandardMethod::Get, {"api", "v1", "vaults"}).with_query_parameters({{"a", "1"}}));
  ASSERT_TRUE(r.has_value()) << r.error().display();
  EXPECT_EQ(r.value(), R"({"vaults":[]})");
  const auto sent = fetcher->requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].url, kBase + "/api/v1/vaults?a=1");
  EXPECT_EQ(sent[0].method, tev_sdk_http_fetcher::Method::Get);
  EXPECT_TRUE(sent[0].body.empty());
  EXPECT_EQ(header(sent[0], kSessionIdHeader), kOldId);
  // The session starts at 100, so the first send carries 100 and leaves 101 as the next id: one
  // send takes one id.
  EXPECT_EQ(mac_request_id(sent[0], *old_session), 100u);
  EXPECT_EQ(old_session->next_request_id(), 101u);
  EXPECT_EQ(refresher->refreshes(), 0);
}

// Gives the route four headers and checks which survive. Accept stays because nothing else sets
// it. User-Agent, the session id and TEV-Data-Consistency are replaced by the session's and the
// client's values, so a route cannot override them.
TEST_F(AuthenticatedClientTest, HeaderPrecedence) {
  replies({plain("{}")});
  RequestBuilder b = RequestBuilder(StandardMethod::Get, {"api"})
                         .with_headers({{"User-Agent", "route"},
                                        {"Accept", "application/octet-stream"},
                                        {"X-Norvane-Session-Id", "forged"},
                                        {"TEV-Data-Consistency", "strong"}});
  // The scripted reply "{}" is not an envelope, so opening it would fail the call before the
  // headers could be looked at. Other tests with plain replies switch this off for the same
  // reason.
  b.decrypt_response = false;
  ASSERT_TRUE(raw(std::move(b)).has_value());
  const HttpRequest r = fetcher->requests().at(0);
  // The whole map is compared, so an extra header fails too. The MAC is copied from the request,
  // as its value is not the subject here; if it were missing, the expected map would hold an empty
  // entry that the sent one lacks.
  EXPECT_EQ(r.headers, (tev_sdk_http_fetcher::Headers{
                           {"Accept", "application/octet-stream"},
                           {"TEV-Data-Consistency", "eventual"},
                           {"TEV-User-Agent", "1|SDK|999999999|d1|||reqlib|2.0|linux|6.1.0|x86_64"},
                           {"User-Agent", "Tevora Go SDK/0.1.0 My App/1.0"},
                           {"X-Norvane-Client", "Tevora SDK/0.1.0"},
                           {"X-Norvane-MAC", header(r, kMacHeader).value_or("")},
                           {"X-Norvane-Session-Id", kOldId},
                       }));
  EXPECT_FALSE(header(r, kThrottlingTokenHeader).has_value());
}

// The session's own default headers use the name of a header that the session also fills with
// "product". The default is inserted later and replaces it, so "default" is sent.
TEST_F(AuthenticatedClientTest, SessionDefaultsAreInsertedLast) {
  UnauthenticatedSession inner("product", "analytics", "descriptor", fetcher, {{"TEV-User-Agent", "default"}});
  auto session = std::make_shared<AuthenticatedSession>(make_key(3, kOldId), inner, 1);
  refresher = std::make_shared<FakeSessionRefresher>(std::vector<std::shared_ptr<const AuthenticatedSession>>{session});
  replies({plain("{}")});
  RequestBuilder b(StandardMethod::Delete, {"api"});
  b.decrypt_response = false;
  ASSERT_TRUE(raw(std::move(b)).has_value());
  EXPECT_EQ(header(fetcher->requests().at(0), kTevUserAgentHeader), "default");
}

// With a working source, its token replaces the one the route set. With a failing source the call
// ends in ThrottleToken and nothing is sent.
TEST_F(AuthenticatedClientTest, ThrottleTokenIsSentOrStopsTheRequest) {
  replies({plain("{}")});
  auto working = testing::signing_token_source();
  RequestBuilder b = RequestBuilder(StandardMethod::Get, {"api"}).with_headers({{"TEV-Throttling-Token", "route"}});
  b.decrypt_response = false;
  ASSERT_TRUE(tev_async::block_on(client(working).request_raw_bytes(std::move(b))).has_value());
  // The source is asked again here, so the comparison relies on it giving the same token for both
  // calls.
  EXPECT_EQ(header(fetcher->requests().at(0), kThrottlingTokenHeader), working->get().value());

  auto failing = testing::failing_token_source();
  auto r = tev_async::block_on(client(failing).request_raw_bytes(RequestBuilder(StandardMethod::Get, {"api"})));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().kind(), Error::Kind::ThrottleToken);
  // Both numbers still stem from the first call: one request, and id 100 used with 101 next. The
  // token step comes before signing, so its failure takes no id.
  EXPECT_EQ(fetcher->requests().size(), 1u);
  EXPECT_EQ(old_session->next_request_id(), 101u);
}

TEST_F(AuthenticatedClientTest, GetAfter401IsResentOnceWithTheNewSession) {
  replies({failing(401), sealed_by(new_session, "fresh")});
  auto r = raw(RequestBuilder(StandardMethod::Get, {"api", "v1", "x"}));
  ASSERT_TRUE(r.has_value()) << r.error().display();
  EXPECT_EQ(r.value(), "fresh");
  // The 401 leads to exactly one refresh, and the second send gets everything that depends on the
  // session anew: its id, its counter and its MAC. Only the URL stays as it was.
  EXPECT_EQ(refresher->refreshes(), 1);
  const auto sent = fetcher->requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(header(sent[0], kSessionIdHeader), kOldId);
  EXPECT_EQ(header(sent[1], kSessionIdHeader), kNewId);
  EXPECT_EQ(mac_request_id(sent[0], *old_session), 100u);
  EXPECT_EQ(mac_request_id(sent[1], *new_session), 5000u);
  EXPECT_NE(header(sent[0], kMacHeader), header(sent[1], kMacHeader));
  EXPECT_EQ(sent[0].url, sent[1].url);
  EXPECT_TRUE(sent[1].body.empty());
}

TEST_F(AuthenticatedClientTest, PutAfter401IsEncryptedAnewUnderTheNewKey) {
  replies({failing(401), sealed_by(new_session, "done")});
  auto r = raw(RequestBuilder(StandardMethod::Put, {"api", "v1", "item"}).with_body(bytes(R"({"a":1})")));
  ASSERT_TRUE(r.has_value()) << r.error().display();
  const auto sent = fetcher->requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(opened(*old_session, sent[0].body), R"({"a":1})");
  EXPECT_EQ(opened(*new_session, sent[1].body), R"({"a":1})");
  // Shows that the second envelope was made under the new key. Had the first envelope been sent
  // again, it would still open with the old session.
  EXPECT_EQ(opened(*old_session, sent[1].body), "<not an envelope of this session>");
}

// The resend after a 401 carries the same body bytes: the unencrypted body
// as it stands, the encrypted one sealed anew under the new session's key.
TEST_F(AuthenticatedClientTest, BodyAfter401IsResentByteForByte) {
  Bytes upload(70000);
  // The pattern starts 7, 138, 13 (269 modulo 256). Since 131 is odd, any 256 neighbouring bytes
  // are all different, so a body that is cut, shifted or has blocks swapped does not compare equal
  // by chance.
  for (std::size_t i = 0; i < upload.size(); ++i) upload[i] = static_cast<std::uint8_t>(i * 131 + 7);
  for (const bool encrypt : {false, true}) {
    // A new fetcher for each round makes its request list start empty, so the count of two below
    // belongs to this round alone. The sessions and the refresher are rebuilt because they are
    // tied to the fetcher.
    fetcher = std::make_shared<FakeHttpFetcher>();
    UnauthenticatedSession inner("p", "a", "c", fetcher, {});
    auto first = std::make_shared<AuthenticatedSession>(make_key(1, kOldId), inner, 1);
    auto second = std::make_shared<AuthenticatedSession>(make_key(2, kNewId), inner, 9);
    refresher = std::make_shared<FakeSessionRefresher>(
        std::vector<std::shared_ptr<const AuthenticatedSession>>{first, second});
    replies({failing(401), plain("stored")});
    RequestBuilder b = RequestBuilder(StandardMethod::Post, {"api", "file"}).with_body(upload);
    b.encrypt_body = encrypt;
    b.decrypt_response = false;
    auto r = raw(std::move(b));
    ASSERT_TRUE(r.has_value()) << r.error().display();
    EXPECT_EQ(r.value(), "stored");
    const auto sent = fetcher->requests();
    fetcher->set_reply(nullptr);
    ASSERT_EQ(sent.size(), 2u) << encrypt;
    EXPECT_EQ(header(sent[1], kSessionIdHeader), kNewId);
    if (encrypt) {
      EXPECT_EQ(opened(*first, sent[0].body), text(upload));
      EXPECT_EQ(opened(*second, sent[1].body), text(upload));
    } else {
      // With encryption off the body does not depend on the session, so both sends must carry the
      // very same bytes, although id, MAC and session id changed between them.
      EXPECT_EQ(sent[0].body, upload);
      EXPECT_EQ(sent[1].body, upload);
    }
  }
}

TEST_F(AuthenticatedClientTest, SecondUnauthorizedIsFinal) {
  // The single entry is repeated for every exchange, so the resend meets a 401 as well. Two
  // requests and one refresh show that the second 401 starts no further round.
  replies({failing(401)});
  auto r = raw(RequestBuilder(StandardMethod::Get, {"api"}));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), Error::of(Error::Kind::Unauthorized));
  EXPECT_EQ(r.error().display(), "you are not authenticated");
  EXPECT_EQ(refresher->refreshes(), 1);
  EXPECT_EQ(fetcher->requests().size(), 2u);
}

TEST_F(AuthenticatedClientTest, FailingRefreshReturnsItsOwnError) {
  replies({failing(401)});
  // The refresher's error takes the place of the 401 that led to it. The caller sees
  // DeviceSpecific rather than Unauthorized, and without a new session there is no second send.
  refresher->fail_refresh_with(Error::device_specific("cannot reauthorize this device"));
  auto r = raw(RequestBuilder(StandardMethod::Get, {"api"}));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().kind(), Error::Kind::DeviceSpecific);
  EXPECT_EQ(fetcher->requests().size(), 1u);
}

TEST_F(AuthenticatedClientTest, OtherStatusesAreReturnedWithoutRefresh) {
  // The first four statuses map to kinds of their own, while 503 becomes an Internal error that
  // names the code and its reason. For each of them the request goes out once and the session is
  // kept.
  const std::vector<std::pair<std::uint16_t, Error>> cases = {
      {404, Error::of(Error::Kind::NotFound)},
      {409, Error::of(Error::Kind::Conflict)},
      {429, Error::of(Error::Kind::RateLimitExceeded)},
      {403, Error::of(Error::Kind::Forbidden)},
      {503, Error::new_internal_error("unexpected status code in response: 503 Service Unavailable")},
  };
  for (const auto& [code, error] : cases) {
    // The outgoing fetcher lets go of its reply before it is replaced. The new one starts with no
    // recorded requests, which the count of one per status depends on.
    fetcher->set_reply(nullptr);
    fetcher = std::make_shared<FakeHttpFetcher>();
    UnauthenticatedSession inner("p", "a", "c", fetcher, {});
    refresher = std::make_shared<FakeSessionRefresher>(std::vector<std::shared_ptr<const AuthenticatedSession>>{
        std::make_shared<AuthenticatedSession>(make_key(1, kOldId), inner, 1)});
    replies({failing(code)});
    auto r = raw(RequestBuilder(StandardMethod::Post, {"api"}).with_body(bytes("{}")));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), error) << code;
    EXPECT_EQ(refresher->refreshes(), 0);
    EXPECT_EQ(fetcher->requests().size(), 1u);
  }
}

TEST_F(AuthenticatedClientTest, BodiesByMethodAndSwitch) {
  replies({plain("ok")});
  // Sends with opening switched off, as the reply "ok" is no envelope, and returns the body of the
  // latest recorded request, so each call below looks at its own send.
  auto send = [&](RequestBuilder b) {
    b.decrypt_response = false;
    EXPECT_TRUE(raw(std::move(b)).has_value());
    return fetcher->requests().back().body;
  };
  // An empty PUT body is encrypted into a complete envelope of "".
  const Bytes empty_put = send(RequestBuilder(StandardMethod::Put, {"api"}));
  // An empty body is not the same as no body here: the PUT still sends an envelope with a "data"
  // member that opens to "". GET and DELETE below really send zero bytes.
  EXPECT_FALSE(empty_put.empty());
  EXPECT_EQ(opened(*old_session, empty_put), "");
  EXPECT_NE(text(empty_put).find("\"data\""), std::string::npos);
  // Encryption off: the bytes unchanged.
  RequestBuilder raw_post = RequestBuilder(StandardMethod::Post, {"api", "file"}).with_body({0, 1, 2, 0xff});
  raw_post.encrypt_body = false;
  EXPECT_EQ(send(std::move(raw_post)), (Bytes{0, 1, 2, 0xff}));
  // PATCH is encrypted; GET and DELETE carry nothing.
  EXPECT_EQ(opened(*old_session, send(RequestBuilder(StandardMethod::Patch, {"api"}).with_body(bytes("[1]")))),
            "[1]");
  EXPECT_TRUE(send(RequestBuilder(StandardMethod::Get, {"api"})).empty());
  EXPECT_TRUE(send(RequestBuilder(StandardMethod::Delete, {"api"})).empty());
}

TEST_F(AuthenticatedClientTest, ReplyDecryption) {
  const std::string not_envelope = "when decrypting request body: ";
  // Off: the raw bytes, envelope or not.
  replies({plain("\x01not json")});
  RequestBuilder off(StandardMethod::Get, {"api"});
  off.decrypt_response = false;
  EXPECT_EQ(raw(std::move(off)).value(), "\x01not json");
  // On: anything but an envelope of this session fails.
  for (const auto& reply : {plain("\x01not json"), plain(""), sealed_by(new_session, "other key")}) {
    replies({reply});
    auto r = raw(RequestBuilder(StandardMethod::Get, {"api"}));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind(), Error::Kind::Internal);
    // rfind with position 0 matches at the start only, so this is a prefix test. What follows the
    // prefix differs with the cause.
    EXPECT_EQ(r.error().text().rfind(not_envelope, 0), 0u) << r.error().text();
  }
}

// The builder's reply limit goes with the send and with the resend after a
// 401; a reply past it is the transport's failure, marked as such.
TEST_F(AuthenticatedClientTest, ReplyLimitGoesWithEverySend) {
  replies({failing(401), plain("12345")});
  RequestBuilder limited(StandardMethod::Get, {"api"});
  limited.decrypt_response = false;
  // The reply has 5 bytes and the limit is 4, so the second exchange fails after the 401 of the
  // first. Both recorded requests must carry the 4, or a refresh would drop the caller's limit.
  limited.max_reply_bytes = 4;
  auto r = raw(std::move(limited));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().kind(), Error::Kind::RequestLibrary);
  // The kind alone does not tell this case from other transport failures, such as a closed
  // connection, which are RequestLibrary too. The flag does.
  EXPECT_TRUE(r.error().is_reply_too_long());
  EXPECT_EQ(r.error().text(), "HTTP library: request or response body error: the reply is longer than the request allows");
  const auto sent = fetcher->requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].max_reply_bytes, 4u);
  EXPECT_EQ(sent[1].max_reply_bytes, 4u);

  RequestBuilder exact(StandardMethod::Get, {"api"});
  exact.decrypt_response = false;
  // The limit is inclusive: 5 bytes pass a limit of 5. The scripted list is used up by now, so its
  // last entry "12345" is repeated and no 401 comes first.
  exact.max_reply_bytes = 5;
  EXPECT_EQ(raw(std::move(exact)).value(), "12345");
  RequestBuilder unlimited(StandardMethod::Get, {"api"});
  unlimited.decrypt_response = false;
  EXPECT_EQ(raw(std::move(unlimited)).value(), "12345");
  EXPECT_EQ(fetcher->requests().back().max_reply_bytes, tev_sdk_http_fetcher::kMaxReplyBytes) << "the one bound";
}

TEST_F(AuthenticatedClientTest, TypedRequestReadsTheOpenedReply) {
  replies({sealed_by(old_session, R"({"success":1,"extra":true})")});
  auto ok = tev_async::block_on(client().request<SuccessResponse>(RequestBuilder(StandardMethod::Get, {"api"})));
  ASSERT_TRUE(ok.has_value());
  // Unknown members such as "extra" are skipped when reading. The second reply lacks "success" and
  // fails, with an error that names the context but shows nothing of the reply's content.
  EXPECT_EQ(ok.value().success, 1);
  replies({sealed_by(old_session, R"({"other":1})")});
  auto bad = tev_async::block_on(client().request<SuccessResponse>(RequestBuilder(StandardMethod::Get, {"api"})));
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().text(), std::string(kAuthenticatedReadingContext) + ": <redacted json data error>");
}

TEST_F(AuthenticatedClientTest, RequestWithoutResponseReadsPlainOrSealedSuccess) {
  struct Case {
    std::function<Reply()> reply;
    std::string result;  // the whole text, or its start when it ends in ": "
  };
  const std::string reading = std::string(kAuthenticatedReadingContext) + ": ";
  // One character of the envelope's "data" changed: still an envelope, no longer authentic.
  Bytes tampered = sealed(*old_session, R"({"success":1})");
  // The search text is 8 characters long, so adding 10 lands on the third character of the value.
  // The next line writes 'A', or 'B' where an 'A' already stands, so the character changes
  // whatever it was.
  const std::size_t data = text(tampered).find(R"("data":")") + 10;
  tampered[data] = tampered[data] == 'A' ? 'B' : 'A';
  // The success value must be exactly 1: both 0 and 2 are refused, while additional members are
  // allowed. A plain reply is read directly, but an envelope that fails to open is reported as a
  // decryption error and not as unreadable JSON.
  const std::vector<Case> cases = {
      {plain(R"({"success":1})"), "ok"},
      {plain(R"({"success":1,"more":[1]})"), "ok"},
      {plain(R"({"success":0})"), "unexpected success response from server"},
      {plain(R"({"success":2})"), "unexpected success response from server"},
      {plain("{}"), reading + "<redacted json data error>"},
      {plain(""), reading + "Error(\"EOF while parsing a value\", line: 1, column: 0)"},
      // Sealed under the session that carried the request: opened, then read.
      {sealed_by(old_session, R"({"success":1})"), "ok"},
      {sealed_by(old_session, R"({"success":0})"), "unexpected success response from server"},
      {sealed_by(old_session, R"({"other":1})"), reading + "<redacted json data error>"},
      // An envelope that does not open under that session fails as a sealed reply does.
      {sealed_by(new_session, R"({"success":1})"), "when decrypting request body: "},
      {[tampered] { return Reply(tampered); }, "when decrypting request body: "},
  };
  for (const Case& c : cases) {
    replies({c.reply});
    // The caller leaves decrypt_response on; the body of a POST is still encrypted.
    auto r = tev_async::block_on(
        client().request_without_response(RequestBuilder(StandardMethod::Post, {"api"}).with_body(bytes("{}"))));
    const std::string got = r.has_value() ? "ok" : r.error().display();
    // For results given as a beginning, the second check makes sure that a cause really follows
    // the ": ". All other results must match in full.
    if (c.result.ends_with(": ")) {
      EXPECT_EQ(got.rfind(c.result, 0), 0u) << got;
      EXPECT_GT(got.size(), c.result.size()) << got;
    } else {
      EXPECT_EQ(got, c.result);
    }
    EXPECT_EQ(opened(*old_session, fetcher->requests().back().body), "{}");
  }
}

// After a 401 and a refresh the sealed reply is opened with the new session.
TEST_F(AuthenticatedClientTest, SealedSuccessAfterRefreshOpensWithTheNewSession) {
  // The reply is sealed under the new key, so the call succeeds only if the client opens it with
  // the session of the second send. Opening it with the session it started with would give a
  // decryption error.
  replies({failing(401), sealed_by(new_session, R"({"success":1})")});
  auto r = tev_async::block_on(client().request_without_response(RequestBuilder(StandardMethod::Delete, {"api"})));
  ASSERT_TRUE(r.has_value()) << r.error().display();
  EXPECT_EQ(refresher->refreshes(), 1);
  EXPECT_EQ(fetcher->requests().size(), 2u);
}

TEST_F(AuthenticatedClientTest, RefusedBeforeAnythingIsTouched) {
  // A failing token source shows that the checks come before the throttle step.
  auto tokens = testing::failing_token_source();
  struct Case {
    RequestBuilder builder;
    std::string text;
  };
  std::vector<Case> cases;
  // Each entry breaks one rule: a method that is not supported, a body on a GET, a segment with a
  // path step in it, an empty segment, and a query value that would add a second parameter if it
  // were pasted into the URL as it stands.
  cases.push_back({RequestBuilder(StandardMethod::Head, {"api"}), "unsupported http method"});
  cases.push_back({RequestBuilder(StandardMethod::Get, {"api"}).with_body({1}), "request body unsupported for http method"});
  cases.push_back({RequestBuilder(StandardMethod::Get, {"api", "v1", "vault", "../x"}), "invalid request path segment"});
  cases.push_back({RequestBuilder(StandardMethod::Get, {"api", ""}), "invalid request path segment"});
  cases.push_back({RequestBuilder(StandardMethod::Get, {"api"}).with_query_parameters({{"a", "1&admin=1"}}),
                   "invalid request query"});
  for (Case& c : cases) {
    auto r = tev_async::block_on(client(tokens).request_raw_bytes(std::move(c.builder)));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), Error::new_internal_error(c.text));
  }
  // Checked once after all cases: none of them sent anything or moved the counter from its start
  // of 100.
  EXPECT_TRUE(fetcher->requests().empty());
  EXPECT_EQ(old_session->next_request_id(), 100u);
}

TEST_F(AuthenticatedClientTest, MalformedBaseUrlFailsBeforeAnIdIsTaken) {
  // The first base has no scheme and the second has a space in its host. Each reason must appear
  // after the common prefix, so the parser's cause reaches the caller.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"not a url", "relative URL without a base"},
      {"https://exa mple.com", "invalid domain character"},
  };
  for (const auto& [base, reason] : cases) {
    auto r = raw(RequestBuilder(StandardMethod::Get, {"api"}), base);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().text(), "attempting to send a request to a malformed URL: " + reason) << base;
  }
  EXPECT_TRUE(fetcher->requests().empty());
  // The URL is parsed before the request is signed, so a base that cannot be parsed leaves the
  // counter at 100.
  EXPECT_EQ(old_session->next_request_id(), 100u);
}

TEST_F(AuthenticatedClientTest, ConcurrentRequestsTakeDistinctIds) {
  fetcher->set_reply([](const HttpRequest&, std::size_t) { return Reply(bytes("{}")); });
  // One const client serves all threads, so the only thing the requests compete for is the session
  // they share and its counter.
  const AuthenticatedVqClient shared = client();
  std::vector<std::thread> threads;
  std::atomic<int> good{0};
  for (int t = 0; t < 32; ++t) {
    threads.emplace_back([&] {
      RequestBuilder b(StandardMethod::Get, {"api"});
      b.decrypt_response = false;
      if (tev_async::block_on(shared.request_raw_bytes(std::move(b))).has_value()) ++good;
    });
  }
  // Joining comes first because the threads hold references to `shared` and `good`, and because
  // the request list is complete only when all sends are done.
  for (auto& t : threads) t.join();
  EXPECT_EQ(good.load(), 32);
  std::set<std::uint64_t> ids;
  // mac_request_id also checks each MAC, so an id that was signed for one request but sent with
  // another would show up.
  for (const HttpRequest& r : fetcher->requests()) ids.insert(mac_request_id(r, *old_session));
  // 32 different ids with a lowest of 100 and a highest of 131 leave no room for a gap, so each
  // request took exactly one id and none was given out twice.
  ASSERT_EQ(ids.size(), 32u);
  EXPECT_EQ(*ids.begin(), 100u);
  EXPECT_EQ(*ids.rbegin(), 131u);
}

// A read (as its route says, whatever its method) whose kept connection died
// before any reply byte is sent once more, on a new connection, under a new
// request id and MAC, its body sealed anew; requests that may change data and
// other failures are not sent again, and a second failure is final.
TEST_F(AuthenticatedClientTest, ReadWhoseKeptConnectionClosedIsResentSignedAnew) {
  const auto kept_closed = [] { return transfer_failure(true); };
  // One row per case: `replies` is the script, `sends` the number of requests expected and
  // `succeeds` the outcome. A script holding just kept_closed repeats it, which tests that a
  // second failure is final. The row with transfer_failure(false) shows that a read alone is not
  // enough; the connection must have been a kept one.
  const struct {
    const char* name;
    StandardMethod method;
    bool reads_only;
    std::vector<std::function<Reply()>> replies;
    std::size_t sends;
    bool succeeds;
  } cases[] = {
      {"GET read, then its reply", StandardMethod::Get, true, {kept_closed, plain("r")}, 2, true},
      {"POST read, then its reply", StandardMethod::Post, true, {kept_closed, plain("r")}, 2, true},
      {"GET read, twice", StandardMethod::Get, true, {kept_closed}, 2, false},
      {"POST read, twice", StandardMethod::Post, true, {kept_closed}, 2, false},
      {"GET read, on a new connection", StandardMethod::Get, true, {[] { return transfer_failure(false); }, plain("r")},
       1, false},
      {"GET not marked a read", StandardMethod::Get, false, {kept_closed, plain("r")}, 1, false},
      {"POST", StandardMethod::Post, false, {kept_closed, plain("r")}, 1, false},
      {"PUT", StandardMethod::Put, false, {kept_closed, plain("r")}, 1, false},
      {"PATCH", StandardMethod::Patch, false, {kept_closed, plain("r")}, 1, false},
      {"DELETE", StandardMethod::Delete, false, {kept_closed, plain("r")}, 1, false},
  };
  for (const auto& c : cases) {
    fetcher = std::make_shared<FakeHttpFetcher>();
    UnauthenticatedSession inner("p", "a", "c", fetcher, {});
    // The counter starts at 700, so the first send must carry 700 and a resend 701.
    auto session = std::make_shared<AuthenticatedSession>(make_key(1, kOldId), inner, 700);
    refresher = std::make_shared<FakeSessionRefresher>(std::vector<std::shared_ptr<const AuthenticatedSession>>{session});
    replies(c.replies);
    RequestBuilder b(c.method, {"api", "v1", "x"});
    b.reads_only = c.reads_only;
    b.decrypt_response = false;
    // A body is set only where the method carries one, because a GET with a body is refused before
    // anything is sent.
    const bool with_body = b.method.carries_body();
    if (with_body) b.body = bytes(R"({"itemUuids":["a"]})");
    auto r = raw(std::move(b));
    // The requests are copied out before the reply is cleared, and both happen before the checks,
    // so a failed ASSERT cannot leave the reply function set.
    const auto sent = fetcher->requests();
    fetcher->set_reply(nullptr);
    EXPECT_EQ(r.has_value(), c.succeeds) << c.name;
    if (!c.succeeds) {
      ASSERT_FALSE(r.has_value()) << c.name;
      EXPECT_EQ(r.error().kind(), Error::Kind::RequestLibrary) << c.name << ": " << r.error().display();
    }
    ASSERT_EQ(sent.size(), c.sends) << c.name;
    EXPECT_FALSE(sent[0].fresh_connection) << c.name;
    EXPECT_EQ(sent[0].reads_only, c.reads_only) << c.name;
    EXPECT_EQ(mac_request_id(sent[0], *session), 700u) << c.name;
    if (with_body) {
      EXPECT_EQ(opened(*session, sent[0].body), R"({"itemUuids":["a"]})") << c.name;
    }
    if (c.sends == 2) {
      // The resend asks for a new connection, so it cannot fail on another kept connection that
      // has died in the meantime.
      EXPECT_TRUE(sent[1].fresh_connection) << c.name;
      EXPECT_TRUE(sent[1].reads_only) << c.name;
      EXPECT_EQ(mac_request_id(sent[1], *session), 701u) << c.name;
      EXPECT_EQ(sent[1].url, sent[0].url) << c.name;
      EXPECT_EQ(header(sent[1], kSessionIdHeader), kOldId) << c.name;
      if (with_body) {
        // The same body in a new envelope.
        EXPECT_EQ(opened(*session, sent[1].body), R"({"itemUuids":["a"]})") << c.name;
        // Key and text are the same as before, yet the bytes must differ: a body sealed anew gives
        // another envelope, whereas equal bytes would mean the first one was sent again.
        EXPECT_NE(sent[1].body, sent[0].body) << c.name;
      }
    }
    // Each send takes one id, so the counter ends at 701 after one send and at 702 after a resend.
    // A dead connection is no reason to refresh, as the next check shows.
    EXPECT_EQ(session->next_request_id(), 700u + c.sends) << c.name;
    EXPECT_EQ(refresher->refreshes(), 0) << c.name;
  }
}

// A read's unsealed body (one buffer every send shares) goes out again as it was.
TEST_F(AuthenticatedClientTest, ResentReadKeepsAnUnsealedBody) {
  replies({[] { return transfer_failure(true); }, plain("r")});
  RequestBuilder b = RequestBuilder(StandardMethod::Post, {"api", "v1", "x"}).as_read().with_body(bytes("raw body"));
  b.encrypt_body = false;
  b.decrypt_response = false;
  auto r = raw(std::move(b));
  ASSERT_TRUE(r.has_value()) << r.error().display();
  const auto sent = fetcher->requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(text(sent[0].body), "raw body");
  EXPECT_EQ(text(sent[1].body), "raw body");
  // Although the body stays the same, the resend is still signed anew: it carries id 101 after the
  // first send's 100.
  EXPECT_EQ(mac_request_id(sent[1], *old_session), 101u);
}

// The resend is a send like the first: a 401 to it refreshes the session and
// sends once more under the new session.
TEST_F(AuthenticatedClientTest, ResentReadThatMeets401IsRefreshedOnce) {
  replies({[] { return transfer_failure(true); }, failing(401), sealed_by(new_session, "fresh")});
  auto r = raw(RequestBuilder(StandardMethod::Get, {"api", "v1", "x"}).as_read());
  ASSERT_TRUE(r.has_value()) << r.error().display();
  EXPECT_EQ(r.value(), "fresh");
  const auto sent = fetcher->requests();
  ASSERT_EQ(sent.size(), 3u);
  // Three sends for one call: id 100 meets the dead connection, 101 is the resend that gets the
  // 401, and 5000 is the first id of the new session. Having been resent once does not use up the
  // refresh.
  EXPECT_EQ(mac_request_id(sent[0], *old_session), 100u);
  EXPECT_EQ(mac_request_id(sent[1], *old_session), 101u);
  EXPECT_EQ(mac_request_id(sent[2], *new_session), 5000u);
  EXPECT_EQ(refresher->refreshes(), 1);
}

TEST(AuthenticatedSessionTest, EstablishedCountersStartInRange) {
  auto fetcher = std::make_shared<FakeHttpFetcher>();
  // establish is given no starting id and chooses one itself, so the range is checked over 64
  // sessions instead of one. The start must lie between 1 and 0xFFFFFF (16777215); 0 is not
  // allowed.
  for (int i = 0; i < 64; ++i) {
    auto s = AuthenticatedSession::establish(make_key(1, kOldId), UnauthenticatedSession("p", "a", "c", fetcher, {}));
    ASSERT_TRUE(s.has_value());
    EXPECT_GE(s.value()->next_request_id(), 1u);
    EXPECT_LE(s.value()->next_request_id(), 0xFFFFFFu);
  }
}

// ---------------------------------------------------------------------------
// The unauthenticated client.

tev_sdk_device::device::SdkDevice device() {
  // Sets the fields that the client turns into its identifying headers. Language, SDK version and
  // integration form "Tevora Go SDK/0.1.0 My App/1.0", and the long os_version must appear uncut
  // in TEV-User-Agent.
  tev_sdk_device::client_config::ClientConfig c;
  c.auth.programming_language = "Go";
  c.auth.sdk_version = "0.1.0";
  c.auth.integration_name = "My App";
  c.auth.integration_version = "1.0";
  c.auth.request_library_name = "reqlib";
  c.auth.request_library_version = "2.0";
  c.auth.os = "linux";
  c.auth.os_version = "this is a long os version text";
  c.auth.architecture = "x86_64";
  return tev_sdk_device::device::SdkDevice("d1", c);
}

struct Lookup {
  std::string status;
};
// The Tag parameter lets this overload be chosen by type, since C++ cannot overload on the return
// type alone. A status that is not a string, such as the number 5, fails the read.
tev::Result<Lookup, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<Lookup>) {
  Lookup l;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"Lookup"}, tev_json::field("status", l.status)));
  return l;
}

TEST(UnauthenticatedClientTest, SendsPlainWithoutQueryOrSession) {
  auto fetcher = std::make_shared<FakeHttpFetcher>();
  fetcher->set_reply([](const HttpRequest&, std::size_t) { return Reply(bytes(R"({"status":"ok"})")); });
  auto tokens = testing::signing_token_source();
  // The base ends in a slash, and the expected URL shows that it does not lead to a double one
  // before "api".
  const UnauthenticatedVqClient client(kBase + "/", device(), fetcher, {{"TEV-Data-Consistency", "eventual"}}, tokens);
  RequestBuilder b = RequestBuilder(StandardMethod::Post, {"api", "v3", "auth", "start"})
                         .with_query_parameters({{"dropped", "1"}})
                         .with_headers({{"User-Agent", "route"}})
                         .with_body(bytes(R"({"email":"a@b.c"})"));
  // Both switches are turned on to show that this client ignores them: the body below goes out as
  // plain JSON and the plain reply is read without being opened.
  b.encrypt_body = true;
  b.decrypt_response = true;
  auto r = tev_async::block_on(client.request_unencrypted<Lookup>(std::move(b)));
  ASSERT_TRUE(r.has_value()) << r.error().display();
  EXPECT_EQ(r.value().status, "ok");
  const HttpRequest sent = fetcher->requests().at(0);
  // The route's query parameters are not sent, but the URL still ends in "?".
  EXPECT_EQ(sent.url, kBase + "/api/v3/auth/start?");
  EXPECT_EQ(text(sent.body), R"({"email":"a@b.c"})");
  // The full comparison also shows what is absent: no session id and no MAC, as there is no
  // session to sign with. The route's User-Agent is replaced, just as in the signed-in client.
  EXPECT_EQ(sent.headers, (tev_sdk_http_fetcher::Headers{
                              {"TEV-Data-Consistency", "eventual"},
                              {"TEV-Throttling-Token", tokens->get().value()},
                              {"TEV-User-Agent", "1|SDK|999999999|d1|||reqlib|2.0|linux|this is a long os version text|x86_64"},
                              {"User-Agent", "Tevora Go SDK/0.1.0 My App/1.0"},
                              {"X-Norvane-Client", "Tevora SDK/0.1.0"},
                          }));
}

TEST(UnauthenticatedClientTest, FailuresKeepTheirKinds) {
  auto fetcher = std::make_shared<FakeHttpFetcher>();
  const UnauthenticatedVqClient client(kBase, device(), fetcher, {}, nullptr);
  fetcher->set_reply([](const HttpRequest&, std::size_t) { return status(401); });
  auto unauthorized = tev_async::block_on(client.request_unencrypted<Lookup>(RequestBuilder(StandardMethod::Get, {"api"})));
  ASSERT_FALSE(unauthorized.has_value());
  EXPECT_EQ(unauthorized.error(), Error::of(Error::Kind::Unauthorized));
  // There is no session to refresh, so a 401 is returned at once and not sent again.
  EXPECT_EQ(fetcher->requests().size(), 1u);

  fetcher->set_reply([](const HttpRequest&, std::size_t) { return Reply(bytes(R"({"status":5})")); });
  auto unreadable = tev_async::block_on(client.request_unencrypted<Lookup>(RequestBuilder(StandardMethod::Get, {"api"})));
  ASSERT_FALSE(unreadable.has_value());
  EXPECT_EQ(unreadable.error().text(), std::string(kUnauthenticatedReadingContext) + ": <redacted json data error>");

  auto refused = tev_async::block_on(
      client.request_unencrypted<Lookup>(RequestBuilder(StandardMethod::Get, {"api", "..", "admin"})));
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), Error::new_internal_error("invalid request path segment"));
  // The count stays at the two requests made above, the 401 and the unreadable reply: the path
  // check refuses ".." before anything reaches the fetcher.
  EXPECT_EQ(fetcher->requests().size(), 2u);
}

// Unsigned reads are sent again as they were, on a new connection; writes not.
TEST(UnauthenticatedClientTest, ReadWhoseKeptConnectionClosedIsResentOnce) {
  for (const bool reads_only : {true, false}) {
    auto fetcher = std::make_shared<FakeHttpFetcher>();
    const UnauthenticatedVqClient client(kBase, device(), fetcher, {}, nullptr);
    // Only the first exchange of each round fails, so a second send would succeed. A call that
    // still fails therefore shows that the write was not sent again.
    fetcher->set_reply([](const HttpRequest&, std::size_t i) {
      return i == 0 ? transfer_failure(true) : Reply(bytes(R"({"status":"ok"})"));
    });
    RequestBuilder b = RequestBuilder(StandardMethod::Post, {"api"}).with_body(bytes("{}"));
    b.reads_only = reads_only;
    auto r = tev_async::block_on(client.request_unencrypted<Lookup>(std::move(b)));
    const auto sent = fetcher->requests();
    // Stops here if nothing was sent, because the next lines read the first element.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].reads_only, reads_only);
    EXPECT_FALSE(sent[0].fresh_connection);
    if (reads_only) {
      ASSERT_TRUE(r.has_value()) << r.error().display();
      ASSERT_EQ(sent.size(), 2u);
      EXPECT_TRUE(sent[1].fresh_connection);
      // Without id or MAC nothing in the request depends on the attempt, so headers, URL and body
      // are the same in both sends; the connection flag is what changes.
      EXPECT_EQ(sent[1].headers, sent[0].headers);
      EXPECT_EQ(sent[1].url, sent[0].url);
      EXPECT_EQ(text(sent[1].body), "{}");
    } else {
      EXPECT_FALSE(r.has_value());
      EXPECT_EQ(sent.size(), 1u);
    }
  }
}

}  // namespace
}  // namespace tev_sdk_vq_client

/*
 * Sends real requests to TLS servers inside the test process and checks both ends of each
 * exchange: the result the caller gets and, where it matters, what the server or the transport
 * recorded. A test scripts replies by method and path, sends through a fetcher that trusts a CA
 * made for that test, then reads the request log or the byte counter. An error is a status, a
 * message or an HTTP client error, so the tests check that the matching accessor is not null
 * before they read through it. Tests that depend on environment variables run in a child process
 * and report back through prefixed output lines.
 */
#include "sdk/tev-sdk-native-fetcher/native_fetcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "foundation/tev-async/block_on.h"
#include "foundation/tev-log/loggable.h"
#include "testing/tev-testing/eventually.h"
#include "testing/tev-testing/subprocess.h"
#include "testing/test-server/connect_proxy.h"
#include "testing/test-server/raw_listener.h"
#include "testing/test-server/test_server.h"

namespace tev_sdk_native_fetcher {
namespace {

using tev_sdk_http_fetcher::Error;
using tev_sdk_http_fetcher::HttpClientError;
using tev_sdk_http_fetcher::Method;
using tev_test_server::KeyAndCert;
using tev_test_server::RawTlsListener;
using tev_test_server::Reply;
using tev_test_server::TestCa;
using tev_test_server::TestServer;
using namespace std::chrono_literals;

// The system store is switched off so that the roots installed on the machine cannot change a
// result. By default the given CA is then the only anchor; `builtin` adds the built-in roots
// beside it.
std::shared_ptr<const tev_tls::TrustStore> trusting(const TestCa& ca, bool builtin = false) {
  tev_tls::TrustOptions options;
  options.system_store = false;
  options.builtin_roots = builtin;
  options.extra_roots_der = {ca.cert_der()};
  return tev_tls::TrustStore::build(options);
}

// The trust store is built here, on the calling thread, and handed over ready made. The timeout
// belongs to the fetcher and not to a request, so a test that needs a short one makes a second
// fetcher.
std::shared_ptr<NativeHttpFetcher> fetcher_for(const TestCa& ca, std::chrono::milliseconds timeout = 30s) {
  TransportOptions options;
  options.trust = trusting(ca);
  options.total_timeout = timeout;
  auto f = NativeHttpFetcher::create(options);
  EXPECT_TRUE(f.has_value());
  return f.value();
}

// Blocks the calling thread until the exchange ends. Fields not named here, such as the reply
// limit, keep the defaults of HttpRequest; tests that set them build the request themselves.
tev::Result<Bytes, Error> fetch(NativeHttpFetcher& f, Method method, std::string url,
                               tev_sdk_http_fetcher::Headers headers = {}, std::string body = {}) {
  HttpRequest r{method, std::move(url), std::move(headers), Bytes(body.begin(), body.end())};
  return tev_async::block_on(f.request(std::move(r)));
}

std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// GoogleTest makes a new fixture for each test, so the request log, the connection count and the
// byte counter start afresh every time.
class NativeFetcherTest : public ::testing::Test {
 protected:
  // The order of these members matters: the server and the fetcher are both initialised from `ca`,
  // so it has to come first. Destruction runs backwards, so the fixture lets go of its fetcher
  // while the server still exists.
  TestCa ca;
  TestServer server{ca};
  std::shared_ptr<NativeHttpFetcher> fetcher = fetcher_for(ca);
  std::string url(const std::string& path) { return server.origin() + path; }
};

// Only 4xx and 5xx are errors. Any other final status gives the caller the body, even one outside
// the defined classes.
TEST_F(NativeFetcherTest, StatusRules) {
  struct Case {
    int status;
    std::string body;
    bool ok;
  };
  // The 301 has no Location, so there is nothing to follow and its body is returned. 599 and 600
  // pin the upper edge of the error range: the first fails with its code, the second succeeds with
  // "six hundred".
  const Case cases[] = {{200, "hello", true},  {204, "", true},     {301, "moved", true}, {404, "missing", false},
                        {401, "", false},       {599, "odd", false}, {600, "six hundred", true}};
  for (const auto& c : cases) {
    const std::string path = "/status/" + std::to_string(c.status);
    server.set_reply("GET", path, Reply{c.status, c.body});
    auto r = fetch(*fetcher, Method::Get, url(path));
    ASSERT_EQ(r.has_value(), c.ok) << c.status;
    if (c.ok) {
      EXPECT_EQ(text(r.value()), c.body);
    } else {
      ASSERT_NE(r.error().status(), nullptr) << c.status;
      EXPECT_EQ(r.error().status()->code, c.status);
    }
  }
}

// libcurl adds some headers by itself, such as Accept, and a form Content-Type on a POST. The
// fetcher has to suppress them, so that the server sees the caller's headers without such extras.
TEST_F(NativeFetcherTest, SendsExactlyTheCallersHeadersAndNoBodyOnGet) {
  server.set_reply("GET", "/get", Reply{200, "g"});
  server.set_reply("POST", "/post", Reply{200, "p"});
  // The body given to this GET must be dropped without an error; the log below shows it as empty.
  ASSERT_TRUE(fetch(*fetcher, Method::Get, url("/get"), {{"X-One", "1"}}, "ignored body").has_value());
  ASSERT_TRUE(fetch(*fetcher, Method::Post, url("/post"), {{"X-Two", "2"}}, "{\"a\":1}").has_value());
  auto log = server.requests();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].body, "");
  EXPECT_EQ(log[0].header("X-One"), "1");
  EXPECT_EQ(log[1].body, "{\"a\":1}");
  EXPECT_EQ(log[1].header("X-Two"), "2");
  // The check covers both requests, because libcurl's additions differ between a GET and a POST
  // with a body.
  for (const auto& r : log)
    for (const char* added : {"Accept", "Expect", "Content-Type", "User-Agent", "Transfer-Encoding"})
      EXPECT_FALSE(r.header(added).has_value()) << added << " on " << r.method;
}

// One fetcher sends five requests in a row, the ones with headers and a body first, so that
// anything left set on a reused transfer would show up in a later log entry.
TEST_F(NativeFetcherTest, KeptTransfersCarryNothingOfEarlierRequests) {
  server.set_reply("GET", "/a", Reply{200, "a"});
  server.set_reply("POST", "/b", Reply{200, "b"});
  server.set_reply("HEAD", "/c", Reply{200, ""});
  server.set_reply("DELETE", "/d", Reply{200, "d"});
  server.set_reply("GET", "/e", Reply{200, "e"});
  ASSERT_TRUE(fetch(*fetcher, Method::Get, url("/a"), {{"X-First", "1"}, {"Authorization", "secret"}}).has_value());
  ASSERT_TRUE(fetch(*fetcher, Method::Post, url("/b"), {{"X-Second", "2"}}, "body-b").has_value());
  ASSERT_TRUE(fetch(*fetcher, Method::Head, url("/c")).has_value());
  ASSERT_TRUE(fetch(*fetcher, Method::Delete, url("/d")).has_value());
  ASSERT_TRUE(fetch(*fetcher, Method::Get, url("/e")).has_value());
  auto log = server.requests();
  ASSERT_EQ(log.size(), 5u);
  const char* methods[] = {"GET", "POST", "HEAD", "DELETE", "GET"};
  for (std::size_t i = 0; i < log.size(); ++i) EXPECT_EQ(log[i].method, methods[i]) << i;
  EXPECT_EQ(log[0].header("X-First"), "1");
  EXPECT_EQ(log[1].body, "body-b");
  // Starts at 1 because request 0 is the one that rightly carries these two headers.
  for (std::size_t i = 1; i < log.size(); ++i) {
    EXPECT_FALSE(log[i].header("X-First").has_value()) << i;
    EXPECT_FALSE(log[i].header("Authorization").has_value()) << i;
  }
  // Starts at 2 because request 1 is the POST that owns X-Second and the body. A leftover body
  // size would show as a Content-Length, so that header may be missing or "0" and nothing else.
  for (std::size_t i = 2; i < log.size(); ++i) {
    EXPECT_FALSE(log[i].header("X-Second").has_value()) << i;
    EXPECT_EQ(log[i].body, "") << i;
    EXPECT_FALSE(log[i].header("Content-Length").has_value() && log[i].header("Content-Length") != "0") << i;
  }
}

TEST_F(NativeFetcherTest, BadHeadersFailBeforeAnythingIsSent) {
  struct Case {
    std::string name, value;
    const char* message;
  };
  // The explicit length 4 keeps the NUL inside the value; built from the literal alone the string
  // would end at "nul" and be a valid header. The CR LF case would otherwise put a second header
  // line on the wire.
  const Case cases[] = {{"X-Bad", "a\r\nInjected: 1", tev_sdk_http_fetcher::kInvalidHeaderValue},
                        {"X-Bad", std::string("nul\0", 4), tev_sdk_http_fetcher::kInvalidHeaderValue},
                        {"Bad Name", "v", tev_sdk_http_fetcher::kInvalidHeaderName},
                        {"", "v", tev_sdk_http_fetcher::kInvalidHeaderName}};
  for (const auto& c : cases) {
    auto r = fetch(*fetcher, Method::Get, url("/x"), {{c.name, c.value}});
    ASSERT_FALSE(r.has_value());
    ASSERT_NE(r.error().message(), nullptr);
    EXPECT_STREQ(r.error().message()->text, c.message);
  }
  // The empty log shows that the headers were checked before the request went out, not after the
  // server answered.
  EXPECT_TRUE(server.requests().empty());
}

// The URL names the port of a live server, so the failure comes from the scheme and not from a
// port where nobody listens. It is reported as a Builder error, the kind for requests that could
// not be set up.
TEST_F(NativeFetcherTest, RefusesPlainHttpBeforeSending) {
  auto r = fetch(*fetcher, Method::Get, "http://localhost:" + std::to_string(server.port()) + "/");
  ASSERT_FALSE(r.has_value());
  ASSERT_NE(r.error().http_client(), nullptr);
  EXPECT_EQ(r.error().http_client()->kind(), HttpClientError::Kind::Builder);
  EXPECT_EQ(tev_log::to_log_string(*r.error().http_client()), "bad data provided to builder");
  EXPECT_TRUE(server.requests().empty());
}

// A shared body is sent as it stands (request.body is ignored), can be sent
// again, follows a 307 and is dropped where a 303 turns the POST into a GET.
TEST_F(NativeFetcherTest, SharedBodyIsSentAndKeptForTheCaller) {
  server.set_reply("POST", "/up", Reply{200, "ok"});
  // A 307 keeps the method and the body, so the buffer has to be read again from its first byte
  // for the second hop.
  server.set_reply("POST", "/keep", Reply{307, "", {{"Location", "/up"}}});
  server.set_reply("POST", "/see", Reply{303, "", {{"Location", "/seen"}}});
  server.set_reply("GET", "/seen", Reply{200, "seen"});
  std::string payload(100000, '\0');
  // The repeating alphabet makes lost or shifted bytes visible in the comparison. At 100000 bytes
  // the body also exceeds the 16 KiB of one TLS record, so it cannot go out in a single one.
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>('a' + i % 26);
  const auto shared = std::make_shared<const Bytes>(payload.begin(), payload.end());
  // Captures `shared` by reference, so the lambda is not an owner of its own and the use count
  // checked at the end stays meaningful. The one-byte body 'x' is a decoy that must not reach the
  // server.
  auto post = [&](const std::string& path) {
    HttpRequest r{Method::Post, url(path), {}, Bytes{'x'}};
    return tev_async::block_on(fetcher->request_shared_body(std::move(r), shared));
  };
  ASSERT_TRUE(post("/up").has_value());
  ASSERT_TRUE(post("/keep").has_value());
  auto seen = post("/see");
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(text(seen.value()), "seen");
  auto log = server.requests();
  // Three calls make five requests: /up, then /keep and /up, then /see and /seen. The indexes
  // below follow from that order.
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[0].body, payload);
  EXPECT_EQ(log[1].body, payload);
  EXPECT_EQ(log[2].body, payload);  // after the 307
  EXPECT_EQ(log[4].method, "GET");
  EXPECT_EQ(log[4].body, "");
  EXPECT_EQ(shared.use_count(), 1);  // no exchange holds it any more
  EXPECT_EQ(text(*shared), payload);
}

// A redirect within the origin is followed unseen by the caller; one that leaves it ends the
// exchange with a Redirect error.
TEST_F(NativeFetcherTest, FollowsSameOriginRedirectsOnly) {
  server.set_reply("GET", "/old", Reply{302, "", {{"Location", "/new"}}});
  server.set_reply("GET", "/new", Reply{200, "moved here"});
  auto r = fetch(*fetcher, Method::Get, url("/old"));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(text(r.value()), "moved here");

  // The second server has a certificate from the same CA, so TLS would accept it. Its different
  // port alone makes it another origin, and therefore the refusal can only come from the redirect
  // rule.
  TestServer other(ca);
  other.set_reply("GET", "/steal", Reply{200, "secret"});
  server.set_reply("GET", "/away", Reply{307, "", {{"Location", other.origin() + "/steal"}}});
  auto away = fetch(*fetcher, Method::Get, url("/away"), {{"X-Session", "s3cr3t"}});
  ASSERT_FALSE(away.has_value());
  ASSERT_NE(away.error().http_client(), nullptr);
  EXPECT_EQ(away.error().http_client()->kind(), HttpClientError::Kind::Redirect);
  // Nothing reached the other server, so the X-Session header was not passed on to it.
  EXPECT_TRUE(other.requests().empty());
}

// How a failure is reported depends on how far the reply got. Before the reply head it is an HTTP
// client error; once the body has begun to be read it is the fixed message about the response
// contents.
TEST_F(NativeFetcherTest, TruncatedBodyAndStalls) {
  Reply cut{200, std::string(5000, 'x')};
  cut.truncate_after = 100;
  server.set_reply("GET", "/cut", cut);
  auto r = fetch(*fetcher, Method::Get, url("/cut"));
  ASSERT_FALSE(r.has_value());
  ASSERT_NE(r.error().message(), nullptr);
  EXPECT_STREQ(r.error().message()->text, "Unexpected error when retrieving response contents");

  auto quick = fetcher_for(ca, 300ms);
  // The server holds back the whole reply for 2 s against a limit of 300 ms, so the time runs out
  // while the request still waits for its status.
  Reply late{200, "late"};
  late.delay = 2s;
  server.set_reply("GET", "/late", late);
  auto timeout = fetch(*quick, Method::Get, url("/late"));
  ASSERT_FALSE(timeout.has_value());
  ASSERT_NE(timeout.error().http_client(), nullptr);
  EXPECT_EQ(timeout.error().http_client()->kind(), HttpClientError::Kind::Request);
  EXPECT_TRUE(timeout.error().http_client()->is_timeout());

  Reply slow_body{200, "body"};
  // Here the head arrives and only the body stalls. The same 300 ms limit ends the exchange, but
  // the caller gets the message form and no timeout flag to ask for.
  slow_body.body_stall = 2s;
  server.set_reply("GET", "/slow-body", slow_body);
  auto body = fetch(*quick, Method::Get, url("/slow-body"));
  ASSERT_FALSE(body.has_value());
  ASSERT_NE(body.error().message(), nullptr);
  EXPECT_STREQ(body.error().message()->text, "Unexpected error when retrieving response contents");
}

// The caller's limit on the reply body: an announced length over it fails
// before any body byte is taken, a chunked body fails as soon as it passes
// it, and a body of exactly the limit arrives whole either way. The bytes
// counted are the ones the transport took, not the ones the server wrote.
TEST_F(NativeFetcherTest, ReplyBodyLimit) {
  constexpr std::size_t kLimit = 1 << 20;
  constexpr std::size_t kPiece = 64 * 1024;  // more than libcurl hands over at once
  struct Case {
    const char* name;
    bool chunked;
    std::size_t size;  // of the body the server sends
    bool ok;
    std::size_t most_taken;  // body bytes the transport may take
  };
  // An announced length can be refused from the head alone, hence 0 bytes taken. A chunked body
  // has no length to judge by, so it is read until it passes the limit: at most 1048576 + 65536 =
  // 1114112 bytes when far over, and 1048577, the whole body, when one byte over.
  const Case cases[] = {
      {"announced, far over", false, 64 * kLimit, false, 0},
      {"announced, one byte over", false, kLimit + 1, false, 0},
      {"announced, exactly at it", false, kLimit, true, kLimit},
      {"chunked, far over", true, 64 * kLimit, false, kLimit + kPiece},
      {"chunked, one byte over", true, kLimit + 1, false, kLimit + 1},
      {"chunked, exactly at it", true, kLimit, true, kLimit},
  };
  for (const auto& c : cases) {
    Reply reply{200, "start"};
    // Padding fills the body up to the wanted size. For one byte over, that is 1048577 - 5 =
    // 1048572 bytes after "start".
    reply.padding = c.size - reply.body.size();
    reply.chunked = c.chunked;
    server.set_reply("GET", "/big", reply);
    HttpRequest request{Method::Get, url("/big"), {}, {}};
    request.max_reply_bytes = kLimit;
    // The counter runs on over the life of the fetcher, so each case measures the difference.
    const std::uint64_t before = fetcher->reply_bytes_received();
    auto r = tev_async::block_on(fetcher->request(std::move(request)));
    const std::uint64_t taken = fetcher->reply_bytes_received() - before;
    // Checked before the outcome, so that a case that fails in the right way but reads too much is
    // still caught.
    EXPECT_LE(taken, c.most_taken) << c.name;
    ASSERT_EQ(r.has_value(), c.ok) << c.name;
    if (c.ok) {
      ASSERT_EQ(r.value().size(), c.size) << c.name;
      EXPECT_EQ(text(Bytes(r.value().begin(), r.value().begin() + 5)), "start");
      continue;
    }
    const HttpClientError* e = r.error().http_client();
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_EQ(e->kind(), HttpClientError::Kind::Body) << c.name;
    EXPECT_TRUE(e->is_reply_too_long()) << c.name;
    EXPECT_EQ(tev_log::to_log_string(*e), "request or response body error: the reply is longer than the request allows");
    if (c.chunked) {
      // The lower bound, 1048576 - 65536 = 983040 bytes, shows that the chunked body was really
      // read up to about the limit and not refused early.
      EXPECT_GT(taken, kLimit - kPiece) << c.name << ": read up to the limit";
    }
  }
  // The connection of a stopped reply is not used again; the next exchange works.
  server.set_reply("GET", "/small", Reply{200, "small"});
  EXPECT_EQ(text(fetch(*fetcher, Method::Get, url("/small")).value()), "small");
}

// Without a limit of its own a request has the fetcher's one bound; an error
// status is reported as such, whatever length it announces.
TEST_F(NativeFetcherTest, DefaultReplyLimitAndErrorStatuses) {
  Reply huge{200, ""};
  // One byte over the default bound is enough. The counter must not move at all, which shows that
  // the refusal came from the announced length.
  huge.padding = tev_sdk_http_fetcher::kMaxReplyBytes + 1;
  server.set_reply("GET", "/huge", huge);
  const std::uint64_t before = fetcher->reply_bytes_received();
  auto r = fetch(*fetcher, Method::Get, url("/huge"));
  ASSERT_FALSE(r.has_value());
  ASSERT_NE(r.error().http_client(), nullptr);
  EXPECT_TRUE(r.error().http_client()->is_reply_too_long());
  EXPECT_EQ(fetcher->reply_bytes_received(), before);

  Reply missing{404, "gone"};
  // The body is 4 + 1048576 bytes against a limit of 10. The status is still what the caller
  // learns, so a strict limit cannot hide a 404 behind a length error.
  missing.padding = 1 << 20;
  server.set_reply("GET", "/missing", missing);
  HttpRequest request{Method::Get, url("/missing"), {}, {}};
  request.max_reply_bytes = 10;
  auto status = tev_async::block_on(fetcher->request(std::move(request)));
  ASSERT_FALSE(status.has_value());
  ASSERT_NE(status.error().status(), nullptr);
  EXPECT_EQ(status.error().status()->code, 404);
}

// Three separate reasons to reject a certificate must give the same error, one that tells the log
// neither host nor path.
TEST(NativeFetcherTls, UntrustedSelfSignedAndWrongNameFailWithTheUrlRedacted) {
  TestCa trusted;
  TestCa stranger("Some Other CA");
  auto fetcher = fetcher_for(trusted);

  TestServer untrusted(stranger);
  KeyAndCert self_signed = tev_test_server::make_self_signed({"localhost"});
  RawTlsListener self(RawTlsListener::Mode::Respond, &self_signed);
  // This certificate comes from the trusted CA, so the chain is good and only the host name check
  // can reject it.
  TestServer wrong_name(trusted, TestServer::Options{{"not-localhost.example"}});
  const std::string urls[] = {untrusted.origin() + "/a", "https://localhost:" + std::to_string(self.port()) + "/b",
                              "https://localhost:" + std::to_string(wrong_name.port()) + "/c"};
  for (const auto& u : urls) {
    auto r = fetch(*fetcher, Method::Get, u);
    ASSERT_FALSE(r.has_value()) << u;
    const HttpClientError* e = r.error().http_client();
    ASSERT_NE(e, nullptr) << u;
    EXPECT_EQ(e->kind(), HttpClientError::Kind::Request);
    // A failed TLS handshake counts as a connect failure, which tells the caller that no request
    // was sent.
    EXPECT_TRUE(e->is_connect()) << e->display();
    const std::string form = tev_log::to_log_string(*e);
    EXPECT_EQ(form, "error sending request for url (<redacted URL>)");
    EXPECT_EQ(form.find("localhost"), std::string::npos);
  }
  EXPECT_TRUE(untrusted.requests().empty());
  EXPECT_TRUE(wrong_name.requests().empty());
}

// Extra roots add to the built-in ones and do not replace them or get lost beside them.
TEST(NativeFetcherTls, InjectedRootWithBuiltinsAndNoSystemStore) {
  TestCa ca;
  TestServer server(ca);
  server.set_reply("GET", "/", Reply{200, "trusted"});
  TransportOptions options;
  options.trust = trusting(ca, /*builtin=*/true);
  auto fetcher = NativeHttpFetcher::create(options).value();
  auto r = fetch(*fetcher, Method::Get, server.origin() + "/");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(text(r.value()), "trusted");
}

TEST(NativeFetcherTls, AnchorsAreMadeOnTheTransportThread) {
  TestCa ca;
  TestServer server(ca);
  server.set_reply("GET", "/", Reply{200, "trusted"});
  // The callback writes these two on the transport thread. They are declared before the fetcher
  // and so outlive it, and the test reads them only after both exchanges have ended, so the plain
  // thread id needs no lock.
  std::atomic<int> builds{0};
  std::thread::id built_on;
  TransportOptions options;
  options.build_trust = [&] {
    ++builds;
    built_on = std::this_thread::get_id();
    return trusting(ca);
  };
  auto fetcher = NativeHttpFetcher::create(options).value();
  // The second request would raise the count to 2 if the anchors were made for each exchange.
  for (int i = 0; i < 2; ++i) {
    auto r = fetch(*fetcher, Method::Get, server.origin() + "/");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(text(r.value()), "trusted");
  }
  EXPECT_EQ(builds.load(), 1);
  EXPECT_NE(built_on, std::this_thread::get_id());
}

// The anchors are made later on the transport thread, so create() cannot report that they failed.
// The error comes out of each exchange instead, as a Builder error whose only cause is
// kTrustFailure.
TEST(NativeFetcherTls, AnchorsThatCannotBeMadeFailEveryExchange) {
  TestCa ca;
  TestServer server(ca);
  TransportOptions options;
  options.build_trust = [] { return std::shared_ptr<const tev_tls::TrustStore>(); };
  auto fetcher = NativeHttpFetcher::create(options);
  ASSERT_TRUE(fetcher.has_value());
  // The second round shows that the failure lasts and that the transport still answers after the
  // first one.
  for (int i = 0; i < 2; ++i) {
    auto r = fetch(*fetcher.value(), Method::Get, server.origin() + "/");
    ASSERT_FALSE(r.has_value());
    ASSERT_NE(r.error().http_client(), nullptr);
    EXPECT_EQ(r.error().http_client()->kind(), HttpClientError::Kind::Builder);
    EXPECT_EQ(r.error().http_client()->causes(), std::vector<std::string>{CurlTransport::kTrustFailure});
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST(NativeFetcherTls, EveryExchangeVerifiesItsPeer) {
  TestCa trusted_ca;
  TestCa other_ca;
  TestServer trusted(trusted_ca);
  TestServer untrusted(other_ca);
  trusted.set_reply("GET", "/", Reply{200, "trusted"});
  untrusted.set_reply("GET", "/", Reply{200, "untrusted"});
  auto fetcher = fetcher_for(trusted_ca);
  // The good and the bad peer take turns, so a verification that passed for one would be caught if
  // it carried over to the next, and a rejection must not spoil the good peer either.
  for (int i = 0; i < 3; ++i) {
    auto good = fetch(*fetcher, Method::Get, trusted.origin() + "/");
    ASSERT_TRUE(good.has_value()) << i;
    EXPECT_EQ(text(good.value()), "trusted");
    auto bad = fetch(*fetcher, Method::Get, untrusted.origin() + "/");
    ASSERT_FALSE(bad.has_value()) << i;
    ASSERT_NE(bad.error().http_client(), nullptr);
    EXPECT_TRUE(bad.error().http_client()->is_connect()) << i;
  }
  EXPECT_TRUE(untrusted.requests().empty());
}

TEST(NativeFetcherTls, OffersOnlyHttp11) {
  TestCa ca;
  KeyAndCert identity = ca.issue_server({"localhost"});
  RawTlsListener listener(RawTlsListener::Mode::Respond, &identity);
  auto fetcher = fetcher_for(ca);
  auto r = fetch(*fetcher, Method::Get, "https://localhost:" + std::to_string(listener.port()) + "/");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(text(r.value()), "ok");
  // One connection gives one recorded offer. The comparison is with the whole list, so an
  // additional "h2" would fail it too.
  ASSERT_EQ(listener.alpn_offers().size(), 1u);
  EXPECT_EQ(listener.alpn_offers()[0], std::vector<std::string>{"http/1.1"});
}

// The peer accepts but does not take part in the handshake. The total timeout therefore has to
// cover connection setup as well, not just the wait for a reply.
TEST(NativeFetcherTls, SilentPeerTimesOut) {
  TestCa ca;
  RawTlsListener silent(RawTlsListener::Mode::Silent, nullptr);
  auto fetcher = fetcher_for(ca, 300ms);
  auto r = fetch(*fetcher, Method::Get, "https://localhost:" + std::to_string(silent.port()) + "/");
  ASSERT_FALSE(r.has_value());
  ASSERT_NE(r.error().http_client(), nullptr);
  EXPECT_TRUE(r.error().http_client()->is_timeout());
}

// Child: trusts the test CA only through SSL_CERT_FILE, the system store.
TEST(NativeFetcherChild, TrustThroughSslCertFile) {
  TEV_CHILD_ONLY();
  TestCa ca;
  const std::string pem = tev_test_server::write_temp_file("ca.pem", ca.cert_pem());
  // Both variables are set before the server and the fetcher exist, so they are in place when the
  // anchors are made. The directory does not exist, which leaves the file as the only source of
  // roots.
  setenv("SSL_CERT_FILE", pem.c_str(), 1);
  setenv("SSL_CERT_DIR", "/nonexistent", 1);
  TestServer server(ca);
  server.set_reply("GET", "/", Reply{200, "via system store"});
  // Default options, unlike in the other tests, so that trust comes from the system store.
  auto fetcher = NativeHttpFetcher::create().value();
  auto r = fetch(*fetcher, Method::Get, server.origin() + "/");
  // The child prints its result instead of asserting it, since the parent judges the output; a
  // failure prints the error, which then shows up in the parent's message.
  std::cout << "RESULT:" << (r.has_value() ? text(r.value()) : tev_log::to_log_string(r.error())) << "\n";
}

// Runs in a child because environment variables belong to the whole process and would leak into
// the other tests.
TEST(NativeFetcherTls, SystemStoreFromSslCertFile) {
  auto child = tev_testing::run_test_in_child("NativeFetcherChild.TrustThroughSslCertFile", {});
  EXPECT_EQ(tev_testing::lines_with_prefix(child.output, "RESULT:"), std::vector<std::string>{"via system store"})
      << child.output;
}

// Child: requests through HTTPS_PROXY, optionally bypassed with NO_PROXY.
TEST(NativeFetcherChild, Proxy) {
  TEV_CHILD_ONLY();
  TestCa ca;
  tev_test_server::ConnectProxy proxy;
  setenv("HTTPS_PROXY", proxy.url().c_str(), 1);
  TestServer server(ca);
  server.set_reply("GET", "/", Reply{200, "hi"});
  // Trusting only the test CA is enough with the proxy too: CONNECT opens a tunnel, and the TLS
  // session inside it is still with the server.
  auto fetcher = fetcher_for(ca);
  auto r = fetch(*fetcher, Method::Get, server.origin() + "/");
  std::cout << "RESULT:" << (r.has_value() ? text(r.value()) : tev_log::to_log_string(r.error())) << "\n";
  std::cout << "TUNNELS:" << proxy.connect_targets().size() << "\n";
}

TEST(NativeFetcherTls, HonoursHttpsProxyAndNoProxy) {
  // Both spellings are cleared, since libcurl reads either one and an inherited entry for
  // localhost would bypass the proxy.
  auto via = tev_testing::run_test_in_child("NativeFetcherChild.Proxy", {{"NO_PROXY", std::nullopt}, {"no_proxy", std::nullopt}});
  EXPECT_EQ(tev_testing::lines_with_prefix(via.output, "RESULT:"), std::vector<std::string>{"hi"}) << via.output;
  EXPECT_EQ(tev_testing::lines_with_prefix(via.output, "TUNNELS:"), std::vector<std::string>{"1"}) << via.output;
  // The reply is the same as before; only the tunnel count of 0 proves that the proxy was left
  // out.
  auto direct = tev_testing::run_test_in_child("NativeFetcherChild.Proxy", {{"NO_PROXY", "localhost"}});
  EXPECT_EQ(tev_testing::lines_with_prefix(direct.output, "RESULT:"), std::vector<std::string>{"hi"}) << direct.output;
  EXPECT_EQ(tev_testing::lines_with_prefix(direct.output, "TUNNELS:"), std::vector<std::string>{"0"}) << direct.output;
}

// Reads at once, GETs and POSTs that only read, share the kept connections.
TEST_F(NativeFetcherTest, ConcurrentRequestsShareConnections) {
  server.set_reply("GET", "/c", Reply{200, "c"});
  server.set_reply("POST", "/c", Reply{200, "c"});
  constexpr int kCount = 50;
  std::vector<std::unique_ptr<tev_async::PollableTask<tev::Result<Bytes, Error>>>> tasks;
  for (int i = 0; i < kCount; ++i) {
    // Even numbers are GETs and odd ones POSTs, each marked as a read, because only reads may take
    // a kept connection.
    HttpRequest read{.method = i % 2 ? Method::Post : Method::Get, .url = url("/c"), .reads_only = true};
    if (read.method == Method::Post) read.body = {'{', '}'};
    tasks.push_back(std::make_unique<tev_async::PollableTask<tev::Result<Bytes, Error>>>(fetcher->request(read)));
  }
  auto parker = std::make_shared<tev_async::ThreadParker>();
  tev_async::Waker waker(parker);
  std::vector<bool> done(kCount, false);
  // The first sweep polls every task once and so starts them together. They share one waker, which
  // does not tell who is ready, so each wake-up polls all unfinished tasks again.
  for (int finished = 0; finished < kCount;) {
    for (int i = 0; i < kCount; ++i)
      if (!done[i] && tasks[i]->poll(waker)) {
        // A finished task must not be polled again, as its result is taken out just below.
        done[i] = true;
        ++finished;
        auto result = tasks[i]->take_result();
        ASSERT_TRUE(result.has_value()) << tev_log::to_log_string(result.error());
        EXPECT_EQ(text(result.value()), "c");
      }
    // Parks only while something is outstanding; after the last result no further wake-up is due
    // and the thread would wait for nothing.
    if (finished < kCount) parker->park();
  }
  // How many connections are opened depends on timing, so the test asks only for fewer than one
  // per request.
  EXPECT_LT(server.connection_count(), static_cast<std::size_t>(kCount));
  EXPECT_LT(fetcher->connections_opened(), static_cast<std::uint64_t>(kCount));
}

TEST_F(NativeFetcherTest, DroppedRequestFinishesWithoutTouchingFreedMemory) {
  Reply slow{200, "late"};
  slow.delay = 200ms;
  server.set_reply("GET", "/slow", slow);
  const std::uint64_t before = fetcher->reply_bytes_received();
  {
    // The inner block ends the task's life while its exchange is still under way. The first poll
    // is what submits the request, and the 200 ms delay makes sure that no reply is there yet.
    tev_async::PollableTask<tev::Result<Bytes, Error>> task(fetcher->request(HttpRequest{Method::Get, url("/slow"), {}, {}}));
    tev_async::Waker nothing;
    EXPECT_FALSE(task.poll(nothing));  // submitted, then dropped here
  }
  // The exchange goes on without its task; its reply is counted when it ends.
  EXPECT_TRUE(tev_testing::eventually([&] { return fetcher->reply_bytes_received() == before + 4; }));
  // Dropping the task neither cancelled the request nor caused another one. The fetch that follows
  // shows that the transport thread survived the orphaned exchange.
  EXPECT_EQ(server.requests().size(), 1u);
  server.set_reply("GET", "/after", Reply{200, "still fine"});
  EXPECT_EQ(text(fetch(*fetcher, Method::Get, url("/after")).value()), "still fine");
}

}  // namespace
}  // namespace tev_sdk_native_fetcher

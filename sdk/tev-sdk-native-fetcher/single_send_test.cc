// A request goes out once: libcurl never sends it a second time on its own,
// requests that may change data take a new connection, reads (as the request
// says, whatever its method) keep theirs. A read whose kept connection died
// before any reply byte says so, for the caller to send it again, signed anew.
// The test server ends a connection with a TCP reset in place of the reply,
// after its handler ran (the request was acted on) or on its own.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/tev-async/block_on.h"
#include "foundation/tev-log/loggable.h"
#include "sdk/tev-sdk-native-fetcher/native_fetcher.h"
#include "testing/test-server/raw_listener.h"
#include "testing/test-server/test_server.h"

namespace tev_sdk_native_fetcher {
namespace {

using tev_sdk_http_fetcher::Error;
using tev_sdk_http_fetcher::HttpClientError;
using tev_sdk_http_fetcher::Method;
using tev_test_server::RawTlsListener;
using tev_test_server::RecordedRequest;
using tev_test_server::Reply;
using tev_test_server::TestCa;
using tev_test_server::TestServer;

std::shared_ptr<NativeHttpFetcher> fetcher_for(const TestCa& ca) {
  tev_tls::TrustOptions trust;
  trust.system_store = false;
  trust.builtin_roots = false;
  trust.extra_roots_der = {ca.cert_der()};
  TransportOptions options;
  options.trust = tev_tls::TrustStore::build(trust);
  return NativeHttpFetcher::create(options).value();
}

Reply reset_after_handler() {
  Reply reply{200, "never sent"};
  reply.hangup = tev_test_server::Hangup::Reset;
  return reply;
}

class SingleSend : public ::testing::Test {
 protected:
  SingleSend() { server.set_reply("GET", "/warm", Reply{200, "warm"}); }

  // A request that may change data.
  tev::Result<Bytes, Error> fetch(Method method, const std::string& path, std::string body = {},
                                  bool reads_only = false) {
    HttpRequest r{method, server.origin() + path, {}, Bytes(body.begin(), body.end())};
    r.reads_only = reads_only;
    return tev_async::block_on(fetcher->request(std::move(r)));
  }
  // A request that only reads.
  tev::Result<Bytes, Error> read(Method method, const std::string& path, std::string body = {}) {
    return fetch(method, path, std::move(body), /*reads_only=*/true);
  }
  // The requests the server received for this path.
  std::vector<RecordedRequest> received(const std::string& path) const {
    std::vector<RecordedRequest> out;
    for (const RecordedRequest& r : server.requests())
      if (r.path == path) out.push_back(r);
    return out;
  }
  // Opens a kept-alive connection; its client port.
  int warm() {
    EXPECT_TRUE(read(Method::Get, "/warm").has_value());
    return received("/warm").back().remote_port;
  }

  TestCa ca;
  TestServer server{ca};
  std::shared_ptr<NativeHttpFetcher> fetcher = fetcher_for(ca);
};

void expect_transfer_failure(const tev::Result<Bytes, Error>& r, bool kept_connection_closed = false) {
  ASSERT_FALSE(r.has_value());
  const HttpClientError* e = r.error().http_client();
  ASSERT_NE(e, nullptr) << tev_log::to_log_string(r.error());
  EXPECT_EQ(e->kind(), HttpClientError::Kind::Request);
  EXPECT_FALSE(e->is_connect());
  EXPECT_EQ(e->is_kept_connection_closed(), kept_connection_closed);
  EXPECT_EQ(tev_log::to_log_string(*e), "error sending request for url (<redacted URL>)");
}

// A read on a kept-alive connection that the server resets after acting: one
// request at the server (libcurl would send it again on a new connection), a
// transfer failure at the caller that names the kept connection. The same
// read on a new connection is a plain transfer failure. A POST that only
// reads is a read like a GET.
TEST_F(SingleSend, ReadWhoseKeptConnectionDiesIsNotSentAgain) {
  const struct {
    Method method;
    const char* name;
    std::string body;
  } reads[] = {{Method::Get, "GET", ""}, {Method::Post, "POST", R"({"itemUuids":["a"]})"}};
  for (const auto& r : reads) {
    const std::string acted = std::string("/acted/") + r.name;
    server.set_reply(r.name, acted, reset_after_handler());
    const int kept = warm();
    expect_transfer_failure(read(r.method, acted, r.body), /*kept_connection_closed=*/true);
    const auto sent = received(acted);
    ASSERT_EQ(sent.size(), 1u) << r.name;
    EXPECT_EQ(sent[0].remote_port, kept) << r.name;  // the read reused the connection
    EXPECT_EQ(sent[0].body, r.body) << r.name;
    // The fetcher goes on: the next read opens a connection of its own.
    EXPECT_TRUE(read(Method::Get, "/warm").has_value()) << r.name;

    HttpRequest fresh{r.method, server.origin() + acted, {}, Bytes(r.body.begin(), r.body.end()),
                      /*fresh_connection=*/true};
    fresh.reads_only = true;
    expect_transfer_failure(tev_async::block_on(fetcher->request(std::move(fresh))));
    ASSERT_EQ(received(acted).size(), 2u) << r.name;
    EXPECT_NE(received(acted)[1].remote_port, received("/warm").back().remote_port) << r.name;
  }
}

// Every request that may change data goes out once, on a connection of its
// own, whether the server acted or not, whatever its method (a GET not marked
// a read included); a successful write leaves its connection for the reads
// that follow.
TEST_F(SingleSend, WritesTakeANewConnectionAndGoOutOnce) {
  const struct {
    Method method;
    const char* name;
  } writes[] = {{Method::Post, "POST"}, {Method::Put, "PUT"}, {Method::Patch, "PATCH"}, {Method::Delete, "DELETE"},
                {Method::Get, "GET"}};
  for (const auto& w : writes) {
    const std::string acted = std::string("/acted/") + w.name, done = std::string("/done/") + w.name;
    server.set_reply(w.name, acted, reset_after_handler());
    server.set_reply(w.name, done, Reply{200, "stored"});
    const int kept = warm();
    const std::string body = w.method == Method::Get ? "" : "{\"change\":1}";  // a GET sends no body
    expect_transfer_failure(fetch(w.method, acted, body));
    const auto sent = received(acted);
    ASSERT_EQ(sent.size(), 1u) << w.name;
    EXPECT_NE(sent[0].remote_port, kept) << w.name;
    EXPECT_EQ(sent[0].body, body) << w.name;

    const int before = warm();
    const auto stored = fetch(w.method, done, body);
    ASSERT_TRUE(stored.has_value()) << w.name;
    const int write_port = received(done).back().remote_port;
    EXPECT_NE(write_port, before) << w.name;
    // The read after it finds a kept connection (the write's or the one before).
    const int after = warm();
    EXPECT_TRUE(after == write_port || after == before) << w.name;
  }
}

// Reads of either method, one after the other, keep one connection.
TEST_F(SingleSend, ReadsKeepReusingOneConnection) {
  server.set_reply("GET", "/read", Reply{200, "r"});
  server.set_reply("POST", "/read", Reply{200, "r"});
  for (int i = 0; i < 20; ++i) {
    const auto r = i % 2 ? read(Method::Post, "/read", R"({"itemUuids":["a"]})") : read(Method::Get, "/read");
    ASSERT_TRUE(r.has_value()) << i;
  }
  std::set<int> ports;
  for (const RecordedRequest& r : received("/read")) ports.insert(r.remote_port);
  EXPECT_EQ(ports.size(), 1u);
  EXPECT_EQ(server.connection_count(), 1u);
  EXPECT_EQ(fetcher->connections_opened(), 1u);
}

// A 204 reply has no body, also when one was scripted: the connection stays
// usable for the next request.
TEST_F(SingleSend, NoContentReplyLeavesTheKeptConnectionUsable) {
  server.set_reply("GET", "/empty", Reply{204, "a body a 204 cannot have"});
  for (int i = 0; i < 3; ++i) {
    const auto r = read(Method::Get, "/empty");
    ASSERT_TRUE(r.has_value()) << i;
    EXPECT_TRUE(r.value().empty());
    const auto next = read(Method::Get, "/warm");
    ASSERT_TRUE(next.has_value()) << i << ": " << tev_log::to_log_string(next.error());
    EXPECT_EQ(next.value(), Bytes({'w', 'a', 'r', 'm'}));
  }
  EXPECT_EQ(server.connection_count(), 1u);
}

// A reply that is not HTTP comes after the request went out: a transfer
// failure, not a request the client could not build.
TEST(SingleSendPeer, ReplyThatIsNotHttpIsATransferFailure) {
  TestCa ca;
  const auto identity = ca.issue_server({"localhost"});
  RawTlsListener peer(RawTlsListener::Mode::NotHttp, &identity);
  auto fetcher = fetcher_for(ca);
  for (const Method method : {Method::Get, Method::Post}) {
    HttpRequest r{method, "https://localhost:" + std::to_string(peer.port()) + "/", {}, {'{', '}'}};
    const auto result = tev_async::block_on(fetcher->request(std::move(r)));
    expect_transfer_failure(result);
  }
  EXPECT_EQ(peer.accepted(), 2);
}

}  // namespace
}  // namespace tev_sdk_native_fetcher

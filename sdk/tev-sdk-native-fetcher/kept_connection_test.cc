// Kept-alive connections that the server closed while they were idle: the
// transport sees the close (data pending on an idle connection) or the age of
// the connection, and drops it before a read would be sent on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "foundation/tev-async/waker.h"
#include "foundation/tev-log/loggable.h"
#include "sdk/tev-sdk-native-fetcher/native_fetcher.h"
#include "testing/test-server/test_server.h"

namespace tev_sdk_native_fetcher {
namespace {

using tev_sdk_http_fetcher::Error;
using tev_sdk_http_fetcher::HttpClientError;
using tev_sdk_http_fetcher::Method;
using tev_test_server::RecordedRequest;
using tev_test_server::Reply;
using tev_test_server::TestCa;
using tev_test_server::TestServer;

std::shared_ptr<NativeHttpFetcher> fetcher_for(const TestCa& ca, TransportOptions options = {}) {
  tev_tls::TrustOptions trust;
  trust.system_store = false;
  trust.builtin_roots = false;
  trust.extra_roots_der = {ca.cert_der()};
  options.trust = tev_tls::TrustStore::build(trust);
  return NativeHttpFetcher::create(options).value();
}

TestServer::Options closing_after(std::chrono::seconds idle) {
  TestServer::Options options;
  options.idle_timeout = idle;
  return options;
}

class KeptConnection : public ::testing::Test {
 protected:
  explicit KeptConnection(TestServer::Options options = closing_after(std::chrono::seconds(1)),
                          TransportOptions transport = {})
      : server(ca, options), fetcher(fetcher_for(ca, transport)) {
    server.set_reply("GET", "/read", Reply{200, "r"});
  }

  tev::Result<Bytes, Error> read(bool fresh_connection = false) {
    return tev_async::block_on(
        fetcher->request(HttpRequest{.method = Method::Get,
                                     .url = server.origin() + "/read",
                                     .fresh_connection = fresh_connection,
                                     .reads_only = true}));
  }
  // `count` reads of `path` at once, each result's success.
  std::vector<bool> reads_at_once(const std::string& path, int count) {
    using Pollable = tev_async::PollableTask<tev::Result<Bytes, Error>>;
    std::vector<std::unique_ptr<Pollable>> tasks;
    for (int i = 0; i < count; ++i)
      tasks.push_back(std::make_unique<Pollable>(
          fetcher->request(HttpRequest{.method = Method::Get, .url = server.origin() + path, .reads_only = true})));
    auto parker = std::make_shared<tev_async::ThreadParker>();
    tev_async::Waker waker(parker);
    std::vector<bool> ok(count, false), done(count, false);
    for (int finished = 0; finished < count;) {
      for (int i = 0; i < count; ++i)
        if (!done[i] && tasks[i]->poll(waker)) {
          done[i] = true;
          ++finished;
          auto result = tasks[i]->take_result();
          ok[i] = result.has_value();
          EXPECT_TRUE(ok[i]) << tev_log::to_log_string(result.error());
        }
      if (finished < count) parker->park();
    }
    return ok;
  }
  std::vector<int> ports() const {
    std::vector<int> out;
    for (const RecordedRequest& r : server.requests()) out.push_back(r.remote_port);
    return out;
  }

  TestCa ca;
  TestServer server;
  std::shared_ptr<NativeHttpFetcher> fetcher;
};

// Reads within the server's idle timeout keep one connection.
TEST_F(KeptConnection, ReadsSoonAfterEachOtherShareOneConnection) {
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(read().has_value()) << i;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(server.connection_count(), 1u);
  EXPECT_EQ(fetcher->connections_opened(), 1u);
}

TEST_F(KeptConnection, ReadAfterTheServerClosedTheIdleConnectionTakesANewOne) {
  ASSERT_TRUE(read().has_value());
  std::this_thread::sleep_for(std::chrono::milliseconds(2600));  // the server closed it meanwhile
  const auto second = read();
  ASSERT_TRUE(second.has_value()) << tev_log::to_log_string(second.error());
  const auto seen = ports();
  ASSERT_EQ(seen.size(), 2u);  // each read reached the server once
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_EQ(fetcher->connections_opened(), 2u);
}

// Four connections kept, all closed by the server: four reads at once each
// find a connection that works, and each reaches the server once.
TEST_F(KeptConnection, ReadsAtOnceAfterEveryKeptConnectionClosed) {
  // Four connections, opened one after the other, all kept.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(read(/*fresh_connection=*/true).has_value()) << i;
  ASSERT_EQ(fetcher->connections_opened(), 4u);
  std::this_thread::sleep_for(std::chrono::milliseconds(2600));
  server.clear_log();
  const auto ok = reads_at_once("/read", 4);
  EXPECT_EQ(std::count(ok.begin(), ok.end(), true), 4);
  EXPECT_EQ(server.requests().size(), 4u);
}

TEST_F(KeptConnection, ReadAskingForAFreshConnectionTakesANewOne) {
  ASSERT_TRUE(read().has_value());
  ASSERT_TRUE(read(/*fresh_connection=*/true).has_value());
  ASSERT_TRUE(read().has_value());  // and the connections stay kept
  const auto seen = ports();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_TRUE(seen[2] == seen[0] || seen[2] == seen[1]);
  EXPECT_EQ(fetcher->connections_opened(), 2u);
}

// A kept connection that the server ended soon after its reply (a plain
// close, or a close_notify) is dropped at the next read, once: that read
// opens a new connection and the reads after it keep that one.
TEST_F(KeptConnection, ConnectionClosedSoonAfterItsReplyIsDroppedOnce) {
  for (const tev_test_server::Hangup how : {tev_test_server::Hangup::Close, tev_test_server::Hangup::CloseNotify}) {
    SCOPED_TRACE(static_cast<int>(how));
    server.set_reply("GET", "/then-idle",
                     Reply{.status = 200, .body = "r", .hangup_when_idle = how, .idle_for = std::chrono::milliseconds(50)});
    const std::uint64_t opened = fetcher->connections_opened();
    ASSERT_TRUE(tev_async::block_on(fetcher->request(
                    HttpRequest{.method = Method::Get, .url = server.origin() + "/then-idle", .reads_only = true}))
                    .has_value());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the server ended it meanwhile
    server.clear_log();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(read().has_value()) << i;
    const auto seen = ports();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(std::set<int>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_LE(fetcher->connections_opened() - opened, 2u);
  }
}

// The age limit: a connection idle for longer than `max_idle` is not reused,
// though the server would still have taken requests on it.
class AgedKeptConnection : public KeptConnection {
 protected:
  AgedKeptConnection() : KeptConnection(closing_after(std::chrono::seconds(30)), max_idle(1)) {}
  static TransportOptions max_idle(int seconds) {
    TransportOptions options;
    options.max_idle = std::chrono::seconds(seconds);
    return options;
  }
};

TEST_F(AgedKeptConnection, ConnectionIdleLongerThanTheLimitIsNotReused) {
  ASSERT_TRUE(read().has_value());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(read().has_value());
  std::this_thread::sleep_for(std::chrono::milliseconds(2600));
  ASSERT_TRUE(read().has_value());
  const auto seen = ports();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_NE(seen[1], seen[2]);
  EXPECT_EQ(fetcher->connections_opened(), 2u);
}

}  // namespace
}  // namespace tev_sdk_native_fetcher

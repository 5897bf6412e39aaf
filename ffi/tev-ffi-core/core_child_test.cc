// The process-wide core, in fresh processes: when it is made, what a failure
// to make it does, and where client ids start.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "ffi/tev-ffi-core/sdk_core.h"
#include "ffi/tev-ffi-core/tev_ffi.h"
#include "ffi/tev-ffi-core/testing/c_host.h"
#include "ffi/tev-ffi-core/testing/test_operations.h"
#include "foundation/tev-async/block_on.h"
#include "sdk/tev-sdk-native-fetcher/native_fetcher.h"
#include "testing/test-server/test_server.h"
#include "testing/tev-testing/subprocess.h"

namespace tev_ffi_core {
namespace {

using testing::envelope;

// Counts per process, so it starts at 0 in each child.
std::atomic<int> g_fetchers_made{0};

// A fetcher for cores whose tests send nothing.
class NoTrafficFetcher final : public HttpFetcher {
 public:
  tev_async::Task<tev::Result<tev_sdk_http_fetcher::Bytes, tev_sdk_http_fetcher::Error>> request(
      tev_sdk_http_fetcher::HttpRequest) override {
    co_return tev::Err(tev_sdk_http_fetcher::Error(tev_sdk_http_fetcher::Error::Message{"no traffic in this test"}));
  }
};

// Has to run before anything makes the core, because the factory can no longer be set after that.
void count_fetchers() {
  ASSERT_TRUE(set_http_fetcher_factory_for_testing(
      []() -> tev::Result<std::shared_ptr<HttpFetcher>, std::string> {
        ++g_fetchers_made;
        return std::shared_ptr<HttpFetcher>(std::make_shared<NoTrafficFetcher>());
      }));
}

// The core is made once per process and stays, so each case runs in a child of its own and the
// parent judges it by exit code and output.
void expect_child_passes(const std::string& test) {
  tev_testing::ChildResult child = tev_testing::run_test_in_child(test, {});
  EXPECT_EQ(child.exit_code, 0) << child.output;
  // A name that matches no test can also exit with 0, so the output must show that one test really
  // ran and passed.
  EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
}

TEST(SdkCoreChild, FetcherFailurePoisonsTheCore) {
  TEV_CHILD_ONLY();
  testing::install_test_operations();
  ASSERT_TRUE(set_http_fetcher_factory_for_testing(
      []() -> tev::Result<std::shared_ptr<HttpFetcher>, std::string> {
        return tev::Err(std::string("Failed to build the multi-threaded runtime: no threads"));
      }));
  // An unreadable argument fails before the core is needed.
  EXPECT_EQ(testing::release_client("x").code, TEV_CALL_ERROR);

  // "0" is a readable id, so this call gets as far as making the core and reports the factory's
  // own message.
  testing::Outcome first = testing::release_client("0");
  EXPECT_EQ(first.code, TEV_CALL_UNEXPECTED_ERROR);
  EXPECT_EQ(first.text, "Failed to build the multi-threaded runtime: no threads");

  // Later calls get this fixed text and not the factory's message: the failed attempt is
  // remembered and not tried again.
  const std::string poisoned = "Lazy instance has previously been poisoned";
  const std::string echo = envelope("TestEcho", R"({"text":"x"})");
  // Covers all four entry points, as each of them asks for the core by itself once its argument
  // has been read.
  for (testing::Outcome later : {testing::release_client("0"), testing::invoke_sync(echo),
                                 testing::invoke_async(echo), testing::init_client(testing::client_config("n"))}) {
    EXPECT_EQ(later.code, TEV_CALL_UNEXPECTED_ERROR);
    EXPECT_EQ(later.text, poisoned);
  }
  // Too late to change the factory.
  EXPECT_FALSE(set_http_fetcher_factory_for_testing(nullptr));
}

TEST(SdkCoreTest, FetcherFailurePoisonsTheCore) { expect_child_passes("SdkCoreChild.FetcherFailurePoisonsTheCore"); }

TEST(SdkCoreChild, ReleaseAsTheFirstCallMakesTheCore) {
  TEV_CHILD_ONLY();
  count_fetchers();
  // Unreadable arguments never make the core.
  EXPECT_EQ(testing::release_client("\"7\"").code, TEV_CALL_ERROR);
  EXPECT_EQ(testing::invoke_sync("{}").code, TEV_CALL_ERROR);
  EXPECT_EQ(g_fetchers_made.load(), 0);

  // The argument is read as JSON, which allows white space around the number, so this is id 7. The
  // error below comes from the lookup and not from the parser.
  testing::Outcome out = testing::release_client(" 7\n");
  EXPECT_EQ(out.code, TEV_CALL_ERROR);
  EXPECT_EQ(out.text,
            "{\"name\":\"Internal\",\"message\":\"an internal error occurred, please contact Tevora at "
            "support@tevora.com or https://developer.tevora.com/community: internal error: Could not drop SDK "
            "client. Invalid client ID\"}");
  // The core was made for the lookup even though the release then failed.
  EXPECT_EQ(g_fetchers_made.load(), 1);
  (void)testing::release_client("7");
  EXPECT_EQ(g_fetchers_made.load(), 1);
}

TEST(SdkCoreTest, ReleaseAsTheFirstCallMakesTheCore) {
  expect_child_passes("SdkCoreChild.ReleaseAsTheFirstCallMakesTheCore");
}

TEST(SdkCoreChild, ClientIdsCountFromZeroAndAreNeverReused) {
  TEV_CHILD_ONLY();
  count_fetchers();
  testing::install_test_operations();
  // An operation that needs no client works where no client was ever made.
  EXPECT_EQ(testing::invoke_async(envelope("TestEcho", R"({"text":"first"})")).text, "first");
  EXPECT_EQ(testing::init_client(testing::client_config("a")).text, "0");
  EXPECT_EQ(testing::init_client(testing::client_config("b")).text, "1");
  EXPECT_EQ(testing::release_client("1").code, TEV_CALL_SUCCESS);
  // A failed init still uses up an id, here 2, and the released 1 is not handed out again. That is
  // why the next client gets 3.
  EXPECT_EQ(testing::init_client(testing::client_config("c", true)).code, TEV_CALL_ERROR);
  EXPECT_EQ(testing::init_client(testing::client_config("d")).text, "3");
  EXPECT_EQ(g_fetchers_made.load(), 1);
}

TEST(SdkCoreTest, ClientIdsCountFromZeroAndAreNeverReused) {
  expect_child_passes("SdkCoreChild.ClientIdsCountFromZeroAndAreNeverReused");
}

TEST(SdkCoreChild, ConcurrentFirstCallersShareOneCore) {
  TEV_CHILD_ONLY();
  count_fetchers();
  std::vector<std::thread> threads;
  // No client has id 99, so each release fails. The result is ignored because only the making of
  // the core matters here.
  for (int t = 0; t < 16; ++t) threads.emplace_back([] { (void)testing::release_client("99"); });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(g_fetchers_made.load(), 1);
}

TEST(SdkCoreTest, ConcurrentFirstCallersShareOneCore) {
  expect_child_passes("SdkCoreChild.ConcurrentFirstCallersShareOneCore");
}

TEST(SdkCoreChild, FirstCallWithoutNetworkDoesNotWaitForTrustAnchors) {
  TEV_CHILD_ONLY();
  tev_test_server::TestCa ca;
  tev_test_server::TestServer server(ca);
  server.set_reply("GET", "/hello", tev_test_server::Reply{200, "hi"});
  // The anchors are held back until the password has been answered.
  auto release = std::make_shared<std::promise<void>>();
  // A shared future can be copied into both nested lambdas and waited on more than once.
  std::shared_future<void> released = release->get_future().share();
  struct ReleaseAtEnd {  // a failed check must not leave the transport thread waiting
    std::shared_ptr<std::promise<void>> promise;
    bool done = false;
    void now() {
      // Setting a promise twice throws. The flag lets the test release early and the destructor
      // call this again.
      if (!done) promise->set_value();
      done = true;
    }
    ~ReleaseAtEnd() { now(); }
  } release_at_end{release};
  // Held by shared pointer, so the copies captured by the lambdas write to the same objects the
  // test reads.
  auto builds = std::make_shared<std::atomic<int>>(0);
  auto built_on = std::make_shared<std::thread::id>();
  ASSERT_TRUE(set_http_fetcher_factory_for_testing(
      [&ca, released, builds, built_on]() -> tev::Result<std::shared_ptr<HttpFetcher>, std::string> {
        tev_sdk_native_fetcher::TransportOptions options;
        options.build_trust = [&ca, released, builds, built_on] {
          // Blocks until the test lets go. Were this reached while the fetcher is created or the
          // password is made, the first call below would never return.
          released.wait();
          *built_on = std::this_thread::get_id();
          ++*builds;
          tev_tls::TrustOptions trust;
          // With the system and built-in roots off, the test server can only be trusted through
          // the CA added here.
          trust.system_store = false;
          trust.builtin_roots = false;
          trust.extra_roots_der = {ca.cert_der()};
          return tev_tls::TrustStore::build(trust);
        };
        auto fetcher = tev_sdk_native_fetcher::NativeHttpFetcher::create(options);
        if (!fetcher.has_value()) return tev::Err(std::move(fetcher).error());
        return std::shared_ptr<HttpFetcher>(std::move(fetcher).value());
      }));

  // Returning at all while the anchors are held back is the proof. The build count rises only
  // after the wait, so it confirms just that no build has finished.
  testing::Outcome password =
      testing::invoke_sync(envelope("GeneratePassword", R"({"recipe":{"type":"Pin","parameters":{"length":6}}})"));
  EXPECT_EQ(password.code, TEV_CALL_SUCCESS) << password.text;
  // The digits are random, so only the length is compared.
  EXPECT_EQ(password.text.size(), std::string(R"({"password":"123456"})").size()) << password.text;
  EXPECT_EQ(builds->load(), 0);

  // The first exchange waits for the anchors, made once, on another thread.
  auto core = sdk_core();
  ASSERT_TRUE(core.has_value());
  // The core outlives the server: its connections must not be kept.
  const tev_sdk_http_fetcher::Headers kClose = {{"Connection", "close"}};
  // Runs on its own thread, because the request blocks until this one releases the anchors.
  auto exchange = std::async(std::launch::async, [&] {
    return tev_async::block_on(core.value()->http_fetcher()->request(
        tev_sdk_http_fetcher::HttpRequest{tev_sdk_http_fetcher::Method::Get, server.origin() + "/hello", kClose, {}}));
  });
  // Still waiting after 200 ms means the request really depends on the anchors. A request that
  // failed early or skipped them would be ready by now.
  EXPECT_EQ(exchange.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  // Must come before get(), which would otherwise wait for a request that cannot finish.
  release_at_end.now();
  auto reply = exchange.get();
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(std::string(reply.value().begin(), reply.value().end()), "hi");
  EXPECT_EQ(builds->load(), 1);
  EXPECT_NE(*built_on, std::this_thread::get_id());
  // A second exchange on a fresh connection still finds the anchors made by the first, so the
  // count stays at 1.
  auto again = tev_async::block_on(core.value()->http_fetcher()->request(
      tev_sdk_http_fetcher::HttpRequest{tev_sdk_http_fetcher::Method::Get, server.origin() + "/hello", kClose, {}}));
  EXPECT_TRUE(again.has_value());
  EXPECT_EQ(builds->load(), 1);
}

TEST(SdkCoreTest, FirstCallWithoutNetworkDoesNotWaitForTrustAnchors) {
  expect_child_passes("SdkCoreChild.FirstCallWithoutNetworkDoesNotWaitForTrustAnchors");
}

}  // namespace
}  // namespace tev_ffi_core

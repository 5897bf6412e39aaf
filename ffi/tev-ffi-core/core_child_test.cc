// The process-wide core, in fresh processes: when it is made, what a failure
// to make it does, and where client ids start.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ffi/tev-ffi-core/sdk_core.h"
#include "ffi/tev-ffi-core/tev_ffi.h"
#include "ffi/tev-ffi-core/testing/c_host.h"
#include "ffi/tev-ffi-core/testing/test_operations.h"
#include "testing/tev-testing/subprocess.h"

namespace tev_ffi_core {
namespace {

using testing::envelope;

std::atomic<int> g_fetchers_made{0};

// A fetcher for cores whose tests send nothing.
class NoTrafficFetcher final : public HttpFetcher {
 public:
  tev_async::Task<tev::Result<tev_sdk_http_fetcher::Bytes, tev_sdk_http_fetcher::Error>> request(
      tev_sdk_http_fetcher::HttpRequest) override {
    co_return tev::Err(tev_sdk_http_fetcher::Error(tev_sdk_http_fetcher::Error::Message{"no traffic in this test"}));
  }
};

void count_fetchers() {
  ASSERT_TRUE(set_http_fetcher_factory_for_testing(
      []() -> tev::Result<std::shared_ptr<HttpFetcher>, std::string> {
        ++g_fetchers_made;
        return std::shared_ptr<HttpFetcher>(std::make_shared<NoTrafficFetcher>());
      }));
}

void expect_child_passes(const std::string& test) {
  tev_testing::ChildResult child = tev_testing::run_test_in_child(test, {});
  EXPECT_EQ(child.exit_code, 0) << child.output;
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

  testing::Outcome first = testing::release_client("0");
  EXPECT_EQ(first.code, TEV_CALL_UNEXPECTED_ERROR);
  EXPECT_EQ(first.text, "Failed to build the multi-threaded runtime: no threads");

  const std::string poisoned = "Lazy instance has previously been poisoned";
  const std::string echo = envelope("TestEcho", R"({"text":"x"})");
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

  testing::Outcome out = testing::release_client(" 7\n");
  EXPECT_EQ(out.code, TEV_CALL_ERROR);
  EXPECT_EQ(out.text,
            "{\"name\":\"Internal\",\"message\":\"an internal error occurred, please contact Tevora at "
            "support@tevora.com or https://developer.tevora.com/community: internal error: Could not drop SDK "
            "client. Invalid client ID\"}");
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
  for (int t = 0; t < 16; ++t) threads.emplace_back([] { (void)testing::release_client("99"); });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(g_fetchers_made.load(), 1);
}

TEST(SdkCoreTest, ConcurrentFirstCallersShareOneCore) {
  expect_child_passes("SdkCoreChild.ConcurrentFirstCallersShareOneCore");
}

}  // namespace
}  // namespace tev_ffi_core

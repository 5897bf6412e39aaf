// The ThreadSanitizer suppressions that every test of the tsan build runs with
// (.ci/tsan-suppressions) hide nothing of the project's own: a race planted in
// a test-server handler, below the HTTP library's dispatch, is still reported.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "testing/test-server/https_client.h"
#include "testing/test-server/test_server.h"
#include "testing/tev-testing/eventually.h"
#include "testing/tev-testing/subprocess.h"

namespace tev_test_server {
namespace {

using testing::HasSubstr;

#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kThreadSanitizer = true;
#else
constexpr bool kThreadSanitizer = false;
#endif
#else
constexpr bool kThreadSanitizer = false;
#endif

// Written by a handler on a server thread and read by the test thread, with
// nothing that orders the two. Each access has its own function, so that the
// report names both.
int planted = 0;
[[gnu::noinline]] void plant_write() { planted = 1; }
[[gnu::noinline]] int plant_read() { return planted; }

// Waits until `flag` is set. Relaxed loads and sleeps are no synchronisation to
// ThreadSanitizer.
bool wait_for(const std::atomic<bool>& flag) {
  return tev_testing::eventually([&] { return flag.load(std::memory_order_relaxed); });
}

// The handler writes the value, then holds its reply until the test thread has
// read it.
TEST(PlantedRaceChild, HandlerWritesWhileTheTestReads) {
  TEV_CHILD_ONLY();
  TestCa ca;
  TestServer server(ca);
  std::atomic<bool> written{false}, read{false};
  server.set_handler("GET", "/planted", [&](const RecordedRequest&) {
    plant_write();
    written.store(true, std::memory_order_relaxed);
    wait_for(read);
    return Reply{200, "planted"};
  });
  int status = 0;
  std::thread client([&] {
    if (auto res = https_client(ca, server.port())->Get("/planted")) status = res->status;
  });
  const bool written_first = wait_for(written);
  if (written_first) std::printf("planted: read %d\n", plant_read());
  read.store(true, std::memory_order_relaxed);
  client.join();
  EXPECT_TRUE(written_first);
  EXPECT_EQ(status, 200);
}

TEST(PlantedRaceTest, RaceInAHandlerIsReportedUnderTheSuppressions) {
  if (!kThreadSanitizer) GTEST_SKIP() << "a race is reported in the tsan build only";
  // The environment the tsan build gives every test.
  const char* options = std::getenv("TSAN_OPTIONS");
  ASSERT_NE(options, nullptr) << "run through ctest: the tests' environment names the suppressions";
  ASSERT_THAT(options, HasSubstr("suppressions=" TEV_SOURCE_DIR "/.ci/tsan-suppressions"));

  // The child's reports go to its standard output, which the parent reads.
  const auto child = tev_testing::run_test_in_child("PlantedRaceChild.HandlerWritesWhileTheTestReads",
                                                    {{"TSAN_OPTIONS", std::string(options) + ":log_path=stdout"}});
  EXPECT_NE(child.exit_code, 0);  // a report fails the program
  EXPECT_THAT(child.output, HasSubstr("planted: read"));
  EXPECT_THAT(child.output, HasSubstr("WARNING: ThreadSanitizer: data race"));
  EXPECT_THAT(child.output, HasSubstr("plant_write"));
  EXPECT_THAT(child.output, HasSubstr("plant_read"));
  EXPECT_THAT(child.output, HasSubstr("TestServer::Impl::handle"));  // below the library's dispatch
  // Every report is the planted one.
  for (const std::string& summary : tev_testing::lines_with_prefix(child.output, "SUMMARY: ThreadSanitizer: "))
    EXPECT_THAT(summary, HasSubstr("plant_")) << child.output;
}

}  // namespace
}  // namespace tev_test_server

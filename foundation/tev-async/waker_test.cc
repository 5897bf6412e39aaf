#include "foundation/tev-async/waker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tev_async {
namespace {

using namespace std::chrono_literals;

TEST(ThreadParkerTest, WakeBeforeParkIsKeptAndSeveralCountAsOne) {
  ThreadParker parker;
  parker.wake();
  parker.wake();
  parker.park();  // returns at once: the wakes came first
  // The two wakes were one: a second park waits for a new wake.
  std::atomic<bool> woken{false};
  std::thread waker([&] {
    std::this_thread::sleep_for(20ms);
    woken = true;
    parker.wake();
  });
  parker.park();
  EXPECT_TRUE(woken.load());
  waker.join();
}

// Wakes that come while the parked thread spins and long after it went to
// sleep both end the park; no wake is lost between the two.
TEST(ThreadParkerTest, WakesReachASpinningAndASleepingThread) {
  for (const auto delay : {0us, 50us, 1000us, 20000us}) {
    ThreadParker parker;
    std::atomic<bool> woken{false};
    std::thread waker([&] {
      std::this_thread::sleep_for(delay);
      woken = true;
      parker.wake();
    });
    parker.park();
    EXPECT_TRUE(woken.load()) << delay.count();
    waker.join();
  }
}

TEST(ThreadParkerTest, PingPongBetweenTwoThreadsLosesNoWake) {
  ThreadParker to_worker, to_main;
  constexpr int kRounds = 3000;
  int seen = 0;
  std::thread worker([&] {
    for (int i = 0; i < kRounds; ++i) {
      to_worker.park();
      ++seen;
      // Every few rounds the main thread must sleep, not only spin.
      if (i % 500 == 0) std::this_thread::sleep_for(2ms);
      to_main.wake();
    }
  });
  for (int i = 0; i < kRounds; ++i) {
    to_worker.wake();
    to_main.park();
    ASSERT_EQ(seen, i + 1);
  }
  worker.join();
}

}  // namespace
}  // namespace tev_async

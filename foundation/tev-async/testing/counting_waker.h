// Test-only waker that counts its wakes, for tests that poll tasks by hand.
#ifndef TEV_FOUNDATION_TEV_ASYNC_TESTING_COUNTING_WAKER_H_
#define TEV_FOUNDATION_TEV_ASYNC_TESTING_COUNTING_WAKER_H_

#include <atomic>
#include <memory>

#include "foundation/tev-async/waker.h"

namespace tev_async::testing {

class WakeCounter final : public WakeTarget {
 public:
  void wake() noexcept override { wakes_.fetch_add(1); }
  int wakes() const noexcept { return wakes_.load(); }

 private:
  std::atomic<int> wakes_{0};
};

struct CountingWaker {
  std::shared_ptr<WakeCounter> counter = std::make_shared<WakeCounter>();
  Waker waker{counter};
  int wakes() const { return counter->wakes(); }
};

}  // namespace tev_async::testing

#endif  // TEV_FOUNDATION_TEV_ASYNC_TESTING_COUNTING_WAKER_H_

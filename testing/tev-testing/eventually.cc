/*
 * Tests the condition before the clock, and once more after the limit, so success during the last
 * sleep still counts.
 */
#include "testing/tev-testing/eventually.h"

#include <thread>

namespace tev_testing {

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace tev_testing

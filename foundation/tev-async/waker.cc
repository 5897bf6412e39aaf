#include "foundation/tev-async/waker.h"

namespace tev_async {

void ThreadParker::wake() noexcept {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    notified_ = true;
  }
  cv_.notify_one();
}

void ThreadParker::park() {
  std::unique_lock<std::mutex> lock(mutex_);
  cv_.wait(lock, [this] { return notified_; });
  notified_ = false;
}

}  // namespace tev_async

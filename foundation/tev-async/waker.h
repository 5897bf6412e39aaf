// Wakers: how a waiting task asks to be polled again.
//
// A Waker is a shared handle on a WakeTarget. Waking is thread-safe and may
// happen any number of times; a target decides what one wake means (call a
// host continuation once, unpark a thread). Code that holds an internal lock
// moves the waker out first and wakes after letting go.
#ifndef TEV_FOUNDATION_TEV_ASYNC_WAKER_H_
#define TEV_FOUNDATION_TEV_ASYNC_WAKER_H_

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace tev_async {

class WakeTarget {
 public:
  virtual ~WakeTarget() = default;
  virtual void wake() noexcept = 0;
};

class Waker {
 public:
  // A waker that wakes nothing.
  Waker() = default;
  explicit Waker(std::shared_ptr<WakeTarget> target) : target_(std::move(target)) {}

  void wake() const noexcept {
    if (target_) target_->wake();
  }
  // True when both wake the same target.
  bool will_wake(const Waker& other) const noexcept { return target_ == other.target_; }

 private:
  std::shared_ptr<WakeTarget> target_;
};

// Parks the calling thread until woken; a wake that comes first is kept
// (several wakes before one park count as one).
//
// A parked thread first spins for a short while (yielding its processor to any
// other runnable thread) and sleeps only when no wake came meanwhile: waking a
// sleeping thread costs tens of microseconds on virtual machines, more than a
// loopback exchange's own work.
class ThreadParker final : public WakeTarget {
 public:
  void wake() noexcept override;
  void park();

 private:
  static constexpr int kEmpty = 0;
  static constexpr int kNotified = 1;
  static constexpr int kSleeping = 2;  // the parked thread sleeps, or is about to
  bool take_notification() noexcept;

  std::atomic<int> state_{kEmpty};
  std::mutex mutex_;
  std::condition_variable cv_;
};

}  // namespace tev_async

#endif  // TEV_FOUNDATION_TEV_ASYNC_WAKER_H_

// Semaphore: a count of permits handed out first come, first served.
//
//   tev_async::SemaphorePermit permit = co_await semaphore.acquire();
//
// A waiter that needs more permits than are free holds back those behind it,
// so the order of acquisition is the order of asking. A waiter whose task is
// dropped unlinks itself, and gives back permits it was granted but never
// took up. Wakers are woken after the internal lock has been let go.
#ifndef TEV_FOUNDATION_TEV_ASYNC_SEMAPHORE_H_
#define TEV_FOUNDATION_TEV_ASYNC_SEMAPHORE_H_

#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>

#include "foundation/tev-async/task.h"
#include "foundation/tev-async/waker.h"

namespace tev_async {

class Semaphore;

// Permits held; given back when destroyed.
class [[nodiscard]] SemaphorePermit {
 public:
  SemaphorePermit(SemaphorePermit&& other) noexcept
      : semaphore_(std::exchange(other.semaphore_, nullptr)), count_(other.count_) {}
  SemaphorePermit& operator=(SemaphorePermit&& other) noexcept;
  SemaphorePermit(const SemaphorePermit&) = delete;
  SemaphorePermit& operator=(const SemaphorePermit&) = delete;
  ~SemaphorePermit() { release(); }

  std::size_t count() const noexcept { return semaphore_ ? count_ : 0; }
  // Gives the permits back now.
  void release() noexcept;

 private:
  friend class Semaphore;
  SemaphorePermit(Semaphore* semaphore, std::size_t count) noexcept
      : semaphore_(semaphore), count_(count) {}
  Semaphore* semaphore_;
  std::size_t count_;
};

class Semaphore {
 public:
  explicit Semaphore(std::size_t permits) noexcept : permits_(permits) {}
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;
  // No permit may be outstanding and no task may wait when it is destroyed.
  ~Semaphore() = default;

  class AcquireAwaiter : public LeafAwaiter {
   public:
    AcquireAwaiter(const AcquireAwaiter&) = delete;
    AcquireAwaiter& operator=(const AcquireAwaiter&) = delete;
    ~AcquireAwaiter();
    bool poll_ready(const Waker& waker) noexcept override;
    SemaphorePermit await_resume() noexcept;

   protected:
    AcquireAwaiter(Semaphore& semaphore, std::size_t count) noexcept
        : semaphore_(semaphore), count_(count) {}

   private:
    friend class Semaphore;
    enum class State { Fresh, Queued, Granted, Taken };
    Semaphore& semaphore_;
    std::size_t count_;
    State state_ = State::Fresh;  // guarded by semaphore_.mutex_
    Waker waker_;                 // guarded by semaphore_.mutex_
    AcquireAwaiter* prev_ = nullptr;
    AcquireAwaiter* next_ = nullptr;
  };

  // Waits for `count` permits (at least 1).
  AcquireAwaiter acquire(std::size_t count = 1) noexcept { return AcquireAwaiter(*this, count); }
  // Takes `count` permits when they are free and nobody is waiting before.
  std::optional<SemaphorePermit> try_acquire(std::size_t count = 1) noexcept;
  // Adds permits that were never taken (as when they are given back).
  void add_permits(std::size_t count) noexcept { give_back(count); }
  std::size_t available_permits() const noexcept;

 private:
  friend class SemaphorePermit;
  void give_back(std::size_t count) noexcept;
  // Grants permits to the first waiter when they suffice; its waker comes out
  // for waking after the lock is let go. Call with the lock held.
  bool grant_first(Waker& to_wake) noexcept;
  void link_last(AcquireAwaiter* waiter) noexcept;
  void unlink(AcquireAwaiter* waiter) noexcept;

  mutable std::mutex mutex_;
  std::size_t permits_;
  AcquireAwaiter* first_ = nullptr;
  AcquireAwaiter* last_ = nullptr;
};

}  // namespace tev_async

#endif  // TEV_FOUNDATION_TEV_ASYNC_SEMAPHORE_H_

// AsyncMutex: a lock awaited without blocking a thread, handed over in the
// order of asking.
//
//   tev_async::AsyncMutexGuard guard = co_await mutex.lock();
//
// The guard may be held across awaits (a sign-in holds one through several
// server exchanges). A task dropped while it waits leaves the queue; one
// dropped while holding the guard lets the lock go.
#ifndef TEV_FOUNDATION_TEV_ASYNC_ASYNC_MUTEX_H_
#define TEV_FOUNDATION_TEV_ASYNC_ASYNC_MUTEX_H_

#include <optional>
#include <utility>

#include "foundation/tev-async/semaphore.h"

namespace tev_async {

class [[nodiscard]] AsyncMutexGuard {
 public:
  AsyncMutexGuard(AsyncMutexGuard&&) noexcept = default;
  AsyncMutexGuard& operator=(AsyncMutexGuard&&) noexcept = default;
  // Lets the lock go before the guard ends.
  void unlock() noexcept { permit_.release(); }

 private:
  friend class AsyncMutex;
  explicit AsyncMutexGuard(SemaphorePermit permit) noexcept : permit_(std::move(permit)) {}
  SemaphorePermit permit_;
};

class AsyncMutex {
 public:
  AsyncMutex() noexcept : semaphore_(1) {}

  class LockAwaiter : public Semaphore::AcquireAwaiter {
   public:
    AsyncMutexGuard await_resume() noexcept {
      return AsyncMutexGuard(Semaphore::AcquireAwaiter::await_resume());
    }

   private:
    friend class AsyncMutex;
    explicit LockAwaiter(Semaphore& semaphore) noexcept : Semaphore::AcquireAwaiter(semaphore, 1) {}
  };

  LockAwaiter lock() noexcept { return LockAwaiter(semaphore_); }
  // The guard when the lock is free and nobody waits for it.
  std::optional<AsyncMutexGuard> try_lock() noexcept {
    std::optional<SemaphorePermit> permit = semaphore_.try_acquire();
    if (!permit) return std::nullopt;
    return AsyncMutexGuard(std::move(*permit));
  }
  bool is_locked() const noexcept { return semaphore_.available_permits() == 0; }

 private:
  Semaphore semaphore_;
};

}  // namespace tev_async

#endif  // TEV_FOUNDATION_TEV_ASYNC_ASYNC_MUTEX_H_

/*
 * Counts permits and grants them in arrival order through a linked queue whose nodes are the
 * awaiters themselves, so queueing allocates nothing. A first poll takes permits at once or links
 * the awaiter. Permits given back are charged to the first waiter before it is woken; its next
 * poll sees the grant, and await_resume turns that into a SemaphorePermit. One mutex guards the
 * count, the queue and the waiters' states.
 */
#include "foundation/tev-async/semaphore.h"

namespace tev_async {

SemaphorePermit& SemaphorePermit::operator=(SemaphorePermit&& other) noexcept {
  if (this != &other) {
    // Gives back what this permit held before adopting the other's; the null left in other makes
    // its later release a no-op.
    release();
    semaphore_ = std::exchange(other.semaphore_, nullptr);
    count_ = other.count_;
  }
  return *this;
}

void SemaphorePermit::release() noexcept {
  if (Semaphore* semaphore = std::exchange(semaphore_, nullptr)) semaphore->give_back(count_);
}

Semaphore::AcquireAwaiter::~AcquireAwaiter() {
  std::size_t unused = 0;
  {
    std::lock_guard<std::mutex> lock(semaphore_.mutex_);
    // In state Taken the permits belong to the SemaphorePermit, so nothing is given back here.
    if (state_ == State::Queued) semaphore_.unlink(this);
    else if (state_ == State::Granted) unused = count_;
  }
  // Permits granted to a waiter that went away move on to the next ones.
  if (unused != 0) semaphore_.give_back(unused);
}

bool Semaphore::AcquireAwaiter::poll_ready(const Waker& waker) noexcept {
  std::lock_guard<std::mutex> lock(semaphore_.mutex_);
  switch (state_) {
    case State::Fresh:
      // Enough free permits do not suffice: while somebody is queued, a newcomer goes to the end
      // instead of overtaking.
      if (semaphore_.first_ == nullptr && semaphore_.permits_ >= count_) {
        semaphore_.permits_ -= count_;
        state_ = State::Granted;
        return true;
      }
      waker_ = waker;
      state_ = State::Queued;
      semaphore_.link_last(this);
      return false;
    case State::Queued:
      waker_ = waker;
      return false;
    case State::Granted:
    case State::Taken:
      return true;
  }
  return false;
}

SemaphorePermit Semaphore::AcquireAwaiter::await_resume() noexcept {
  std::lock_guard<std::mutex> lock(semaphore_.mutex_);
  state_ = State::Taken;
  return SemaphorePermit(&semaphore_, count_);
}

std::optional<SemaphorePermit> Semaphore::try_acquire(std::size_t count) noexcept {
  std::lock_guard<std::mutex> lock(mutex_);
  if (first_ != nullptr || permits_ < count) return std::nullopt;
  permits_ -= count;
  return SemaphorePermit(this, count);
}

std::size_t Semaphore::available_permits() const noexcept {
  std::lock_guard<std::mutex> lock(mutex_);
  return permits_;
}

void Semaphore::give_back(std::size_t count) noexcept {
  Waker to_wake;
  bool granted;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // With 0 free and waiters for 2, 1 and 1, giving back 3 grants the first two, one per round,
    // and leaves the third queued.
    permits_ += count;
    granted = grant_first(to_wake);
  }
  // One waiter per round, so that no waker is woken under the lock and no
  // list of wakers has to be allocated.
  while (granted) {
    to_wake.wake();
    std::lock_guard<std::mutex> lock(mutex_);
    granted = grant_first(to_wake);
  }
}

bool Semaphore::grant_first(Waker& to_wake) noexcept {
  AcquireAwaiter* first = first_;
  if (first == nullptr || permits_ < first->count_) return false;
  // Charged under the lock, so try_acquire cannot take these permits before the waiter runs.
  permits_ -= first->count_;
  unlink(first);
  first->state_ = AcquireAwaiter::State::Granted;
  to_wake = std::exchange(first->waker_, Waker());
  return true;
}

void Semaphore::link_last(AcquireAwaiter* waiter) noexcept {
  waiter->prev_ = last_;
  waiter->next_ = nullptr;
  if (last_ != nullptr) last_->next_ = waiter;
  else first_ = waiter;
  last_ = waiter;
}

void Semaphore::unlink(AcquireAwaiter* waiter) noexcept {
  if (waiter->prev_ != nullptr) waiter->prev_->next_ = waiter->next_;
  else first_ = waiter->next_;
  if (waiter->next_ != nullptr) waiter->next_->prev_ = waiter->prev_;
  else last_ = waiter->prev_;
  waiter->prev_ = waiter->next_ = nullptr;
}

}  // namespace tev_async

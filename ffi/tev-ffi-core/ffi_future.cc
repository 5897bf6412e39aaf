#include "ffi/tev-ffi-core/ffi_future.h"

#include <unordered_map>
#include <utility>

namespace tev_ffi_core {
namespace internal {

// The continuation of one poll, called at most once. While the poll runs, a
// wake is held back and delivered when the poll ends.
class PollContinuation final : public tev_async::WakeTarget {
 public:
  PollContinuation(TevFutureContinuation continuation, std::uint64_t data) noexcept
      : continuation_(continuation), data_(data) {}

  void wake() noexcept override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (fired_) return;
      if (in_poll_) {
        wake_held_ = true;
        return;
      }
      fired_ = true;
    }
    call(TEV_FUTURE_POLL_MAYBE_READY);
  }

  // Answers now with `code`, unless already answered.
  void answer(std::int8_t code) noexcept {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (fired_) return;
      fired_ = true;
    }
    call(code);
  }

  // Never answers.
  void disarm() noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    fired_ = true;
  }

  // The poll that made it has ended: a held-back wake goes out now.
  void end_poll() noexcept {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      in_poll_ = false;
      if (!wake_held_ || fired_) return;
      fired_ = true;
    }
    call(TEV_FUTURE_POLL_MAYBE_READY);
  }

 private:
  void call(std::int8_t code) noexcept {
    if (continuation_ != nullptr) continuation_(data_, code);
  }

  const TevFutureContinuation continuation_;
  const std::uint64_t data_;
  std::mutex mutex_;
  bool in_poll_ = true;
  bool wake_held_ = false;
  bool fired_ = false;
};

void FutureBase::poll(TevFutureContinuation continuation, std::uint64_t data) {
  auto mine = std::make_shared<PollContinuation>(continuation, data);
  std::shared_ptr<PollContinuation> superseded;
  bool answer_now = false;
  bool run = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (finished_ || cancelled_ || released_) {
      answer_now = true;
    } else {
      // A continuation the host no longer waits for (it polled again) is
      // dropped. A poll arriving while another runs is answered by that one.
      superseded = std::exchange(current_, mine);
      run = !polling_;
      polling_ = true;
    }
  }
  if (superseded) superseded->disarm();
  if (answer_now) {
    mine->answer(TEV_FUTURE_POLL_READY);
    return;
  }
  if (!run) return;

  const bool done = poll_task(tev_async::Waker(mine));

  std::shared_ptr<void> dead;
  std::shared_ptr<PollContinuation> ready, again;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    polling_ = false;
    if (released_) {
      dead = detach_task();
      if (current_) current_->disarm();
      current_.reset();
    } else if (cancelled_ && !done) {
      dead = detach_task();
      ready = std::move(current_);
    } else if (done) {
      finished_ = true;
      ready = std::move(current_);
    } else if (current_ != mine) {
      again = current_;
    }
  }
  dead.reset();
  if (ready) ready->answer(TEV_FUTURE_POLL_READY);
  if (again) again->answer(TEV_FUTURE_POLL_MAYBE_READY);
  mine->end_poll();
}

void FutureBase::cancel() noexcept {
  std::shared_ptr<void> dead;
  std::shared_ptr<PollContinuation> waiting;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (finished_ || cancelled_ || released_) return;
    cancelled_ = true;
    // A running poll sees the flag when it ends and answers then.
    if (polling_) return;
    dead = detach_task();
    waiting = std::move(current_);
  }
  dead.reset();
  if (waiting) waiting->answer(TEV_FUTURE_POLL_READY);
}

void FutureBase::release() noexcept {
  std::shared_ptr<void> dead;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (released_) return;
    released_ = true;
    if (current_) current_->disarm();
    current_.reset();
    if (polling_) return;  // the running poll destroys the task when it ends
    dead = detach_task();
  }
}

std::optional<CallFailure> FutureBase::check_completable() {
  if (polling_) return CallFailure::unexpected("the future is being polled");
  if (cancelled_ && !finished_) return CallFailure::cancelled();
  if (!finished_) return CallFailure::unexpected("the future is not ready");
  if (taken_) return CallFailure::unexpected("the result of the future was already taken");
  taken_ = true;
  return std::nullopt;
}

namespace {

class FutureRegistry {
 public:
  std::uint64_t insert(std::shared_ptr<FutureBase> future) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::uint64_t handle = next_++;
    futures_.emplace(handle, std::move(future));
    return handle;
  }
  std::shared_ptr<FutureBase> find(std::uint64_t handle, FutureType type) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = futures_.find(handle);
    if (it == futures_.end() || it->second->type() != type) return nullptr;
    return it->second;
  }
  std::shared_ptr<FutureBase> remove(std::uint64_t handle, FutureType type) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = futures_.find(handle);
    if (it == futures_.end() || it->second->type() != type) return nullptr;
    std::shared_ptr<FutureBase> removed = std::move(it->second);
    futures_.erase(it);
    return removed;
  }
  std::size_t size() {
    std::lock_guard<std::mutex> lock(mutex_);
    return futures_.size();
  }

 private:
  std::mutex mutex_;
  std::uint64_t next_ = 1;
  std::unordered_map<std::uint64_t, std::shared_ptr<FutureBase>> futures_;
};

// Lives as long as the process; futures the host never freed stay reachable.
FutureRegistry& registry() {
  static FutureRegistry* instance = new FutureRegistry();
  return *instance;
}

}  // namespace

tev_async::Task<CallResult<tev::SecretString>> as_secret_text(tev_async::Task<CallResult<std::string>> task) {
  CallResult<std::string> result = co_await std::move(task);
  if (!result.has_value()) co_return tev::Err(std::move(result).error());
  co_return tev::SecretString(result.value());
}

std::uint64_t register_future(std::shared_ptr<FutureBase> future) { return registry().insert(std::move(future)); }
std::shared_ptr<FutureBase> find_future(std::uint64_t handle, FutureType type) {
  return registry().find(handle, type);
}
std::shared_ptr<FutureBase> unregister_future(std::uint64_t handle, FutureType type) {
  return registry().remove(handle, type);
}

}  // namespace internal

void poll_future(FutureType type, std::uint64_t handle, TevFutureContinuation continuation,
                 std::uint64_t data) noexcept {
  try {
    std::shared_ptr<internal::FutureBase> future = internal::find_future(handle, type);
    if (future) {
      future->poll(continuation, data);
      return;
    }
  } catch (...) {
    // Out of memory before the poll began: answer ready, and complete will
    // report what it finds.
  }
  if (continuation != nullptr) continuation(data, TEV_FUTURE_POLL_READY);
}

void cancel_future(FutureType type, std::uint64_t handle) noexcept {
  try {
    if (std::shared_ptr<internal::FutureBase> future = internal::find_future(handle, type)) future->cancel();
  } catch (...) {
  }
}

void free_future(FutureType type, std::uint64_t handle) noexcept {
  try {
    std::shared_ptr<internal::FutureBase> future = internal::unregister_future(handle, type);
    if (future) future->release();
    // The future itself goes when the last poll holding it ends.
  } catch (...) {
  }
}

std::size_t live_future_count() { return internal::registry().size(); }

}  // namespace tev_ffi_core

// A one-value channel between threads: the sender side completes (an HTTP
// exchange finishing on the transport thread), the receiving task awaits.
//
//   auto [sender, receiver] = tev_async::oneshot<Reply>();
//   std::optional<Reply> reply = co_await std::move(receiver);  // nullopt: sender dropped
//
// Dropping the receiver (the awaiting task was dropped) makes a later send a
// no-op that returns false; the waker of a dropped receiver is never woken.
#ifndef TEV_FOUNDATION_TEV_ASYNC_ONESHOT_H_
#define TEV_FOUNDATION_TEV_ASYNC_ONESHOT_H_

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "foundation/tev-async/task.h"
#include "foundation/tev-async/waker.h"

namespace tev_async {

namespace internal {
template <class T>
struct OneshotState {
  std::mutex mutex;
  std::optional<T> value;
  bool sender_gone = false;
  bool receiver_gone = false;
  Waker waker;
};
}  // namespace internal

template <class T>
class OneshotSender;
template <class T>
class OneshotReceiver;
template <class T>
std::pair<OneshotSender<T>, OneshotReceiver<T>> oneshot();

template <class T>
class OneshotSender {
 public:
  OneshotSender(OneshotSender&&) noexcept = default;
  OneshotSender& operator=(OneshotSender&& other) noexcept {
    if (this != &other) {
      close();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  ~OneshotSender() { close(); }

  // False when the receiver is gone (the value is dropped) or a value was
  // already sent.
  bool send(T value) {
    if (!state_) return false;
    Waker to_wake;
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      if (state_->receiver_gone || state_->sender_gone) return false;
      state_->value.emplace(std::move(value));
      state_->sender_gone = true;
      to_wake = std::exchange(state_->waker, Waker());
    }
    to_wake.wake();
    state_.reset();
    return true;
  }

 private:
  template <class U>
  friend std::pair<OneshotSender<U>, OneshotReceiver<U>> oneshot();
  explicit OneshotSender(std::shared_ptr<internal::OneshotState<T>> state) : state_(std::move(state)) {}
  void close() noexcept {
    if (!state_) return;
    Waker to_wake;
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      state_->sender_gone = true;
      to_wake = std::exchange(state_->waker, Waker());
    }
    to_wake.wake();
    state_.reset();
  }
  std::shared_ptr<internal::OneshotState<T>> state_;
};

template <class T>
class OneshotReceiver {
 public:
  OneshotReceiver(OneshotReceiver&&) noexcept = default;
  OneshotReceiver& operator=(OneshotReceiver&& other) noexcept {
    if (this != &other) {
      close();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  ~OneshotReceiver() { close(); }

  class Awaiter : public LeafAwaiter {
   public:
    explicit Awaiter(std::shared_ptr<internal::OneshotState<T>> state) noexcept : state_(std::move(state)) {}
    Awaiter(const Awaiter&) = delete;
    Awaiter& operator=(const Awaiter&) = delete;
    ~Awaiter() { OneshotReceiver::close_state(state_); }
    bool poll_ready(const Waker& waker) noexcept override {
      if (!state_) return true;
      std::lock_guard<std::mutex> lock(state_->mutex);
      if (state_->sender_gone) return true;
      state_->waker = waker;
      return false;
    }
    std::optional<T> await_resume() {
      if (!state_) return std::nullopt;
      std::lock_guard<std::mutex> lock(state_->mutex);
      return std::exchange(state_->value, std::nullopt);
    }

   private:
    std::shared_ptr<internal::OneshotState<T>> state_;
  };

  // The value sent, or nullopt when the sender was dropped without sending.
  Awaiter operator co_await() && noexcept { return Awaiter(std::move(state_)); }

 private:
  template <class U>
  friend std::pair<OneshotSender<U>, OneshotReceiver<U>> oneshot();
  explicit OneshotReceiver(std::shared_ptr<internal::OneshotState<T>> state) : state_(std::move(state)) {}
  static void close_state(std::shared_ptr<internal::OneshotState<T>>& state) noexcept {
    if (!state) return;
    std::optional<T> dropped;
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      state->receiver_gone = true;
      state->waker = Waker();
      dropped = std::exchange(state->value, std::nullopt);
    }
    state.reset();
  }
  void close() noexcept { close_state(state_); }
  std::shared_ptr<internal::OneshotState<T>> state_;
};

template <class T>
std::pair<OneshotSender<T>, OneshotReceiver<T>> oneshot() {
  auto state = std::make_shared<internal::OneshotState<T>>();
  return {OneshotSender<T>(state), OneshotReceiver<T>(state)};
}

}  // namespace tev_async

#endif  // TEV_FOUNDATION_TEV_ASYNC_ONESHOT_H_

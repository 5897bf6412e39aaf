// Task<T>: a lazy coroutine, and the poll-driven machinery that runs it.
//
//   tev_async::Task<int> answer() { co_return 42; }
//   tev_async::Task<int> twice() { int a = co_await answer(); co_return 2 * a; }
//
// A task does nothing until it is awaited or polled. A chain of awaiting tasks
// runs on the thread that polls its root (PollableTask::poll, block_on); it
// stops at a leaf awaitable (a lock, a permit, a channel) that is not ready,
// which keeps the poll's waker and wakes it when it becomes ready. The next
// poll asks the leaf again and, once it is ready, resumes the chain where it
// stopped. An exception leaving a task reaches its awaiter, and from the root
// the caller of take_result.
//
// Destroying a task (or a PollableTask) that is suspended destroys the whole
// chain of frames; destructors of leaves unlink their waiters and give back
// what they were granted.
#ifndef TEV_FOUNDATION_TEV_ASYNC_TASK_H_
#define TEV_FOUNDATION_TEV_ASYNC_TASK_H_

#include <cassert>
#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include "foundation/tev-async/waker.h"

namespace tev_async {

namespace internal {

// A leaf awaitable that a poll asks whether it is ready.
class PendingLeaf {
 public:
  // True when the awaited event has happened; otherwise keeps a copy of
  // `waker` to wake when it happens (replacing the one it kept before).
  virtual bool poll_ready(const Waker& waker) noexcept = 0;

 protected:
  ~PendingLeaf() = default;
};

// One per root task: the waker of the poll in progress and the leaf at which
// the chain waits.
class PollContext {
 public:
  const Waker& waker() const noexcept { return *waker_; }
  void set_waker(const Waker* waker) noexcept { waker_ = waker; }
  void park(PendingLeaf* leaf, std::coroutine_handle<> at) noexcept {
    leaf_ = leaf;
    resume_at_ = at;
  }
  PendingLeaf* leaf() const noexcept { return leaf_; }
  std::coroutine_handle<> unpark() noexcept {
    leaf_ = nullptr;
    return std::exchange(resume_at_, {});
  }

 private:
  const Waker* waker_ = nullptr;
  PendingLeaf* leaf_ = nullptr;
  std::coroutine_handle<> resume_at_;
};

class PromiseBase {
 public:
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> self) const noexcept {
      std::coroutine_handle<> next = self.promise().continuation_;
      return next ? next : std::noop_coroutine();
    }
    void await_resume() const noexcept {}
  };

  std::suspend_always initial_suspend() const noexcept { return {}; }
  FinalAwaiter final_suspend() const noexcept { return {}; }
  void unhandled_exception() noexcept { error_ = std::current_exception(); }

  PollContext* context() const noexcept { return context_; }
  void attach(PollContext* context, std::coroutine_handle<> continuation) noexcept {
    context_ = context;
    continuation_ = continuation;
  }

 protected:
  void rethrow_if_failed() const {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  PollContext* context_ = nullptr;
  std::coroutine_handle<> continuation_;
  std::exception_ptr error_;
};

template <class P>
inline constexpr bool is_task_promise = std::is_base_of_v<PromiseBase, P>;

}  // namespace internal

// Base of every leaf awaitable: tries once without suspending, then parks the
// chain at itself. Derived classes provide poll_ready and await_resume.
class LeafAwaiter : public internal::PendingLeaf {
 public:
  bool await_ready() const noexcept { return false; }
  template <class P>
  bool await_suspend(std::coroutine_handle<P> awaiting) noexcept {
    static_assert(internal::is_task_promise<P>, "leaf awaitables are awaited inside a tev_async::Task");
    internal::PollContext* context = awaiting.promise().context();
    assert(context != nullptr);
    if (poll_ready(context->waker())) return false;
    context->park(this, awaiting);
    return true;
  }

 protected:
  LeafAwaiter() = default;
  ~LeafAwaiter() = default;
};

template <class T>
class [[nodiscard]] Task;

namespace internal {

template <class T>
class TaskPromise : public PromiseBase {
 public:
  Task<T> get_return_object() noexcept;
  template <class U>
  void return_value(U&& value) {
    value_.emplace(std::forward<U>(value));
  }
  T take() {
    rethrow_if_failed();
    assert(value_.has_value());
    return std::move(*value_);
  }

 private:
  std::optional<T> value_;
};

template <>
class TaskPromise<void> : public PromiseBase {
 public:
  Task<void> get_return_object() noexcept;
  void return_void() const noexcept {}
  void take() const { rethrow_if_failed(); }
};

}  // namespace internal

template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = internal::TaskPromise<T>;
  using value_type = T;
  using Handle = std::coroutine_handle<promise_type>;

  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { reset(); }

  class Awaiter {
   public:
    explicit Awaiter(Handle child) noexcept : child_(child) {}
    bool await_ready() const noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
      static_assert(internal::is_task_promise<P>, "a Task is awaited inside another Task");
      child_.promise().attach(parent.promise().context(), parent);
      return child_;
    }
    T await_resume() { return child_.promise().take(); }

   private:
    Handle child_;
  };

  // Runs the task to its end inside the awaiting task; the task object keeps
  // the frame until it is destroyed.
  Awaiter operator co_await() && noexcept {
    assert(handle_ && !handle_.done());
    return Awaiter(handle_);
  }

  bool valid() const noexcept { return static_cast<bool>(handle_); }

 private:
  template <class U>
  friend class PollableTask;
  friend class internal::TaskPromise<T>;
  explicit Task(Handle handle) noexcept : handle_(handle) {}
  void reset() noexcept {
    if (handle_) std::exchange(handle_, {}).destroy();
  }

  Handle handle_;
};

namespace internal {
template <class T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
  return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept {
  return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}
}  // namespace internal

// The root of a chain: polled by an executor (a host, block_on) until done.
// Not thread-safe by itself: one poll at a time, from any thread.
template <class T>
class PollableTask {
 public:
  explicit PollableTask(Task<T> task) noexcept : task_(std::move(task)) {}
  PollableTask(const PollableTask&) = delete;
  PollableTask& operator=(const PollableTask&) = delete;

  // Runs the task on this thread until it finishes (true) or must wait
  // (false; `waker` is then woken once it may go on).
  bool poll(const Waker& waker) noexcept {
    auto handle = task_.handle_;
    if (handle.done()) return true;
    std::coroutine_handle<> resume_at;
    if (!started_) {
      started_ = true;
      handle.promise().attach(&context_, {});
      resume_at = handle;
    } else if (internal::PendingLeaf* leaf = context_.leaf()) {
      if (!leaf->poll_ready(waker)) return false;
      resume_at = context_.unpark();
    } else {
      return handle.done();
    }
    context_.set_waker(&waker);
    resume_at.resume();
    context_.set_waker(nullptr);
    return handle.done();
  }

  bool done() const noexcept { return task_.handle_.done(); }

  // The task's result, once done; rethrows what the task threw. Once only.
  T take_result() {
    assert(done());
    return task_.handle_.promise().take();
  }

 private:
  Task<T> task_;
  internal::PollContext context_;
  bool started_ = false;
};

}  // namespace tev_async

#endif  // TEV_FOUNDATION_TEV_ASYNC_TASK_H_

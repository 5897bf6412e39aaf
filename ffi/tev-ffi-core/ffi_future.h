// Futures behind the asynchronous calls: a task the host polls through a
// handle.
//
// Each poll runs the task on the polling thread (no lock held while it runs)
// until it finishes or waits. The poll's continuation is called exactly once:
// with 0 when the task has finished (or was cancelled), with 1 when a waiting
// task is woken; a wake that arrives while the poll is still running is
// delivered when the poll ends, so a host may poll again from inside its
// continuation. Cancel and free destroy the task (outside every lock), whose
// destructors release what it held; a continuation of a freed future is never
// called. Handles come from a counter and are never reused.
#ifndef TEV_FFI_TEV_FFI_CORE_FFI_FUTURE_H_
#define TEV_FFI_TEV_FFI_CORE_FFI_FUTURE_H_

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <variant>

#include "ffi/tev-ffi-core/call_status.h"
#include "ffi/tev-ffi-core/tev_ffi.h"
#include "foundation/tev-async/task.h"
#include "foundation/tev-base/secret.h"

namespace tev_ffi_core {

// The result families of the exported future calls.
enum class FutureType : std::uint8_t { U8, I8, U16, I16, U32, I32, U64, I64, F32, F64, Pointer, Buffer, Void };

// The value a task of each family gives: the C type, a text for Buffer (in
// wiping memory: results carry secrets), nothing (std::monostate) for Void.
template <class V>
constexpr FutureType future_type_of() {
  if constexpr (std::is_same_v<V, std::uint8_t>) return FutureType::U8;
  else if constexpr (std::is_same_v<V, std::int8_t>) return FutureType::I8;
  else if constexpr (std::is_same_v<V, std::uint16_t>) return FutureType::U16;
  else if constexpr (std::is_same_v<V, std::int16_t>) return FutureType::I16;
  else if constexpr (std::is_same_v<V, std::uint32_t>) return FutureType::U32;
  else if constexpr (std::is_same_v<V, std::int32_t>) return FutureType::I32;
  else if constexpr (std::is_same_v<V, std::uint64_t>) return FutureType::U64;
  else if constexpr (std::is_same_v<V, std::int64_t>) return FutureType::I64;
  else if constexpr (std::is_same_v<V, float>) return FutureType::F32;
  else if constexpr (std::is_same_v<V, double>) return FutureType::F64;
  else if constexpr (std::is_same_v<V, void*>) return FutureType::Pointer;
  else if constexpr (std::is_same_v<V, tev::SecretString>) return FutureType::Buffer;
  else {
    static_assert(std::is_same_v<V, std::monostate>, "no future family for this type");
    return FutureType::Void;
  }
}

namespace internal {

class PollContinuation;

class FutureBase {
 public:
  explicit FutureBase(FutureType type) noexcept : type_(type) {}
  virtual ~FutureBase() = default;
  FutureBase(const FutureBase&) = delete;
  FutureBase& operator=(const FutureBase&) = delete;

  FutureType type() const noexcept { return type_; }
  void poll(TevFutureContinuation continuation, std::uint64_t data);
  void cancel() noexcept;
  void release() noexcept;

 protected:
  // Outcome of complete() before the value is taken: nothing (the value may
  // be taken), or why not.
  std::optional<CallFailure> check_completable();
  // The task, handed out and back under mutex_ by the caller.
  virtual bool poll_task(const tev_async::Waker& waker) noexcept = 0;
  // Moves the task out, to be destroyed by the caller outside every lock.
  virtual std::shared_ptr<void> detach_task() noexcept = 0;

  std::mutex mutex_;

 private:
  const FutureType type_;
  bool polling_ = false;
  bool finished_ = false;
  bool cancelled_ = false;
  bool released_ = false;
  bool taken_ = false;
  std::shared_ptr<PollContinuation> current_;
};

template <class V>
class Future final : public FutureBase {
 public:
  explicit Future(tev_async::Task<CallResult<V>> task)
      : FutureBase(future_type_of<V>()),
        task_(std::make_shared<tev_async::PollableTask<CallResult<V>>>(std::move(task))) {}

  CallResult<V> complete() {
    std::shared_ptr<tev_async::PollableTask<CallResult<V>>> task;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (std::optional<CallFailure> refused = check_completable()) return tev::Err(std::move(*refused));
      task = std::move(task_);
    }
    try {
      return task->take_result();
    } catch (...) {
      return tev::Err(failure_from_current_exception());
    }
  }

 private:
  bool poll_task(const tev_async::Waker& waker) noexcept override { return task_->poll(waker); }
  std::shared_ptr<void> detach_task() noexcept override { return std::move(task_); }

  std::shared_ptr<tev_async::PollableTask<CallResult<V>>> task_;
};

std::uint64_t register_future(std::shared_ptr<FutureBase> future);
std::shared_ptr<FutureBase> find_future(std::uint64_t handle, FutureType type);
std::shared_ptr<FutureBase> unregister_future(std::uint64_t handle, FutureType type);

}  // namespace internal

namespace internal {
// A task of plain text as one of the Buffer family's wiping text.
tev_async::Task<CallResult<tev::SecretString>> as_secret_text(tev_async::Task<CallResult<std::string>> task);
}  // namespace internal

// Makes a future of the family of V around a task; the handle to give the host.
// A task of plain text (one that carries no secret) joins the Buffer family.
template <class V>
std::uint64_t start_future(tev_async::Task<CallResult<V>> task) {
  if constexpr (std::is_same_v<V, std::string>) {
    return start_future<tev::SecretString>(internal::as_secret_text(std::move(task)));
  } else {
    return internal::register_future(std::make_shared<internal::Future<V>>(std::move(task)));
  }
}

// The exported future calls, per family.
void poll_future(FutureType type, std::uint64_t handle, TevFutureContinuation continuation,
                 std::uint64_t data) noexcept;
void cancel_future(FutureType type, std::uint64_t handle) noexcept;
void free_future(FutureType type, std::uint64_t handle) noexcept;
// The result of a finished future; fills the status.
template <class V>
CallResult<V> complete_future(std::uint64_t handle) noexcept {
  try {
    std::shared_ptr<internal::FutureBase> base = internal::find_future(handle, future_type_of<V>());
    if (!base) return tev::Err(CallFailure::unexpected("invalid future handle"));
    return static_cast<internal::Future<V>&>(*base).complete();
  } catch (...) {
    return tev::Err(failure_from_current_exception());
  }
}

// Futures currently registered (for tests: all freed means none left).
std::size_t live_future_count();

}  // namespace tev_ffi_core

#endif  // TEV_FFI_TEV_FFI_CORE_FFI_FUTURE_H_

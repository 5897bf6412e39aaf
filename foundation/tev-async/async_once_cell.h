// AsyncOnceCell<T>: a value computed once, by the first caller whose
// initialisation succeeds.
//
//   tev::Result<const Keys*, Error> keys = co_await cell.get_or_try_init(
//       [&]() -> tev_async::Task<tev::Result<Keys, Error>> { co_return co_await fetch_keys(); });
//
// Callers that arrive while an initialisation runs wait for it, in order. A
// failed (or dropped) initialisation leaves the cell empty and the next waiter
// tries its own. Once set, the value never changes and reads take no lock.
#ifndef TEV_FOUNDATION_TEV_ASYNC_ASYNC_ONCE_CELL_H_
#define TEV_FOUNDATION_TEV_ASYNC_ASYNC_ONCE_CELL_H_

#include <atomic>
#include <optional>
#include <type_traits>
#include <utility>

#include "foundation/tev-async/async_mutex.h"
#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"

namespace tev_async {

template <class T>
class AsyncOnceCell {
 public:
  AsyncOnceCell() = default;
  AsyncOnceCell(const AsyncOnceCell&) = delete;
  AsyncOnceCell& operator=(const AsyncOnceCell&) = delete;

  // The value, or null while the cell is empty.
  const T* get() const noexcept { return ready_.load(std::memory_order_acquire) ? &*value_ : nullptr; }

  // `init` is called with no argument and gives a Task<tev::Result<T, E>>.
  // The cell must outlive the returned task.
  template <class F, class R = typename std::invoke_result_t<F&>::value_type>
  Task<tev::Result<const T*, typename R::error_type>> get_or_try_init(F init) {
    if (const T* value = get()) co_return value;
    AsyncMutexGuard guard = co_await init_lock_.lock();
    if (const T* value = get()) co_return value;
    R made = co_await init();
    if (!made.has_value()) co_return tev::Err(std::move(made).error());
    value_.emplace(std::move(made).value());
    ready_.store(true, std::memory_order_release);
    co_return &*value_;
  }

 private:
  AsyncMutex init_lock_;
  std::optional<T> value_;
  std::atomic<bool> ready_{false};
};

}  // namespace tev_async

#endif  // TEV_FOUNDATION_TEV_ASYNC_ASYNC_ONCE_CELL_H_

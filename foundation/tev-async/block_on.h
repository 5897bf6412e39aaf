// block_on: runs a task to its end on the calling thread, sleeping while it
// waits and polling again when its waker wakes the thread.
#ifndef TEV_FOUNDATION_TEV_ASYNC_BLOCK_ON_H_
#define TEV_FOUNDATION_TEV_ASYNC_BLOCK_ON_H_

#include <memory>

#include "foundation/tev-async/task.h"
#include "foundation/tev-async/waker.h"

namespace tev_async {

// Returns the task's result or rethrows what it threw.
template <class T>
T block_on(Task<T> task) {
  auto parker = std::make_shared<ThreadParker>();
  const Waker waker(parker);
  PollableTask<T> root(std::move(task));
  while (!root.poll(waker)) parker->park();
  return root.take_result();
}

}  // namespace tev_async

#endif  // TEV_FOUNDATION_TEV_ASYNC_BLOCK_ON_H_

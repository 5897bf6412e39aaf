// Test-only stand-in for an HTTP exchange: a value that a thread of its own
// sends to the awaiting task, after a delay or when the test says so.
//
//   tev_async::testing::CompletionSource exchanges;
//   std::promise<void> go;
//   auto reply = exchanges.complete_when(go.get_future().share(), std::string("body"));
//   ... poll the task that awaits std::move(reply) ...
//   go.set_value();  // the exchange finishes on another thread and wakes the task
//
// The source joins its threads when destroyed, so it must outlive them; the
// awaiting task may be dropped at any time before the send.
#ifndef TEV_FOUNDATION_TEV_ASYNC_TESTING_COMPLETION_SOURCE_H_
#define TEV_FOUNDATION_TEV_ASYNC_TESTING_COMPLETION_SOURCE_H_

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/tev-async/oneshot.h"

namespace tev_async::testing {

class CompletionSource {
 public:
  CompletionSource() = default;
  CompletionSource(const CompletionSource&) = delete;
  CompletionSource& operator=(const CompletionSource&) = delete;
  ~CompletionSource() { join(); }

  template <class T>
  OneshotReceiver<T> complete_after(std::chrono::milliseconds delay, T value) {
    return start<T>([delay] { std::this_thread::sleep_for(delay); }, std::move(value), true);
  }
  template <class T>
  OneshotReceiver<T> complete_when(std::shared_future<void> trigger, T value) {
    return start<T>([trigger] { trigger.wait(); }, std::move(value), true);
  }
  // The exchange ends without a value: the sender is dropped.
  template <class T>
  OneshotReceiver<T> abandon_when(std::shared_future<void> trigger) {
    return start<T>([trigger] { trigger.wait(); }, T{}, false);
  }

  // Waits for every thread started so far.
  void join() {
    std::vector<std::thread> threads;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      threads.swap(threads_);
    }
    for (std::thread& thread : threads) thread.join();
  }
  // Sends that found their receiver gone (the awaiting task was dropped).
  int discarded_sends() const { return discarded_.load(); }
  int completed_sends() const { return completed_.load(); }

 private:
  template <class T, class Wait>
  OneshotReceiver<T> start(Wait wait, T value, bool send) {
    auto [sender, receiver] = oneshot<T>();
    std::thread thread([this, wait, send, value = std::move(value), sender = std::move(sender)]() mutable {
      wait();
      if (!send) {
        OneshotSender<T> dropped = std::move(sender);
        return;
      }
      if (sender.send(std::move(value))) ++completed_;
      else ++discarded_;
    });
    std::lock_guard<std::mutex> lock(mutex_);
    threads_.push_back(std::move(thread));
    return std::move(receiver);
  }

  std::mutex mutex_;
  std::vector<std::thread> threads_;
  std::atomic<int> discarded_{0};
  std::atomic<int> completed_{0};
};

}  // namespace tev_async::testing

#endif  // TEV_FOUNDATION_TEV_ASYNC_TESTING_COMPLETION_SOURCE_H_

// Semaphore, AsyncMutex and AsyncOnceCell, driven by hand-polled tasks and by
// threads under block_on.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/tev-async/async_mutex.h"
#include "foundation/tev-async/async_once_cell.h"
#include "foundation/tev-async/block_on.h"
#include "foundation/tev-async/semaphore.h"
#include "foundation/tev-async/testing/completion_source.h"
#include "foundation/tev-async/testing/counting_waker.h"

namespace tev_async {
namespace {

using testing::CompletionSource;
using testing::CountingWaker;

// Takes the lock, records its turn, and holds the lock until `release` says so.
Task<void> take_turn(AsyncMutex& mutex, std::vector<int>& order, int who, OneshotReceiver<int> release) {
  // The guard lives in the coroutine frame, so the lock is let go when the task finishes or when
  // its suspended frame is destroyed.
  AsyncMutexGuard guard = co_await mutex.lock();
  order.push_back(who);
  // The result is ignored: a sent value and a dropped sender both end the wait, and the tests use
  // the drop.
  co_await std::move(release);
}

struct Contender {
  std::optional<OneshotSender<int>> release;
  // A PollableTask can be neither copied nor moved; holding it by pointer lets a Contender be
  // returned and put in a vector.
  std::unique_ptr<PollableTask<void>> task;
  CountingWaker waker;
  bool poll() { return task->poll(waker.waker); }
};

// Builds the task without running it. Its place in the queue is set by its first poll, not by the
// order of these calls.
Contender contend(AsyncMutex& mutex, std::vector<int>& order, int who) {
  auto [sender, receiver] = oneshot<int>();
  Contender c;
  c.release.emplace(std::move(sender));
  c.task = std::make_unique<PollableTask<void>>(take_turn(mutex, order, who, std::move(receiver)));
  return c;
}

TEST(AsyncMutexTest, HandsTheLockOverInTheOrderOfAsking) {
  AsyncMutex mutex;
  std::vector<int> order;
  std::vector<Contender> contenders;
  for (int who = 0; who < 4; ++who) contenders.push_back(contend(mutex, order, who));
  // Ask in the order 2, 0, 3, 1.
  for (int who : {2, 0, 3, 1}) EXPECT_FALSE(contenders[static_cast<std::size_t>(who)].poll());
  EXPECT_EQ(order, std::vector<int>({2}));
  const std::vector<int> asked = {2, 0, 3, 1};
  for (std::size_t turn = 0; turn < asked.size(); ++turn) {
    Contender& holder = contenders[static_cast<std::size_t>(asked[turn])];
    holder.release.reset();  // drops the sender: the holder's wait ends
    // This poll runs the holder to its end, which destroys its guard and hands the lock over
    // before poll returns.
    EXPECT_TRUE(holder.poll());
    if (turn + 1 == asked.size()) break;
    // Only the next in line was woken; it now holds the lock.
    Contender& next = contenders[static_cast<std::size_t>(asked[turn + 1])];
    EXPECT_EQ(next.waker.wakes(), 1);
    // False although it has the lock: the task records its turn and then stops at its own release
    // channel.
    EXPECT_FALSE(next.poll());
    for (std::size_t later = turn + 2; later < asked.size(); ++later) {
      EXPECT_EQ(contenders[static_cast<std::size_t>(asked[later])].waker.wakes(), 0);
    }
  }
  EXPECT_EQ(order, std::vector<int>({2, 0, 3, 1}));
  EXPECT_FALSE(mutex.is_locked());
}

TEST(AsyncMutexTest, TryLockFailsWhileHeldOrAwaited) {
  AsyncMutex mutex;
  std::optional<AsyncMutexGuard> held = mutex.try_lock();
  ASSERT_TRUE(held.has_value());
  EXPECT_FALSE(mutex.try_lock().has_value());

  std::vector<int> order;
  Contender waiting = contend(mutex, order, 1);
  EXPECT_FALSE(waiting.poll());
  held.reset();
  // The lock went to the waiter, not to a later try_lock.
  EXPECT_EQ(waiting.waker.wakes(), 1);
  // The waiter has been granted the lock but not polled yet; the grant alone is enough to make
  // try_lock fail.
  EXPECT_FALSE(mutex.try_lock().has_value());
  EXPECT_FALSE(waiting.poll());
  EXPECT_EQ(order, std::vector<int>({1}));
  waiting.release.reset();
  EXPECT_TRUE(waiting.poll());
  // The waiter's guard went away with its finished task, and with nobody queued the lock is free
  // again.
  EXPECT_TRUE(mutex.try_lock().has_value());
}

TEST(AsyncMutexTest, DroppedWaitersLeaveTheQueueWhetherQueuedOrGranted) {
  AsyncMutex mutex;
  std::vector<int> order;
  std::optional<AsyncMutexGuard> held = mutex.try_lock();
  Contender queued = contend(mutex, order, 1);
  Contender granted_then_dropped = contend(mutex, order, 2);
  Contender last = contend(mutex, order, 3);
  // The polls, not the declarations, set the queue: 2, then 1, then 3. Dropping 1 thus removes a
  // waiter from the middle, with neighbours on both sides.
  EXPECT_FALSE(granted_then_dropped.poll());
  EXPECT_FALSE(queued.poll());
  EXPECT_FALSE(last.poll());
  // Dropped while queued: it is unlinked and never woken.
  queued.task.reset();
  // Handing over: 2 is granted the lock, but is dropped before it runs; the
  // lock moves on to 3.
  held.reset();
  EXPECT_EQ(granted_then_dropped.waker.wakes(), 1);
  EXPECT_EQ(last.waker.wakes(), 0);
  // Destroying the suspended task passes its unused grant on at once, so 3 is woken without
  // another poll of 2.
  granted_then_dropped.task.reset();
  EXPECT_EQ(last.waker.wakes(), 1);
  EXPECT_FALSE(last.poll());
  EXPECT_EQ(order, std::vector<int>({3}));
  EXPECT_EQ(queued.waker.wakes(), 0);
  last.release.reset();
  EXPECT_TRUE(last.poll());
  EXPECT_FALSE(mutex.is_locked());
}

TEST(AsyncMutexTest, DroppingTheHolderMidWaitLetsTheLockGo) {
  AsyncMutex mutex;
  std::vector<int> order;
  Contender holder = contend(mutex, order, 1);
  EXPECT_FALSE(holder.poll());
  EXPECT_TRUE(mutex.is_locked());
  // The task is suspended at its release channel with the guard alive in its frame; destroying the
  // frame runs the guard's destructor.
  holder.task.reset();
  EXPECT_FALSE(mutex.is_locked());
}

TEST(AsyncMutexTest, ThreadsContendingKeepTheCriticalSectionExclusive) {
  AsyncMutex mutex;
  CompletionSource exchanges;
  // These counters are plain integers on purpose of the check: the async lock is all that orders
  // the threads' access to them.
  int inside = 0;
  int max_inside = 0;
  long total = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 16; ++t) {
    threads.emplace_back([&] {
      // The coroutine reaches its captures through this lambda object, which must outlive the
      // task; block_on returns only once the task is done, so it does.
      auto work = [&]() -> Task<void> {
        for (int round = 0; round < 25; ++round) {
          AsyncMutexGuard guard = co_await mutex.lock();
          ++inside;
          if (inside > max_inside) max_inside = inside;
          // Holds the lock across a wait that ends on another thread.
          total += (co_await exchanges.complete_after(std::chrono::milliseconds(0), 1)).value_or(0);
          --inside;
        }
      };
      block_on(work());
    });
  }
  for (auto& thread : threads) thread.join();
  // A second holder entering during another's wait would have raised this to 2.
  EXPECT_EQ(max_inside, 1);
  // Each of the 16 threads adds 1 in each of 25 rounds, 400 in all; a lost update or a wait that
  // ended without a value would make it less.
  EXPECT_EQ(total, 16 * 25);
}

TEST(SemaphoreTest, PermitsAreCountedAndAWideWaiterHoldsBackThoseBehind) {
  Semaphore semaphore(3);
  std::optional<SemaphorePermit> two = semaphore.try_acquire(2);
  ASSERT_TRUE(two.has_value());
  EXPECT_EQ(semaphore.available_permits(), 1u);

  auto wants = [&](std::size_t count, std::vector<std::size_t>& got) -> Task<void> {
    // The permit is a local of the coroutine, so its permits come back during the very poll that
    // finishes the task.
    SemaphorePermit permit = co_await semaphore.acquire(count);
    got.push_back(permit.count());
  };
  std::vector<std::size_t> got;
  PollableTask<void> wide(wants(3, got));
  PollableTask<void> narrow(wants(1, got));
  CountingWaker wide_waker, narrow_waker;
  EXPECT_FALSE(wide.poll(wide_waker.waker));
  // One permit is free, but the wide waiter asked first.
  EXPECT_FALSE(narrow.poll(narrow_waker.waker));
  // try_acquire respects the queue too: the one free permit is kept back for the wide waiter.
  EXPECT_FALSE(semaphore.try_acquire(1).has_value());
  // Now 1 + 2 = 3 permits are free, just enough for the wide waiter; its grant leaves 0, so the
  // narrow one stays queued.
  two.reset();
  EXPECT_EQ(wide_waker.wakes(), 1);
  EXPECT_EQ(narrow_waker.wakes(), 0);
  EXPECT_TRUE(wide.poll(wide_waker.waker));  // takes 3, then gives them back
  EXPECT_EQ(narrow_waker.wakes(), 1);
  EXPECT_TRUE(narrow.poll(narrow_waker.waker));
  EXPECT_EQ(got, std::vector<std::size_t>({3, 1}));
  EXPECT_EQ(semaphore.available_permits(), 3u);
}

TEST(SemaphoreTest, ManyThreadsNeverExceedThePermits) {
  Semaphore semaphore(3);
  CompletionSource exchanges;
  std::atomic<int> inside{0};
  std::atomic<int> max_inside{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 12; ++t) {
    threads.emplace_back([&] {
      auto work = [&]() -> Task<void> {
        for (int round = 0; round < 20; ++round) {
          SemaphorePermit permit = co_await semaphore.acquire();
          // The increment returns this thread's own count in one atomic step; reading inside
          // separately could miss a peak.
          int now = ++inside;
          int seen = max_inside.load();
          // Raises the maximum without a lock. A failed exchange reloads seen, so the loop ends
          // when this thread stores now or another has already stored at least as much.
          while (now > seen && !max_inside.compare_exchange_weak(seen, now)) {
          }
          co_await exchanges.complete_after(std::chrono::milliseconds(0), 0);
          // Counted out before the permit is destroyed at the end of the round. The other way
          // round, the next thread could enter first and make the count 4 with only 3 permits in
          // use.
          --inside;
        }
      };
      block_on(work());
    });
  }
  for (auto& thread : threads) thread.join();
  // At most 3, not exactly 3: whether three threads ever overlap depends on scheduling.
  EXPECT_LE(max_inside.load(), 3);
  EXPECT_EQ(semaphore.available_permits(), 3u);
}

struct InitError {
  std::string reason;
};
using Made = tev::Result<std::string, InitError>;

TEST(AsyncOnceCellTest, FailureLeavesItEmptyAndTheNextWaiterTries) {
  AsyncOnceCell<std::string> cell;
  CompletionSource exchanges;
  std::promise<void> first_done;
  int attempts = 0;
  auto failing = [&]() -> Task<Made> {
    ++attempts;
    // Keeps the first attempt unfinished until first_done is set, so that the second caller
    // arrives while it runs.
    co_await exchanges.complete_when(first_done.get_future().share(), 0);
    co_return tev::Err(InitError{"server unavailable"});
  };
  auto succeeding = [&]() -> Task<Made> {
    ++attempts;
    co_return std::string("keys");
  };
  auto getter = [&](auto init) -> Task<tev::Result<std::string, InitError>> {
    auto got = co_await cell.get_or_try_init(init);
    if (!got) co_return tev::Err(got.error());
    // The first dereference gives the pointer into the cell, the second the string, which is
    // copied into the result.
    co_return **got;
  };

  PollableTask<tev::Result<std::string, InitError>> first(getter(failing));
  PollableTask<tev::Result<std::string, InitError>> second(getter(succeeding));
  CountingWaker first_waker, second_waker;
  EXPECT_FALSE(first.poll(first_waker.waker));
  EXPECT_FALSE(second.poll(second_waker.waker));  // waits for the running attempt
  // The second caller waits for the cell's lock, so its init has not been called.
  EXPECT_EQ(attempts, 1);
  first_done.set_value();
  // Comes before the next poll, which must find the completion delivered to finish the task.
  exchanges.join();
  ASSERT_TRUE(first.poll(first_waker.waker));
  auto first_result = first.take_result();
  ASSERT_FALSE(first_result.has_value());
  EXPECT_EQ(first_result.error().reason, "server unavailable");
  EXPECT_EQ(cell.get(), nullptr);
  // The failed attempt let go of the lock as it returned, which woke the second caller.
  EXPECT_EQ(second_waker.wakes(), 1);
  ASSERT_TRUE(second.poll(second_waker.waker));
  EXPECT_EQ(second.take_result().value(), "keys");
  EXPECT_EQ(attempts, 2);
  ASSERT_NE(cell.get(), nullptr);
  // Set once: later callers get the value without running their init.
  EXPECT_EQ(block_on(getter(failing)).value(), "keys");
  EXPECT_EQ(attempts, 2);
}

TEST(AsyncOnceCellTest, DroppedInitialisationLetsTheNextOneRun) {
  AsyncOnceCell<int> cell;
  auto [sender, receiver] = oneshot<int>();
  // Owns the receiver, while sender stays alive in the test, so this initialisation cannot end by
  // itself.
  auto slow = [&, rx = std::move(receiver)]() mutable -> Task<tev::Result<int, InitError>> {
    co_return (co_await std::move(rx)).value_or(0);
  };
  auto quick = []() -> Task<tev::Result<int, InitError>> { co_return 5; };
  {
    auto run = [&]() -> Task<int> { co_return **(co_await cell.get_or_try_init(std::move(slow))); };
    PollableTask<int> dropped(run());
    CountingWaker waker;
    // Suspended inside init with the cell's lock held; the end of this block destroys the whole
    // chain, lock guard included.
    EXPECT_FALSE(dropped.poll(waker.waker));
  }
  auto run_quick = [&]() -> Task<int> { co_return **(co_await cell.get_or_try_init(quick)); };
  // Would never return if the dropped task had kept the lock; 5 shows that quick ran against an
  // empty cell.
  EXPECT_EQ(block_on(run_quick()), 5);
}

TEST(AsyncOnceCellTest, ConcurrentCallersShareOneInitialisation) {
  AsyncOnceCell<int> cell;
  CompletionSource exchanges;
  std::atomic<int> attempts{0};
  std::vector<std::thread> threads;
  std::vector<int> seen(16, 0);
  for (int t = 0; t < 16; ++t) {
    // t is captured by value because the loop goes on changing it; each thread then writes only
    // its own element of seen, which needs no lock.
    threads.emplace_back([&, t] {
      auto init = [&]() -> Task<tev::Result<int, InitError>> {
        ++attempts;
        co_return (co_await exchanges.complete_after(std::chrono::milliseconds(2), 99)).value_or(0);
      };
      auto run = [&]() -> Task<int> { co_return **(co_await cell.get_or_try_init(init)); };
      seen[static_cast<std::size_t>(t)] = block_on(run());
    });
  }
  for (auto& thread : threads) thread.join();
  // Callers that waited find the value in the check made after taking the lock, and later ones in
  // the check before it, so 16 calls run a single init.
  EXPECT_EQ(attempts.load(), 1);
  for (int value : seen) EXPECT_EQ(value, 99);
}

}  // namespace
}  // namespace tev_async

/*
 * Checks coroutine tasks in two ways: run to completion with block_on(), and polled by hand
 * through PollableTask with a CountingWaker. Values come at once from nested tasks, or later
 * through a oneshot channel whose sender is held by the test or by a CompletionSource thread.
 * Where a coroutine lambda has captures, they live in the closure and not in the coroutine, so the
 * closure and what it refers to must stay alive until the task has finished or been destroyed.
 */
#include "foundation/tev-async/task.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "foundation/tev-async/oneshot.h"
#include "foundation/tev-async/testing/completion_source.h"
#include "foundation/tev-async/testing/counting_waker.h"
#include "foundation/tev-log/panic.h"

namespace tev_async {
namespace {

using testing::CompletionSource;
using testing::CountingWaker;

Task<int> constant(int value) { co_return value; }

Task<int> sum_of_three() {
  // Each co_await runs its child to the end before the next child is created, giving 1 + 2 + 3 =
  // 6.
  int a = co_await constant(1);
  int b = co_await constant(2);
  int c = co_await constant(3);
  co_return a + b + c;
}

TEST(TaskTest, NestedTasksRunToTheirResult) { EXPECT_EQ(block_on(sum_of_three()), 6); }

TEST(TaskTest, DoesNothingUntilPolled) {
  bool started = false;
  auto make = [&]() -> Task<void> {
    started = true;
    co_return;
  };
  // Calling the lambda only builds the task; the body, and with it the flag, waits for the first
  // poll.
  Task<void> task = make();
  EXPECT_FALSE(started);
  block_on(std::move(task));
  EXPECT_TRUE(started);
}

TEST(TaskTest, MoveOnlyResultsPassThrough) {
  // A unique_ptr can't be copied, so a copy anywhere on the result's way through both tasks and
  // block_on() would not compile.
  auto make = []() -> Task<std::unique_ptr<std::string>> { co_return std::make_unique<std::string>("kept"); };
  auto outer = [&]() -> Task<std::unique_ptr<std::string>> { co_return co_await make(); };
  EXPECT_EQ(*block_on(outer()), "kept");
}

Task<int> panics_deep_inside() {
  tev_log::forward_panic(tev_log::LoggableString("broken invariant"));
  // The co_return makes this function a coroutine, so the panic is raised when the task runs and
  // not when it is created.
  co_return 0;
}

TEST(TaskTest, PanicReachesTheAwaiterAndTheRoot) {
  bool caught_inside = false;
  auto catching = [&]() -> Task<int> {
    try {
      co_await panics_deep_inside();
    } catch (const tev_log::Panic& panic) {
      caught_inside = panic.message() == "broken invariant";
    }
    // The 7 shows that a task which catches a child's panic can still finish normally.
    co_return 7;
  };
  EXPECT_EQ(block_on(catching()), 7);
  EXPECT_TRUE(caught_inside);

  // Nothing catches here, so the addition is never done and the panic passes through this task to
  // the caller of block_on().
  auto passing_on = []() -> Task<int> { co_return 1 + co_await panics_deep_inside(); };
  EXPECT_THROW(block_on(passing_on()), tev_log::Panic);
}

TEST(TaskTest, ExceptionAfterASuspensionReachesTheRoot) {
  CompletionSource exchanges;
  // The delay runs from this call, not from the co_await; 5 ms normally lets the task suspend
  // first.
  auto reply = exchanges.complete_after(std::chrono::milliseconds(5), 1);
  auto make = [&]() -> Task<int> {
    std::optional<int> got = co_await std::move(reply);
    if (got) throw std::runtime_error("after the wait");
    co_return 0;
  };
  try {
    block_on(make());
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "after the wait");
  }
}

TEST(PollableTaskTest, PendingUntilWokenThenReady) {
  auto [sender, receiver] = oneshot<int>();
  // The receiver sits in the closure until the body moves it out, which needs mutable.
  auto make = [&, rx = std::move(receiver)]() mutable -> Task<int> {
    std::optional<int> got = co_await std::move(rx);
    // A lost value would give -1 * 2 = -2, which can't be mistaken for the expected 21 * 2 = 42.
    co_return got.value_or(-1) * 2;
  };
  PollableTask<int> root(make());
  CountingWaker first;
  EXPECT_FALSE(root.poll(first.waker));
  // A poll before the wake finds the task still waiting and moves the wake
  // to the newest waker.
  CountingWaker second;
  EXPECT_FALSE(root.poll(second.waker));
  EXPECT_TRUE(sender.send(21));
  EXPECT_EQ(first.wakes(), 0);
  EXPECT_EQ(second.wakes(), 1);
  EXPECT_TRUE(root.poll(second.waker));
  EXPECT_EQ(root.take_result(), 42);
}

TEST(PollableTaskTest, DroppingASuspendedChainRunsItsDestructors) {
  auto channel = oneshot<int>();
  OneshotSender<int>& sender = channel.first;
  auto alive = std::make_shared<int>(0);
  auto inner = [](std::shared_ptr<int> held, OneshotReceiver<int> rx) -> Task<int> {
    std::optional<int> got = co_await std::move(rx);
    co_return *held + got.value_or(0);
  };
  auto outer = [&](std::shared_ptr<int> held) -> Task<int> {
    co_return co_await inner(held, std::move(channel.second));
  };
  {
    PollableTask<int> root(outer(alive));
    CountingWaker waker;
    EXPECT_FALSE(root.poll(waker.waker));
    // One reference in the test, one in outer's parameter and one in inner's make 3; destroying
    // root must give back the last two.
    EXPECT_EQ(alive.use_count(), 3);
  }
  EXPECT_EQ(alive.use_count(), 1);
  // The exchange finishing after the task was dropped goes nowhere.
  EXPECT_FALSE(sender.send(1));
}

TEST(BlockOnTest, SleepsUntilAnotherThreadCompletes) {
  CompletionSource exchanges;
  std::promise<void> go;
  auto reply = exchanges.complete_when(go.get_future().share(), std::string("body"));
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    go.set_value();
  });
  auto make = [&]() -> Task<std::string> { co_return (co_await std::move(reply)).value_or("none"); };
  EXPECT_EQ(block_on(make()), "body");
  opener.join();
}

TEST(BlockOnTest, AbandonedExchangeGivesNoValue) {
  CompletionSource exchanges;
  std::promise<void> go;
  auto reply = exchanges.abandon_when<int>(go.get_future().share());
  // The trigger fires before the task runs, so the sender may be dropped before or during the
  // await; both must give an empty optional.
  go.set_value();
  auto make = [&]() -> Task<bool> { co_return (co_await std::move(reply)).has_value(); };
  EXPECT_FALSE(block_on(make()));
}

TEST(BlockOnTest, ManyThreadsEachDriveTheirOwnTasks) {
  CompletionSource exchanges;
  std::vector<std::thread> threads;
  std::vector<int> results(16, 0);
  for (int i = 0; i < 16; ++i) {
    // i is copied because the loop goes on changing it. Each thread writes only its own element of
    // results, so the vector needs no lock.
    threads.emplace_back([&, i] {
      auto make = [&]() -> Task<int> {
        int total = 0;
        // Thread 3, for example, adds 3 twenty times and returns 60; a lost value would add 0 and
        // show up as a lower total.
        for (int round = 0; round < 20; ++round)
          total += (co_await exchanges.complete_after(std::chrono::milliseconds(0), i)).value_or(0);
        co_return total;
      };
      results[static_cast<std::size_t>(i)] = block_on(make());
    });
  }
  for (auto& thread : threads) thread.join();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(results[static_cast<std::size_t>(i)], 20 * i);
}

}  // namespace
}  // namespace tev_async

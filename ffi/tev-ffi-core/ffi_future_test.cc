#include "ffi/tev-ffi-core/ffi_future.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <thread>

#include "ffi/tev-ffi-core/testing/c_host.h"
#include "foundation/tev-async/testing/completion_source.h"
#include "foundation/tev-log/panic.h"

namespace tev_ffi_core {
namespace {

using tev_async::Task;
using testing::ContinuationLog;
using testing::outcome_of;
using testing::take_text;

constexpr auto kQuiet = std::chrono::milliseconds(50);

Task<CallResult<std::string>> ready_text(std::string text) { co_return text; }

// Waits for an exchange that another thread finishes; holds `alive` meanwhile.
Task<CallResult<std::string>> exchange_text(tev_async::OneshotReceiver<std::string> reply,
                                            std::shared_ptr<int> alive) {
  std::optional<std::string> got = co_await std::move(reply);
  (void)alive;
  co_return got.value_or("abandoned");
}

struct Gate {
  std::promise<void> promise;
  std::shared_future<void> opened = promise.get_future().share();
  void open() { promise.set_value(); }
};

testing::Outcome complete_buffer(std::uint64_t handle) {
  TevCallStatus status{};
  TevBuffer result = tev_ffi_core_future_complete_buffer(handle, &status);
  return outcome_of(status, take_text(result));
}

TEST(FfiFutureTest, AFinishedCallAnswersReadyBeforePollReturns) {
  const std::size_t before = live_future_count();
  const std::uint64_t handle = start_future<std::string>(ready_text("done"));
  ContinuationLog log;
  tev_ffi_core_future_poll_buffer(handle, &ContinuationLog::on_poll, log.data());
  EXPECT_EQ(log.count(), 1u);
  EXPECT_EQ(log.next(), TEV_FUTURE_POLL_READY);
  testing::Outcome out = complete_buffer(handle);
  EXPECT_EQ(out.code, TEV_CALL_SUCCESS);
  EXPECT_EQ(out.text, "done");
  // The result is taken once.
  EXPECT_EQ(complete_buffer(handle).text, "the result of the future was already taken");
  tev_ffi_core_future_free_buffer(handle);
  EXPECT_EQ(live_future_count(), before);
}

TEST(FfiFutureTest, AWaitingCallIsWokenFromTheExchangeThread) {
  tev_async::testing::CompletionSource exchanges;
  Gate gate;
  const std::uint64_t handle = start_future<std::string>(
      exchange_text(exchanges.complete_when(gate.opened, std::string("reply")), std::make_shared<int>()));
  ContinuationLog log;
  tev_ffi_core_future_poll_buffer(handle, &ContinuationLog::on_poll, log.data());
  EXPECT_EQ(log.next(kQuiet), std::nullopt);
  EXPECT_EQ(complete_buffer(handle).text, "the future is not ready");
  gate.open();
  EXPECT_EQ(log.next(), TEV_FUTURE_POLL_MAYBE_READY);
  tev_ffi_core_future_poll_buffer(handle, &ContinuationLog::on_poll, log.data());
  EXPECT_EQ(log.next(), TEV_FUTURE_POLL_READY);
  EXPECT_EQ(complete_buffer(handle).text, "reply");
  exchanges.join();
  EXPECT_EQ(log.count(), 2u);
  tev_ffi_core_future_free_buffer(handle);
}

// A leaf that wakes its waker during the poll that finds it not ready.
class WakesDuringPoll : public tev_async::LeafAwaiter {
 public:
  bool poll_ready(const tev_async::Waker& waker) noexcept override {
    if (woke_) return true;
    woke_ = true;
    waker.wake();
    return false;
  }
  void await_resume() const noexcept {}

 private:
  bool woke_ = false;
};

Task<CallResult<std::string>> wakes_itself() {
  co_await WakesDuringPoll();
  co_return std::string("second poll");
}

// A host whose continuation polls again (or completes) at once, from inside.
struct EagerHost {
  std::uint64_t handle = 0;
  int polls = 0;
  std::vector<int> codes;
  testing::Outcome result;
  static void on_poll(std::uint64_t data, std::int8_t code) {
    auto* host = reinterpret_cast<EagerHost*>(static_cast<std::uintptr_t>(data));
    host->codes.push_back(code);
    if (code == TEV_FUTURE_POLL_MAYBE_READY) host->poll();
    else host->result = complete_buffer(host->handle);
  }
  void poll() {
    ++polls;
    tev_ffi_core_future_poll_buffer(handle, &EagerHost::on_poll, reinterpret_cast<std::uintptr_t>(this));
  }
};

TEST(FfiFutureTest, AContinuationMayPollAgainFromInside) {
  EagerHost host;
  host.handle = start_future<std::string>(wakes_itself());
  host.poll();
  EXPECT_EQ(host.codes, std::vector<int>({TEV_FUTURE_POLL_MAYBE_READY, TEV_FUTURE_POLL_READY}));
  EXPECT_EQ(host.polls, 2);
  EXPECT_EQ(host.result.text, "second poll");
  tev_ffi_core_future_free_buffer(host.handle);
}

TEST(FfiFutureTest, CancelAnswersTheWaitingContinuationAndCompleteReportsCancelled) {
  tev_async::testing::CompletionSource exchanges;
  Gate gate;
  auto alive = std::make_shared<int>();
  const std::uint64_t handle =
      start_future<std::string>(exchange_text(exchanges.complete_when(gate.opened, std::string("late")), alive));
  ContinuationLog log;
  tev_ffi_core_future_poll_buffer(handle, &ContinuationLog::on_poll, log.data());
  EXPECT_EQ(alive.use_count(), 2);
  tev_ffi_core_future_cancel_buffer(handle);
  EXPECT_EQ(log.next(), TEV_FUTURE_POLL_READY);
  EXPECT_EQ(alive.use_count(), 1);  // the work was abandoned
  EXPECT_EQ(complete_buffer(handle).code, TEV_CALL_CANCELLED);
  // Polled after the cancel: ready at once, still cancelled.
  tev_ffi_core_future_poll_buffer(handle, &ContinuationLog::on_poll, log.data());
  EXPECT_EQ(log.next(), TEV_FUTURE_POLL_READY);
  gate.open();
  exchanges.join();
  EXPECT_EQ(exchanges.discarded_sends(), 1);
  EXPECT_EQ(log.count(), 2u);
  tev_ffi_core_future_free_buffer(handle);
}

TEST(FfiFutureTest, CancelAfterTheCallFinishedKeepsItsResult) {
  const std::uint64_t handle = start_future<std::string>(ready_text("kept"));
  ContinuationLog log;
  tev_ffi_core_future_poll_buffer(handle, &ContinuationLog::on_poll, log.data());
  EXPECT_EQ(log.next(), TEV_FUTURE_POLL_READY);
  tev_ffi_core_future_cancel_buffer(handle);
  EXPECT_EQ(complete_buffer(handle).text, "kept");
  tev_ffi_core_future_free_buffer(handle);
}

TEST(FfiFutureTest, FreeingUnpolledOrHalfRunFuturesAbandonsTheirWork) {
  tev_async::testing::CompletionSource exchanges;
  Gate gate;
  auto alive = std::make_shared<int>();
  const std::size_t before = live_future_count();

  const std::uint64_t unpolled =
      start_future<std::string>(exchange_text(exchanges.complete_when(gate.opened, std::string("a")), alive));
  const std::uint64_t half_run =
      start_future<std::string>(exchange_text(exchanges.complete_when(gate.opened, std::string("b")), alive));
  ContinuationLog log;
  tev_ffi_core_future_poll_buffer(half_run, &ContinuationLog::on_poll, log.data());
  EXPECT_EQ(alive.use_count(), 3);
  tev_ffi_core_future_free_buffer(unpolled);
  tev_ffi_core_future_free_buffer(half_run);
  EXPECT_EQ(alive.use_count(), 1);
  EXPECT_EQ(live_future_count(), before);
  // The exchanges finish afterwards: nothing is woken, nothing freed is touched.
  gate.open();
  exchanges.join();
  EXPECT_EQ(exchanges.discarded_sends(), 2);
  EXPECT_EQ(log.next(kQuiet), std::nullopt);
  // A freed handle is unknown from now on.
  tev_ffi_core_future_poll_buffer(half_run, &ContinuationLog::on_poll, log.data());
  EXPECT_EQ(log.next(), TEV_FUTURE_POLL_READY);
  EXPECT_EQ(complete_buffer(half_run).text, "invalid future handle");
}

TEST(FfiFutureTest, HandlesOfAnotherFamilyAreUnknownThere) {
  const std::uint64_t handle = start_future<std::string>(ready_text("text"));
  ContinuationLog log;
  tev_ffi_core_future_poll_u8(handle, &ContinuationLog::on_poll, log.data());
  EXPECT_EQ(log.next(), TEV_FUTURE_POLL_READY);
  TevCallStatus status{};
  EXPECT_EQ(tev_ffi_core_future_complete_u8(handle, &status), 0);
  EXPECT_EQ(outcome_of(status).text, "invalid future handle");
  tev_ffi_core_future_free_u8(handle);  // not freed through the wrong family
  EXPECT_EQ(testing::drive_buffer_future(handle).text, "text");
  tev_ffi_core_future_free_buffer(handle);
}

TEST(FfiFutureTest, FailuresInsideTheTaskBecomeStatusTwo) {
  auto panics = []() -> Task<CallResult<std::string>> {
    tev_log::forward_panic(tev_log::LoggableString("broken invariant"));
    co_return std::string();
  };
  auto throws_other = []() -> Task<CallResult<std::string>> {
    throw 7;
    co_return std::string();
  };
  auto fails = []() -> Task<CallResult<std::string>> { co_return tev::Err(CallFailure::error("msg")); };
  struct Case {
    Task<CallResult<std::string>> task;
    int code;
    std::string text;
  };
  Case cases[] = {{panics(), TEV_CALL_UNEXPECTED_ERROR, "broken invariant"},
                  {throws_other(), TEV_CALL_UNEXPECTED_ERROR, "Unknown panic!"},
                  {fails(), TEV_CALL_ERROR, "msg"}};
  for (Case& c : cases) {
    const std::uint64_t handle = start_future<std::string>(std::move(c.task));
    testing::Outcome out = testing::drive_buffer_future(handle);
    EXPECT_EQ(out.code, c.code);
    EXPECT_EQ(out.text, c.text);
    tev_ffi_core_future_free_buffer(handle);
  }
}

// Every family: poll, complete with its C type, free.
template <class V, class Poll, class Complete, class Free>
void round_trip(V value, Poll poll, Complete complete, Free free_future_call) {
  auto make = [](V v) -> Task<CallResult<V>> { co_return v; };
  const std::uint64_t handle = start_future<V>(make(value));
  ContinuationLog log;
  poll(handle, &ContinuationLog::on_poll, log.data());
  EXPECT_EQ(log.next(), TEV_FUTURE_POLL_READY);
  TevCallStatus status{};
  if constexpr (std::is_same_v<V, std::monostate>) {
    complete(handle, &status);
  } else {
    EXPECT_EQ(complete(handle, &status), value);
  }
  EXPECT_EQ(outcome_of(status).code, TEV_CALL_SUCCESS);
  free_future_call(handle);
}

TEST(FfiFutureTest, EveryResultFamilyCompletesThroughItsOwnCalls) {
  int target = 0;
  round_trip<std::uint8_t>(200, tev_ffi_core_future_poll_u8, tev_ffi_core_future_complete_u8, tev_ffi_core_future_free_u8);
  round_trip<std::int8_t>(-100, tev_ffi_core_future_poll_i8, tev_ffi_core_future_complete_i8, tev_ffi_core_future_free_i8);
  round_trip<std::uint16_t>(60000, tev_ffi_core_future_poll_u16, tev_ffi_core_future_complete_u16,
                            tev_ffi_core_future_free_u16);
  round_trip<std::int16_t>(-30000, tev_ffi_core_future_poll_i16, tev_ffi_core_future_complete_i16,
                           tev_ffi_core_future_free_i16);
  round_trip<std::uint32_t>(4000000000u, tev_ffi_core_future_poll_u32, tev_ffi_core_future_complete_u32,
                            tev_ffi_core_future_free_u32);
  round_trip<std::int32_t>(-2000000000, tev_ffi_core_future_poll_i32, tev_ffi_core_future_complete_i32,
                           tev_ffi_core_future_free_i32);
  round_trip<std::uint64_t>(18446744073709551615ull, tev_ffi_core_future_poll_u64, tev_ffi_core_future_complete_u64,
                            tev_ffi_core_future_free_u64);
  round_trip<std::int64_t>(-9000000000000000000ll, tev_ffi_core_future_poll_i64, tev_ffi_core_future_complete_i64,
                           tev_ffi_core_future_free_i64);
  round_trip<float>(1.5f, tev_ffi_core_future_poll_f32, tev_ffi_core_future_complete_f32, tev_ffi_core_future_free_f32);
  round_trip<double>(-2.25, tev_ffi_core_future_poll_f64, tev_ffi_core_future_complete_f64,
                     tev_ffi_core_future_free_f64);
  round_trip<void*>(&target, tev_ffi_core_future_poll_pointer, tev_ffi_core_future_complete_pointer,
                    tev_ffi_core_future_free_pointer);
  round_trip<std::monostate>(std::monostate{}, tev_ffi_core_future_poll_void, tev_ffi_core_future_complete_void,
                             tev_ffi_core_future_free_void);
}

TEST(FfiFutureTest, ManyHostThreadsPollTheirOwnFutures) {
  tev_async::testing::CompletionSource exchanges;
  std::vector<std::thread> threads;
  std::atomic<int> good{0};
  for (int t = 0; t < 16; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 10; ++round) {
        const std::string text = std::to_string(t) + "/" + std::to_string(round);
        const std::uint64_t handle = start_future<std::string>(
            exchange_text(exchanges.complete_after(std::chrono::milliseconds(0), text), nullptr));
        if (testing::drive_buffer_future(handle).text == text) ++good;
        tev_ffi_core_future_free_buffer(handle);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(good.load(), 160);
}

}  // namespace
}  // namespace tev_ffi_core

/*
 * Exercises the logging macros, the result helpers and forward_panic from outside, reading back
 * what was logged through ScopedLogCapture. The first test has no capture and relies on logging
 * being off, the state the library starts in, so a level left raised by another test would break
 * it.
 */
#include "foundation/tev-log/log.h"

#include <gtest/gtest.h>

#include "foundation/tev-log/panic.h"
#include "foundation/tev-log/result_logger.h"
#include "foundation/tev-log/testing/log_capture.h"

namespace tev_log {
namespace {

// Counts how often its log form is rendered.
struct Counting {
  // Mutable because log_format receives a const reference but must still count.
  mutable int renders = 0;
};
FmtResult log_format(Formatter& f, const Counting& c) {
  ++c.renders;
  return f.write_str("counted");
}

TEST(Log, OffByDefaultAndArgumentsAreNeverFormatted) {
  Counting c;
  for (Level level : {Level::Error, Level::Warn, Level::Info, Level::Debug, Level::Trace})
    EXPECT_FALSE(enabled(level));
  TEV_LOG_ERROR("value {}", display(c));
  TEV_LOG_TRACE("value {}", display(c));
  // A failed result passed through log_err must stay unrendered too: the counter inside the
  // returned error is still 0.
  tev::Result<int, Counting> failed = tev::Err(Counting{});
  auto back = log_err(std::move(failed));
  EXPECT_FALSE(back.has_value());
  EXPECT_EQ(c.renders, 0);
  EXPECT_EQ(back.error().renders, 0);
}

TEST(Log, CapturedRecordsCarryTargetAndMessage) {
  testing::ScopedLogCapture capture;
  Counting c;
  // The macro puts its own line into the target, so the TEV_LOG_WARN call must stay directly below
  // this one.
  const int line = __LINE__ + 1;
  TEV_LOG_WARN("value {}", display(c));
  auto records = capture.records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, Level::Warn);
  EXPECT_EQ(records[0].message, "value counted");
  EXPECT_EQ(records[0].target, "TV:foundation/tev-log/log_test.cc:" + std::to_string(line));
  EXPECT_EQ(c.renders, 1);
}

TEST(ResultLogger, LogErrHandsTheValueOnAndDropsTheContext) {
  testing::ScopedLogCapture capture;
  ResultLogger<int, std::string> ok(5);
  EXPECT_EQ(log_err(std::move(ok)).value(), 5);
  EXPECT_TRUE(capture.records().empty());

  // The record joins context and error as "context: boom", while the returned Result carries the
  // bare "boom".
  ResultLogger<int, std::string> failed = tev::Err(ErrorLogger<std::string>(std::string("boom"), "context"));
  // The target names the line of the log_err call, so that call has to follow immediately.
  const int line = __LINE__ + 1;
  tev::Result<int, std::string> bare = log_err(std::move(failed));
  EXPECT_EQ(bare.error(), "boom");
  auto records = capture.records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, Level::Error);
  EXPECT_EQ(records[0].message, "context: boom");
  EXPECT_EQ(records[0].target, "TV:foundation/tev-log/log_test.cc:" + std::to_string(line));
}

TEST(ResultLogger, ConsumeErrAndAbsentValues) {
  testing::ScopedLogCapture capture;
  consume_err(tev::Result<void, std::string>());
  EXPECT_TRUE(capture.records().empty());
  consume_err(tev::Result<void, std::string>(tev::Err(std::string("dropped"))));
  ASSERT_EQ(capture.records().size(), 1u);
  EXPECT_EQ(capture.records()[0].message, "dropped");

  EXPECT_EQ(log_none_msg_at_level(std::optional<int>(3), Level::Error, "missing"), 3);
  // Still the one record from consume_err: a present value logs nothing.
  EXPECT_EQ(capture.records().size(), 1u);
  EXPECT_EQ(log_none_msg_at_level(std::optional<int>(), Level::Info, "missing"), std::nullopt);
  ASSERT_EQ(capture.records().size(), 2u);
  EXPECT_EQ(capture.records()[1].level, Level::Info);
  EXPECT_EQ(capture.records()[1].message, "missing");
}

TEST(Panic, ForwardPanicNeverReturns) {
  bool returned = false;
  try {
    forward_panic(LoggableString("invariant broken"));
    returned = true;
  } catch (const Panic& p) {
    EXPECT_EQ(p.message(), "invariant broken");
    EXPECT_STREQ(p.what(), "invariant broken");
  }
  EXPECT_FALSE(returned);
}

TEST(Panic, LoggedWithPrefixWhenCaptured) {
  testing::ScopedLogCapture capture;
  // The record is emitted before the throw, so it is there once the exception has been caught.
  EXPECT_THROW(forward_panic(LoggableString("bad state")), Panic);
  ASSERT_EQ(capture.records().size(), 1u);
  EXPECT_EQ(capture.records()[0].message, "panic: bad state");
  // A result of 0 from rfind at position 0 means "starts with"; the line number in panic.cc is
  // left open, so edits there do not break the test.
  EXPECT_EQ(capture.records()[0].target.rfind("TV:foundation/tev-log/panic.cc:", 0), 0u);
}

}  // namespace
}  // namespace tev_log

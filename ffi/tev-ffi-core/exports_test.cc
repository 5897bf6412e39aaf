// The exported calls end to end, through the C interface, with the test
// operations and clients.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "ffi/tev-ffi-core/sdk_core.h"
#include "ffi/tev-ffi-core/tev_ffi.h"
#include "ffi/tev-ffi-core/testing/c_host.h"
#include "ffi/tev-ffi-core/testing/test_operations.h"
#include "foundation/tev-async/oneshot.h"
#include "foundation/tev-base/settings.h"
#include "foundation/tev-async/testing/completion_source.h"
#include "foundation/tev-log/testing/log_capture.h"

namespace tev_ffi_core {
namespace {

using testing::envelope;
using testing::Outcome;

// The text is pasted into the message without JSON escaping, so pass only text free of quotes,
// backslashes and control characters.
std::string internal_json(const std::string& text) {
  return "{\"name\":\"Internal\",\"message\":\"an internal error occurred, please contact Tevora at "
         "support@tevora.com or https://developer.tevora.com/community: " +
         text + "\"}";
}

// The fixture resets no ids between tests, so tests take a fresh id from new_client and compare
// later ids relative to it.
class ExportsTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::install_test_operations(); }

  // A failed creation is recorded with its text by the EXPECT, which does not stop the test.
  // stoull then throws on that text, because an error message does not start with a number.
  std::uint64_t new_client(const std::string& name) {
    Outcome made = testing::init_client(testing::client_config(name));
    EXPECT_EQ(made.code, TEV_CALL_SUCCESS) << made.text;
    return std::stoull(made.text);
  }
};

TEST_F(ExportsTest, ReleaseClientRefusesTextsThatAreNotAnUnsignedInteger) {
  struct Case {
    std::string text;
    std::string message;
  };
  // The column tells how far the reader got. The quoted 7 is three characters long and fails at
  // column 3, once the whole string is read, while empty input fails at column 0. A number written
  // with an exponent counts as floating point even when its value is whole, so 1e3 is refused and
  // reported as 1000.0.
  const Case cases[] = {
      {"\"7\"", "invalid type: string \"7\", expected u64 at line 1 column 3"},
      {"-1", "invalid value: integer `-1`, expected u64 at line 1 column 2"},
      {"1.5", "invalid type: floating point `1.5`, expected u64 at line 1 column 3"},
      {"1e3", "invalid type: floating point `1000.0`, expected u64 at line 1 column 3"},
      {"7 8", "trailing characters at line 1 column 3"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"\xff", "expected value at line 1 column 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Outcome out = testing::release_client(c.text);
    EXPECT_EQ(out.code, TEV_CALL_ERROR);
    EXPECT_TRUE(out.well_formed);
    EXPECT_EQ(out.text, c.message);
  }
}

TEST_F(ExportsTest, ReleasingAClientTwiceFailsTheSecondTime) {
  const std::uint64_t id = new_client("twice");
  // The space and newline around the id are JSON whitespace and must be accepted. The second
  // release then fails because the id is gone, not because of how it is written.
  EXPECT_EQ(testing::release_client(" " + std::to_string(id) + "\n").code, TEV_CALL_SUCCESS);
  Outcome again = testing::release_client(std::to_string(id));
  EXPECT_EQ(again.code, TEV_CALL_ERROR);
  EXPECT_EQ(again.text, internal_json("internal error: Could not drop SDK client. Invalid client ID"));
}

TEST_F(ExportsTest, AnInvocationNamingAnUnknownClientFails) {
  // This is the largest value a u64 holds, so it reads as a valid id and the failure has to come
  // from the client lookup.
  const std::string text = envelope("TestEcho", R"({"text":"x"})", 18446744073709551615ull);
  for (Outcome out : {testing::invoke_sync(text), testing::invoke_async(text)}) {
    EXPECT_EQ(out.code, TEV_CALL_ERROR);
    EXPECT_EQ(out.text, internal_json("invalid client id"));
  }
}

TEST_F(ExportsTest, UnreadableInvocationsGiveTheReadersMessage) {
  struct Case {
    std::string text;
    std::string message;
  };
  // For the empty invocation object the column is 17, the outer closing brace, not 16 where the
  // inner object ends: the mismatch is reported once the whole text is read. In the last case \xc3
  // starts a two-byte sequence that \x28 cannot continue, and the error is placed at the string's
  // closing quote, column 18.
  const Case cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"{}", "missing field `invocation` at line 1 column 2"},
      {"5", "invalid type: integer `5`, expected struct InvokeParameters at line 1 column 1"},
      {R"({"invocation":{}})", "data did not match any variant of untagged enum Invocation at line 1 column 17"},
      {envelope("NoSuchOperation", "{}"),
       "data did not match any variant of untagged enum Invocation at line 1 column 72"},
      {"{\"invocation\":\"\xc3\x28\"}", "invalid unicode code point at line 1 column 18"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    for (Outcome out : {testing::invoke_sync(c.text), testing::invoke_async(c.text)}) {
      EXPECT_EQ(out.code, TEV_CALL_ERROR);
      EXPECT_EQ(out.text, c.message);
    }
  }
}

TEST_F(ExportsTest, OperationsRunOnTheirClientOrWithoutOne) {
  const std::uint64_t id = new_client("alice");
  // With a client id, TestEcho puts the client's name before the text, so the answer shows which
  // form of the operation ran.
  const std::string on_client = envelope("TestEcho", R"({"text":"hi"})", id);
  EXPECT_EQ(testing::invoke_sync(on_client).text, "alice:hi");
  EXPECT_EQ(testing::invoke_async(on_client).text, "alice:hi");
  // An operation that needs no client skips any "clientId", whatever it holds.
  const std::string skipped =
      R"({"invocation":{"clientId":"not a number","parameters":{"name":"TestEcho","parameters":{"text":"plain"}}}})";
  // The missing name prefix shows that the form without a client ran.
  EXPECT_EQ(testing::invoke_sync(skipped).text, "plain");
  // Waits for an exchange that finishes on another thread.
  EXPECT_EQ(testing::invoke_async(envelope("TestWait", R"({"delay_ms":5,"text":"w"})", id)).text, "alice:w");
  // The operation suspends here too, so the synchronous call has to hold its thread until the
  // other thread finishes the exchange.
  EXPECT_EQ(testing::invoke_sync(envelope("TestWait", R"({"delay_ms":5,"text":"w"})", id)).text, "alice:w");
  EXPECT_EQ(testing::release_client(std::to_string(id)).code, TEV_CALL_SUCCESS);
}

TEST_F(ExportsTest, OperationFailuresAndPanicsReachTheHostAsStatuses) {
  struct Case {
    std::string name;
    std::string parameters;
    int code;
    std::string text;
  };
  // A failure the operation returns arrives as TEV_CALL_ERROR with a JSON text. A panic arrives as
  // TEV_CALL_UNEXPECTED_ERROR with its bare message, or with a fixed text when there is no message
  // to pass on, so a host must check the code before parsing the text.
  const Case cases[] = {
      {"TestFail", "{}", TEV_CALL_ERROR, internal_json("test operation failed")},
      {"TestPanic", R"({"message":"boom"})", TEV_CALL_UNEXPECTED_ERROR, "boom"},
      {"TestThrow", "{}", TEV_CALL_UNEXPECTED_ERROR, "Unknown panic!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (Outcome out : {testing::invoke_sync(envelope(c.name, c.parameters)),
                        testing::invoke_async(envelope(c.name, c.parameters))}) {
      EXPECT_EQ(out.code, c.code);
      EXPECT_EQ(out.text, c.text);
    }
  }
}

TEST_F(ExportsTest, LargeAndNonAsciiTextsRoundTrip) {
  std::string text(1 << 20, 'x');
  // Adds UTF-8 sequences of two, three and four bytes after the 1,048,576 plain ones. The
  // comparison is on bytes, so both a truncated and a re-encoded answer fail.
  text += "\xc3\xa9\xe2\x82\xac\xf0\x9f\x94\x91";
  EXPECT_EQ(testing::invoke_sync(envelope("TestEcho", "{\"text\":\"" + text + "\"}")).text, text);
}

TEST_F(ExportsTest, AFailedCreationUsesUpItsId) {
  const std::uint64_t first = new_client("before");
  Outcome refused = testing::init_client(testing::client_config("x", true));
  EXPECT_EQ(refused.code, TEV_CALL_ERROR);
  EXPECT_EQ(refused.text, R"({"name":"Auth","message":"authentication error: test sign-in refused"})");
  const std::uint64_t second = new_client("after");
  // If the first client got id 10, the refused sign-in used up 11 and this one gets 12.
  EXPECT_EQ(second, first + 2);
  // A configuration that cannot be read fails before an id is taken, so the next client directly
  // follows the second.
  Outcome unreadable = testing::init_client("{\"name\":");
  EXPECT_EQ(unreadable.text, "EOF while parsing a value at line 1 column 8");
  EXPECT_EQ(new_client("next"), second + 1);
}

// Replaces one member's raw JSON value in a valid configuration.
std::string config_with(const std::string& key, const std::string& raw_value) {
  // The key must be present with a string value that contains no escaped quote, since the end of
  // the old value is found by searching for the next quote.
  std::string text = testing::client_config("cfg");
  const std::string marker = "\"" + key + "\":";
  const std::size_t start = text.find(marker) + marker.size();
  // start is the index of the old value's opening quote. Searching from start + 1 skips it and
  // finds the closing one, so both quotes are replaced and raw_value must bring its own if it is a
  // string.
  const std::size_t end = text.find('"', start + 1) + 1;
  return text.substr(0, start) + raw_value + text.substr(end);
}

TEST_F(ExportsTest, ConfigurationsThatFailTakeNoClientId) {
  // Unlike the message for invocations, this one carries no line and column. It also covers a
  // complete object followed by stray text.
  const std::string mismatch = "data did not match any variant of untagged enum ClientConfig";
  // The JSON is left open here: each case appends its errors and the closing quote and brace.
  // Several errors are joined with "; ", and a repeated one is listed again, so the two slashes in
  // a/b/c give the same message twice.
  const std::string invalid = "{\"name\":\"InvalidConfiguration\",\"message\":\"invalid user input: "
                              "encountered the following errors: ";
  struct Case {
    std::string config;
    std::string msg;
  };
  // The array has nine values, one short of the ten accepted below, and the long names have 41 and
  // 21 characters, one over their limits.
  const std::vector<Case> cases = {
      {"garbage", "expected value at line 1 column 1"},
      {"{} x", mismatch},
      {"{}", mismatch},
      {R"({"name":"x"})", mismatch},
      {config_with("sdkVersion", "5"), mismatch},
      {config_with("os", "null"), mismatch},
      {R"(["a","b","c","d","e","f","g","h","i"])", mismatch},
      {config_with("serviceAccountToken", "\"\""), invalid + "service account token was not specified\"}"},
      {config_with("serviceAccountToken", "\"abc\""), invalid + "service account token had invalid format\"}"},
      {config_with("integrationName", "\"a/b/c\""),
       invalid + "integration name contained unallowed char: '/'; integration name contained unallowed char: '/'\"}"},
      {config_with("integrationName", "\"" + std::string(41, 'n') + "\""),
       invalid + "integration name was too long. Max allowed: 40 chars\"}"},
      {config_with("integrationVersion", "\"" + std::string(21, '1') + "\""),
       invalid + "integration version was too long. Max allowed: 20 chars\"}"},
  };
  const std::uint64_t first = new_client("first");
  for (const Case& c : cases) {
    Outcome failed = testing::init_client(c.config);
    EXPECT_EQ(failed.code, TEV_CALL_ERROR) << c.config;
    EXPECT_EQ(failed.text, c.msg) << c.config;
  }
  // The ten values as an array, and names at their limits, make clients.
  EXPECT_EQ(new_client("second"), first + 1);
  // Array values are matched by position. The name also shows that spaces, dots, underscores and
  // hyphens are allowed.
  Outcome from_array = testing::init_client(
      "[\"" + std::string(tev::settings::kServiceAccountTokenPrefix) +
      R"(x","C","1","My App 1.0_beta-2","1","l","1","linux","6","x86_64"])");
  EXPECT_EQ(from_array.text, std::to_string(first + 2));
  EXPECT_EQ(testing::init_client(config_with("integrationName", "\"" + std::string(40, 'n') + "\"")).text,
            std::to_string(first + 3));
  // The bound is inclusive because four clients were made, first to first + 3. Every release
  // succeeding proves that those ids belong to live clients.
  for (std::uint64_t id = first; id <= first + 3; ++id)
    EXPECT_EQ(testing::release_client(std::to_string(id)).code, TEV_CALL_SUCCESS);
}

// Registered by the tests below: waits on a client until the test lets it go.
struct Gated {
  tev_async::testing::CompletionSource exchanges;
  std::promise<void> go;
  // Must be declared after go, which it is initialized from. A promise gives out its future once,
  // so the shared form is kept here and can be copied for waiting.
  std::shared_future<void> opened = go.get_future().share();
};
// Points to the Gated on the running test's stack. It must be set before TestGated is polled and
// stay valid until the operation has finished.
Gated* g_gated = nullptr;

void register_gated_operation() {
  // The lambda captures nothing, so the suspended coroutine does not depend on the lambda object.
  // The client is a by-value parameter and lives in the coroutine frame, which keeps it alive
  // until the frame is destroyed.
  register_operation_for_testing(
      {"TestGated", true, [](std::shared_ptr<Client> client, tev_json::Value) -> tev_async::Task<OperationResult> {
         // An empty result means the exchange ended without a value and gives " abandoned" instead
         // of " finished".
         std::optional<int> done = co_await g_gated->exchanges.complete_when(g_gated->opened, 1);
         co_return static_cast<const testing::TestClient&>(*client).name() + (done ? " finished" : " abandoned");
       }});
}

TEST_F(ExportsTest, ReleasingAClientWhileAnOperationRunsLetsTheOperationFinish) {
  Gated gated;
  g_gated = &gated;
  register_gated_operation();
  // Tests such as AFailedCreationUsesUpItsId do not release their clients, so the count is
  // compared with this starting value and not with zero.
  const int live_before = testing::TestClient::live_count();
  const std::uint64_t id = new_client("busy");
  const std::uint64_t handle = tev_ffi_core_invoke(testing::arg(envelope("TestGated", "{}", id)));
  testing::ContinuationLog log;
  // This first poll runs the operation on the current thread up to its co_await. The log must
  // outlive the poll, because the continuation is called later with a pointer to it.
  tev_ffi_core_future_poll_buffer(handle, &testing::ContinuationLog::on_poll, log.data());
  // No answer within 20 ms shows that the operation is suspended and that an unfinished poll does
  // not report by itself.
  EXPECT_EQ(log.next(std::chrono::milliseconds(20)), std::nullopt);

  EXPECT_EQ(testing::release_client(std::to_string(id)).code, TEV_CALL_SUCCESS);
  // The store's lock is not held across the operation's wait, and the client
  // lives on in the running operation.
  EXPECT_TRUE(sdk_core().value()->clients().lock_is_free_for_testing());
  // The id is already gone from the store, so the extra client is held by the operation's own
  // reference.
  EXPECT_EQ(testing::TestClient::live_count(), live_before + 1);
  EXPECT_EQ(testing::invoke_sync(envelope("TestEcho", R"({"text":"x"})", id)).text, internal_json("invalid client id"));

  // Opening the gate completes the exchange and wakes the task. The wake answers MAYBE_READY,
  // which means poll again: the rest of the operation runs in the next poll, on the polling
  // thread.
  gated.go.set_value();
  EXPECT_EQ(log.next(), TEV_FUTURE_POLL_MAYBE_READY);
  Outcome out = testing::drive_buffer_future(handle);
  EXPECT_EQ(out.text, "busy finished");
  tev_ffi_core_future_free_buffer(handle);
  EXPECT_EQ(testing::TestClient::live_count(), live_before);
  // The exchange must be over before the pointer is cleared and gated leaves scope.
  gated.exchanges.join();
  g_gated = nullptr;
}

TEST_F(ExportsTest, AnInvocationFirstPolledAfterTheReleaseFindsNoClient) {
  const std::uint64_t id = new_client("gone");
  // Invoking only registers the task and returns a handle. The client is looked up in the first
  // poll, which comes after the release, so the id is no longer found.
  const std::uint64_t handle = tev_ffi_core_invoke(testing::arg(envelope("TestEcho", R"({"text":"x"})", id)));
  EXPECT_EQ(testing::release_client(std::to_string(id)).code, TEV_CALL_SUCCESS);
  EXPECT_EQ(testing::drive_buffer_future(handle).text, internal_json("invalid client id"));
  // A future that ended in failure stays registered until it is freed, like any other.
  tev_ffi_core_future_free_buffer(handle);
}

TEST_F(ExportsTest, SixteenHostThreadsCallAtOnce) {
  std::vector<std::thread> threads;
  std::atomic<int> good{0};
  for (int t = 0; t < 16; ++t) {
    // t is captured by value because the loop changes it while threads run. The counter is shared
    // by reference, which holds because the threads are joined before it leaves scope.
    threads.emplace_back([&, t] {
      const std::string name = "host" + std::to_string(t);
      Outcome made = testing::init_client(testing::client_config(name));
      // Leaving early makes the total fall short, so a failed creation still fails the test.
      if (made.code != TEV_CALL_SUCCESS) return;
      const std::uint64_t id = std::stoull(made.text);
      for (int round = 0; round < 5; ++round) {
        const std::string text = std::to_string(round);
        const std::string wait = envelope("TestWait", "{\"delay_ms\":1,\"text\":\"" + text + "\"}", id);
        // The expected text combines the thread's name and the round, so an answer delivered to
        // the wrong caller is not counted.
        if (testing::invoke_async(wait).text == name + ":" + text) ++good;
        if (testing::invoke_sync(wait).text == name + ":" + text) ++good;
      }
      if (testing::release_client(std::to_string(id)).code == TEV_CALL_SUCCESS) ++good;
    });
  }
  for (auto& thread : threads) thread.join();
  // Each thread adds two per round for five rounds and one for its release, 11 in all, so 16
  // threads give 176.
  EXPECT_EQ(good.load(), 16 * 11);
}

TEST_F(ExportsTest, EachCallLogsItsNameUnderTheLayersTarget) {
  // Must exist before the calls, so that their records are captured.
  tev_log::testing::ScopedLogCapture capture;
  (void)testing::release_client("\"x\"");
  (void)testing::invoke_sync("");
  (void)testing::invoke_async("");
  (void)testing::init_client("");
  std::vector<std::string> names;
  for (const auto& record : capture.records()) {
    if (record.target == "tev_ffi_core" && record.level == tev_log::Level::Debug) names.push_back(record.message);
  }
  // All four inputs are unusable, yet each call is logged, so the record does not depend on the
  // call succeeding. The asynchronous call is logged as "invoke". The exact comparison also fixes
  // the order and fails on any extra debug record under this target.
  EXPECT_EQ(names, std::vector<std::string>({"release_client", "invoke_sync", "invoke", "init_client"}));
}

}  // namespace
}  // namespace tev_ffi_core

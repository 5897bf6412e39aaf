#include "ffi/tev-ffi-core/testing/test_operations.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

#include "ffi/tev-ffi-core/sdk_core.h"
#include "foundation/tev-async/testing/completion_source.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-log/loggable.h"
#include "foundation/tev-log/panic.h"

namespace tev_ffi_core::testing {
namespace {

using tev_sdk_core::Error;

std::atomic<int> g_live_clients{0};

// Joined at exit, after the last exchange has finished.
tev_async::testing::CompletionSource& exchanges() {
  static tev_async::testing::CompletionSource source;
  return source;
}

std::string string_parameter(const tev_json::Value& parameters, std::string_view key) {
  const tev_json::Value* value = parameters.find(key);
  return value != nullptr && value->is_string() ? value->as_string() : std::string();
}

std::uint64_t delay_parameter(const tev_json::Value& parameters) {
  const tev_json::Value* value = parameters.find("delay_ms");
  return value != nullptr && value->is_number() && value->as_number().is_unsigned() ? value->as_number().u64() : 0;
}

std::string prefixed(const std::shared_ptr<Client>& client, std::string text) {
  if (!client) return text;
  return static_cast<const TestClient&>(*client).name() + ":" + text;
}

tev_async::Task<OperationResult> echo(std::shared_ptr<Client> client, tev_json::Value parameters) {
  co_return prefixed(client, string_parameter(parameters, "text"));
}

tev_async::Task<OperationResult> wait_then_echo(std::shared_ptr<Client> client, tev_json::Value parameters) {
  std::optional<int> done = co_await exchanges().complete_after(
      std::chrono::milliseconds(delay_parameter(parameters)), 1);
  if (!done.has_value()) co_return tev::Err(Error::internal("the exchange was abandoned"));
  co_return prefixed(client, string_parameter(parameters, "text"));
}

tev_async::Task<OperationResult> fail(std::shared_ptr<Client>, tev_json::Value) {
  co_return tev::Err(Error::internal("test operation failed"));
}

tev_async::Task<OperationResult> panic(std::shared_ptr<Client>, tev_json::Value parameters) {
  tev_log::forward_panic(tev_log::LoggableString(string_parameter(parameters, "message")));
  co_return std::string();
}

tev_async::Task<OperationResult> throw_non_exception(std::shared_ptr<Client>, tev_json::Value) {
  throw 42;
  co_return std::string();
}

tev_async::Task<tev::Result<CreatedClient, Error>> create_client(ClientConfig config, SdkCore& core) {
  const std::uint64_t id = core.take_client_id();
  if (config.auth.architecture == "refuse")
    co_return tev::Err(Error::with_payload(tev_sdk_core::ErrorKind::Auth, tev_log::LoggableString("test sign-in refused")));
  co_return CreatedClient{id, std::make_shared<TestClient>(config.auth.integration_name)};
}

}  // namespace

TestClient::TestClient(std::string name) : Client(nullptr, nullptr), name_(std::move(name)) { ++g_live_clients; }
TestClient::~TestClient() { --g_live_clients; }
int TestClient::live_count() { return g_live_clients.load(); }

void install_test_operations() {
  static std::once_flag once;
  std::call_once(once, [] {
    register_operation_for_testing({"TestEcho", false, echo});
    register_operation_for_testing({"TestEcho", true, echo});
    register_operation_for_testing({"TestWait", false, wait_then_echo});
    register_operation_for_testing({"TestWait", true, wait_then_echo});
    register_operation_for_testing({"TestFail", false, fail});
    register_operation_for_testing({"TestPanic", false, panic});
    register_operation_for_testing({"TestThrow", false, throw_non_exception});
    set_client_factory_for_testing(create_client);
  });
}

}  // namespace tev_ffi_core::testing

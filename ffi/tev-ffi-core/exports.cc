// The exported C calls. Each one catches everything: a failure of any kind
// becomes a call status (2 for an unexpected one), never the end of the process.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "ffi/tev-ffi-core/buffer.h"
#include "ffi/tev-ffi-core/call_status.h"
#include "ffi/tev-ffi-core/checksum.h"
#include "ffi/tev-ffi-core/ffi_future.h"
#include "ffi/tev-ffi-core/invocation.h"
#include "ffi/tev-ffi-core/sdk_core.h"
#include "ffi/tev-ffi-core/tev_ffi.h"
#include "foundation/tev-async/block_on.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-log/log.h"

namespace tev_ffi_core {
namespace {

// One debug record per call, straight to the facade under the layer's target.
void log_call(const char* name) noexcept {
  // Logging may throw, for example when memory runs out, and this function is noexcept. The record
  // is dropped so that the call itself goes on.
  try {
    if (tev_log::enabled(tev_log::Level::Debug))
      tev_log::internal::emit(tev_log::Level::Debug, "tev_ffi_core", name);
  } catch (...) {
  }
}

// Unreadable input is reported with status 1, like an SDK error, but its text is the parser's
// display text and not the name and message JSON.
CallFailure unreadable(const tev_json::Error& error) { return CallFailure::error(error.display()); }

// The argument is taken by value so that it lives in the coroutine's frame. start_call returns
// before the task has finished, and a reference would dangle.
tev_async::Task<CallResult<tev::SecretString>> init_client_task(CallResult<OwnedArgument> argument) {
  if (!argument.has_value()) co_return tev::Err(std::move(argument).error());
  // Shape and syntax failures end here: no core is made and no id is taken.
  tev::Result<ClientConfig, tev_json::Error> config = ClientConfig::deserialize(argument.value().text());
  if (!config.has_value()) co_return tev::Err(unreadable(config.error()));
  tev::Result<SdkCore*, std::string> core = sdk_core();
  // A core that could not be made has only a message and no SDK error, so it goes out as
  // unexpected, status 2.
  if (!core.has_value()) co_return tev::Err(CallFailure::unexpected(std::move(core).error()));
  tev::Result<std::string, tev_sdk_core::Error> id = co_await core.value()->init_client(std::move(config).value());
  if (!id.has_value()) co_return tev::Err(from_sdk_error(id.error()));
  // The id is no secret, but text results share one type, so that this call and invoke finish
  // through the same buffer calls.
  co_return tev::SecretString(id.value());
}

// The body of both invoke and invoke_sync, so the two differ only in how they wait. Steps run from
// cheap to costly: argument, parsing, core, operation.
tev_async::Task<CallResult<tev::SecretString>> invoke_task(CallResult<OwnedArgument> argument) {
  if (!argument.has_value()) co_return tev::Err(std::move(argument).error());
  tev::Result<Invocation, tev_json::Error> invocation = read_invoke_parameters(argument.value().text());
  if (!invocation.has_value()) co_return tev::Err(unreadable(invocation.error()));
  tev::Result<SdkCore*, std::string> core = sdk_core();
  if (!core.has_value()) co_return tev::Err(CallFailure::unexpected(std::move(core).error()));
  OperationResult result = co_await core.value()->invoke(std::move(invocation).value());
  if (!result.has_value()) co_return tev::Err(from_sdk_error(result.error()));
  // Moved, not copied, so the block the operation wrote is the one that can reach the host.
  co_return std::move(result).value();
}

// The id arrives as JSON text: 7 with white space around it is accepted, while a quoted "7" is an
// error with status 1. Neither that nor a bad argument makes the core.
CallResult<std::monostate> release_client(CallResult<OwnedArgument> argument) {
  if (!argument.has_value()) return tev::Err(std::move(argument).error());
  tev::Result<std::uint64_t, tev_json::Error> id = tev_json::from_text<std::uint64_t>(argument.value().text());
  if (!id.has_value()) return tev::Err(unreadable(id.error()));
  tev::Result<SdkCore*, std::string> core = sdk_core();
  if (!core.has_value()) return tev::Err(CallFailure::unexpected(std::move(core).error()));
  // An id that no client has comes back as an SDK error, so releasing the same client twice fails
  // the second time.
  tev::Result<void, tev_sdk_core::Error> released = core.value()->release_client(id.value());
  if (!released.has_value()) return tev::Err(from_sdk_error(released.error()));
  return std::monostate{};
}

// An asynchronous call: a future around the task, or handle 0 (which every
// future call treats as unknown) when not even that could be made.
template <class MakeTask>
std::uint64_t start_call(MakeTask make_task, TevBuffer argument) noexcept {
  try {
    // A buffer that cannot be taken is not an error here, as there is no status to fill. The
    // failure travels inside the task and comes out at the complete call.
    return start_future<tev::SecretString>(make_task(OwnedArgument::take(argument)));
  } catch (...) {
    return 0;
  }
}

// V is the type the future holds and C the type the C call returns. They differ for buffers, where
// a tev::SecretString becomes a TevBuffer, and for void, where std::monostate becomes nothing.
template <class V, class C>
C complete_as(std::uint64_t handle, TevCallStatus* status) noexcept {
  CallResult<V> result = complete_future<V>(handle);
  if constexpr (std::is_same_v<V, tev::SecretString>) {
    // Writes the status on both paths, so this branch needs no write of its own.
    return result_buffer(std::move(result), status);
  } else {
    if (!result.has_value()) {
      write_failure(status, result.error());
      // A failed call returns a zero value, which a successful one may return as well. The host
      // has to read the status to tell them apart.
      if constexpr (!std::is_void_v<C>) return C{};
      else return;
    }
    write_success(status);
    if constexpr (!std::is_void_v<C>) return result.value();
  }
}

}  // namespace
}  // namespace tev_ffi_core

using tev_ffi_core::FutureType;

extern "C" {

uint32_t tev_ffi_core_contract_version(void) noexcept { return tev_ffi_core::kContractVersion; }
// Worked out from the record text, so an edit to a record in the header carries through with no
// stored number to update.
uint16_t tev_ffi_core_checksum_init_client(void) noexcept {
  return tev_ffi_core::record_checksum(tev_ffi_core::kInitClientRecord);
}
uint16_t tev_ffi_core_checksum_invoke(void) noexcept { return tev_ffi_core::record_checksum(tev_ffi_core::kInvokeRecord); }
uint16_t tev_ffi_core_checksum_invoke_sync(void) noexcept {
  return tev_ffi_core::record_checksum(tev_ffi_core::kInvokeSyncRecord);
}
uint16_t tev_ffi_core_checksum_release_client(void) noexcept {
  return tev_ffi_core::record_checksum(tev_ffi_core::kReleaseClientRecord);
}

// Has no status parameter: the host learns of a failure when it completes the future, and a return
// of 0 means that no future was made.
uint64_t tev_ffi_core_init_client(TevBuffer client_config) noexcept {
  tev_ffi_core::log_call("init_client");
  return tev_ffi_core::start_call(tev_ffi_core::init_client_task, client_config);
}

uint64_t tev_ffi_core_invoke(TevBuffer invocation) noexcept {
  tev_ffi_core::log_call("invoke");
  return tev_ffi_core::start_call(tev_ffi_core::invoke_task, invocation);
}

TevBuffer tev_ffi_core_invoke_sync(TevBuffer invocation, TevCallStatus* status) noexcept {
  tev_ffi_core::log_call("invoke_sync");
  try {
    // Blocks the calling thread until the task is done. Failures the task returns go through
    // result_buffer, and only exceptions reach the catch below.
    return tev_ffi_core::result_buffer(
        tev_async::block_on(tev_ffi_core::invoke_task(tev_ffi_core::OwnedArgument::take(invocation))), status);
  } catch (...) {
    // Without this an exception leaving a noexcept function would end the host's process.
    tev_ffi_core::write_failure(status, tev_ffi_core::failure_from_current_exception());
    return tev_ffi_core::empty_buffer();
  }
}

void tev_ffi_core_release_client(TevBuffer client_id, TevCallStatus* status) noexcept {
  tev_ffi_core::log_call("release_client");
  try {
    // Runs to the end on the calling thread, so the status is final when the call returns and
    // there is no future to free.
    tev_ffi_core::CallResult<std::monostate> released =
        tev_ffi_core::release_client(tev_ffi_core::OwnedArgument::take(client_id));
    if (released.has_value()) tev_ffi_core::write_success(status);
    else tev_ffi_core::write_failure(status, released.error());
  } catch (...) {
    tev_ffi_core::write_failure(status, tev_ffi_core::failure_from_current_exception());
  }
}

TevBuffer tev_ffi_core_buffer_alloc(int32_t size, TevCallStatus* status) noexcept {
  return tev_ffi_core::buffer_alloc(size, status);
}
TevBuffer tev_ffi_core_buffer_from_bytes(TevByteView bytes, TevCallStatus* status) noexcept {
  return tev_ffi_core::buffer_from_bytes(bytes, status);
}
void tev_ffi_core_buffer_free(TevBuffer buffer, TevCallStatus* status) noexcept {
  tev_ffi_core::buffer_free(buffer, status);
}
TevBuffer tev_ffi_core_buffer_reserve(TevBuffer buffer, int32_t additional, TevCallStatus* status) noexcept {
  return tev_ffi_core::buffer_reserve(buffer, additional, status);
}

// Defines the poll, cancel, complete and free calls for one result type. Three of them find the
// future by its FutureType, but complete goes by value_type alone, so the two must name the same
// type in each row.
#define TEV_FFI_FUTURE_CALLS(suffix, c_type, value_type, family)                                         \
  void tev_ffi_core_future_poll_##suffix(uint64_t handle, TevFutureContinuation cb, uint64_t data) noexcept { \
    tev_ffi_core::poll_future(FutureType::family, handle, cb, data);                                     \
  }                                                                                                      \
  void tev_ffi_core_future_cancel_##suffix(uint64_t handle) noexcept {                                   \
    tev_ffi_core::cancel_future(FutureType::family, handle);                                             \
  }                                                                                                      \
  c_type tev_ffi_core_future_complete_##suffix(uint64_t handle, TevCallStatus* status) noexcept {        \
    return tev_ffi_core::complete_as<value_type, c_type>(handle, status);                                \
  }                                                                                                      \
  void tev_ffi_core_future_free_##suffix(uint64_t handle) noexcept {                                     \
    tev_ffi_core::free_future(FutureType::family, handle);                                               \
  }

// Both asynchronous calls above start a tev::SecretString future, so their handles belong to the
// buffer row. The suffix becomes part of the exported name, and changing one breaks hosts that
// link to it.
TEV_FFI_FUTURE_CALLS(u8, uint8_t, std::uint8_t, U8)
TEV_FFI_FUTURE_CALLS(i8, int8_t, std::int8_t, I8)
TEV_FFI_FUTURE_CALLS(u16, uint16_t, std::uint16_t, U16)
TEV_FFI_FUTURE_CALLS(i16, int16_t, std::int16_t, I16)
TEV_FFI_FUTURE_CALLS(u32, uint32_t, std::uint32_t, U32)
TEV_FFI_FUTURE_CALLS(i32, int32_t, std::int32_t, I32)
TEV_FFI_FUTURE_CALLS(u64, uint64_t, std::uint64_t, U64)
TEV_FFI_FUTURE_CALLS(i64, int64_t, std::int64_t, I64)
TEV_FFI_FUTURE_CALLS(f32, float, float, F32)
TEV_FFI_FUTURE_CALLS(f64, double, double, F64)
TEV_FFI_FUTURE_CALLS(pointer, void*, void*, Pointer)
TEV_FFI_FUTURE_CALLS(buffer, TevBuffer, tev::SecretString, Buffer)
TEV_FFI_FUTURE_CALLS(void, void, std::monostate, Void)

#undef TEV_FFI_FUTURE_CALLS

}  // extern "C"

// How a call's outcome reaches the host: the call status and its error buffer.
#ifndef TEV_FFI_TEV_FFI_CORE_CALL_STATUS_H_
#define TEV_FFI_TEV_FFI_CORE_CALL_STATUS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "ffi/tev-ffi-core/tev_ffi.h"
#include "foundation/tev-base/result.h"
#include "sdk/tev-sdk-core/error.h"

namespace tev_ffi_core {

// A call that did not succeed: the SDK error (status 1, `message` is its
// `msg`), an unexpected failure (status 2) or a cancelled call (status 3).
struct CallFailure {
  enum class Kind : std::int8_t { Error = TEV_CALL_ERROR, Unexpected = TEV_CALL_UNEXPECTED_ERROR, Cancelled = TEV_CALL_CANCELLED };
  Kind kind;
  std::string message;

  static CallFailure error(std::string msg) { return {Kind::Error, std::move(msg)}; }
  static CallFailure unexpected(std::string msg) { return {Kind::Unexpected, std::move(msg)}; }
  static CallFailure cancelled() { return {Kind::Cancelled, {}}; }
};

template <class T>
using CallResult = tev::Result<T, CallFailure>;

// The error text of an SDK error: its {"name", "message"} JSON form, or its
// display text when that cannot be written.
std::string error_text(const tev_sdk_core::Error& error);
inline CallFailure from_sdk_error(const tev_sdk_core::Error& error) { return CallFailure::error(error_text(error)); }

// The failure an exception in flight stands for: its message (a panic's, or
// what() of a standard exception), "Unknown panic!" for anything else. Call
// only inside a catch block.
CallFailure failure_from_current_exception() noexcept;

// Fills the status (a null pointer is allowed) with success or the failure.
// An unexpected failure is logged at error level.
void write_success(TevCallStatus* status) noexcept;
void write_failure(TevCallStatus* status, const CallFailure& failure) noexcept;

// The bytes of an SDK error's serialised form: big-endian variant index 1,
// big-endian length, the UTF-8 `msg`.
std::string serialize_error(std::string_view msg);

}  // namespace tev_ffi_core

#endif  // TEV_FFI_TEV_FFI_CORE_CALL_STATUS_H_

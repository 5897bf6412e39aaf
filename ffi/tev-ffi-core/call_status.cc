/*
 * Turns the outcome of a call into the status that the host reads. An SDK error or a caught
 * exception first becomes a CallFailure, and write_failure then encodes it: an SDK error as a
 * serialised record, an unexpected failure as its bare message, a cancelled call as a code with an
 * empty buffer. Running out of memory on the way costs the text but still leaves a failure code.
 */
#include "ffi/tev-ffi-core/call_status.h"

#include <exception>
#include <new>

#include "ffi/tev-ffi-core/buffer.h"
#include "foundation/tev-log/log.h"
#include "foundation/tev-log/panic.h"

namespace tev_ffi_core {

std::string error_text(const tev_sdk_core::Error& error) {
  try {
    return error.to_json();
  } catch (...) {
    return error.display();
  }
}

CallFailure failure_from_current_exception() noexcept {
  try {
    try {
      // Rethrows the exception in flight to sort it by type. With none in flight this would
      // terminate the process, hence the rule to call it only from a catch block.
      throw;
    } catch (const tev_log::Panic& panic) {
      return CallFailure::unexpected(panic.message());
    } catch (const std::exception& error) {
      return CallFailure::unexpected(error.what());
    } catch (...) {
      return CallFailure::unexpected("Unknown panic!");
    }
  } catch (...) {
    // Copying the message ran out of memory.
    return CallFailure{CallFailure::Kind::Unexpected, {}};
  }
}

std::string serialize_error(std::string_view msg) {
  std::string out;
  out.reserve(8 + msg.size());
  auto put_u32 = [&](std::uint32_t v) {
    // Highest byte first: a length of 258 is written as 00 00 01 02.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
  };
  put_u32(1);
  put_u32(static_cast<std::uint32_t>(msg.size()));
  out.append(msg);
  return out;
}

void write_success(TevCallStatus* status) noexcept {
  if (status == nullptr) return;
  status->code = TEV_CALL_SUCCESS;
  status->error_buf = empty_buffer();
}

void write_failure(TevCallStatus* status, const CallFailure& failure) noexcept {
  CallFailure::Kind kind = failure.kind;
  TevBuffer error_buf = empty_buffer();
  try {
    std::string unexpected_message;
    if (kind == CallFailure::Kind::Error) {
      CallResult<TevBuffer> made = make_buffer(serialize_error(failure.message));
      if (made.has_value()) {
        error_buf = made.value();
      } else {
        kind = CallFailure::Kind::Unexpected;
        unexpected_message = made.error().message;
      }
    } else if (kind == CallFailure::Kind::Unexpected) {
      unexpected_message = failure.message.empty() ? std::string("Unknown panic!") : failure.message;
    }
    // A separate test, not an else, because an SDK error whose buffer could not be made has just
    // been turned into this kind.
    if (kind == CallFailure::Kind::Unexpected) {
      if (tev_log::enabled(tev_log::Level::Error))
        tev_log::internal::emit(tev_log::Level::Error, "tev_ffi_core", "unexpected failure: " + unexpected_message);
      CallResult<TevBuffer> made = make_buffer(unexpected_message);
      if (made.has_value()) error_buf = made.value();
    }
  } catch (...) {
    // Out of memory while describing the failure: the code alone goes back.
    kind = kind == CallFailure::Kind::Cancelled ? kind : CallFailure::Kind::Unexpected;
  }
  if (status == nullptr) {
    // With no status to carry it, the error buffer would have no owner, so it is freed here.
    buffer_free(error_buf, nullptr);
    return;
  }
  // The enumerators are defined as the TEV_CALL_ codes, so the cast is the whole mapping.
  status->code = static_cast<std::int8_t>(kind);
  status->error_buf = error_buf;
}

}  // namespace tev_ffi_core

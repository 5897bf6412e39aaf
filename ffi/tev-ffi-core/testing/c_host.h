// Test-only host side of the C interface: buffers from texts, decoded call
// statuses, and a continuation that records its poll codes for a waiting
// thread.
#ifndef TEV_FFI_TEV_FFI_CORE_TESTING_C_HOST_H_
#define TEV_FFI_TEV_FFI_CORE_TESTING_C_HOST_H_

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ffi/tev-ffi-core/tev_ffi.h"

namespace tev_ffi_core::testing {

// A buffer the library owns from now on (as an argument).
TevBuffer arg(std::string_view text);
// Takes a result buffer: its text, freed.
std::string take_text(TevBuffer buffer);

// A call status as the host reads it.
struct Outcome {
  int code = -1;
  std::string text;  // status 0: the result; 1: the decoded msg; 2: the message
  bool well_formed = true;  // status 1: the error buffer had the documented layout
};
// Decodes and frees the status's error buffer (and takes the result text).
Outcome outcome_of(TevCallStatus& status, std::string result = {});

// Records the poll codes of continuations given data = address of this.
class ContinuationLog {
 public:
  static void on_poll(std::uint64_t data, std::int8_t code);
  std::uint64_t data() { return reinterpret_cast<std::uintptr_t>(this); }
  // The next code, waiting at most `timeout`; nullopt when none came.
  std::optional<int> next(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  std::size_t count();

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<int> codes_;
  std::size_t taken_ = 0;
};

// Polls a buffer future until ready and completes it (does not free it).
Outcome drive_buffer_future(std::uint64_t handle);
// init_client, invoke and invoke_sync from texts.
Outcome init_client(std::string_view config);
Outcome invoke_async(std::string_view invocation);
Outcome invoke_sync(std::string_view invocation);
Outcome release_client(std::string_view client_id);
// A client configuration whose integration name is `name` (the test client's
// name); `refuse` makes the test client factory fail after taking an id.
std::string client_config(std::string_view name, bool refuse = false);
// An invocation envelope for an operation with a JSON parameter object.
std::string envelope(std::string_view name, std::string_view parameters,
                     std::optional<std::uint64_t> client_id = std::nullopt);

}  // namespace tev_ffi_core::testing

#endif  // TEV_FFI_TEV_FFI_CORE_TESTING_C_HOST_H_

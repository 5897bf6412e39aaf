// Arbitrary bytes as the argument of every call that reads one: the buffer
// checks, the UTF-8 and JSON reading of client ids, invocations and client
// configurations, and the futures around the asynchronous calls.
#include <cstddef>
#include <cstdint>

#include "ffi/tev-ffi-core/tev_ffi.h"

namespace {

TevBuffer argument(const std::uint8_t* data, std::size_t size) {
  TevCallStatus status{};
  return tev_ffi_core_buffer_from_bytes(TevByteView{static_cast<std::int32_t>(size), data}, &status);
}

void drop(TevCallStatus& status) {
  TevCallStatus ignored{};
  tev_ffi_core_buffer_free(status.error_buf, &ignored);
}

void on_poll(std::uint64_t data, std::int8_t code) { *reinterpret_cast<std::int8_t*>(data) = code; }

void run_future(std::uint64_t handle) {
  std::int8_t code = -1;
  tev_ffi_core_future_poll_buffer(handle, on_poll, reinterpret_cast<std::uintptr_t>(&code));
  TevCallStatus status{};
  if (code == TEV_FUTURE_POLL_READY) {
    TevBuffer result = tev_ffi_core_future_complete_buffer(handle, &status);
    TevCallStatus ignored{};
    tev_ffi_core_buffer_free(result, &ignored);
    drop(status);
  }
  tev_ffi_core_future_free_buffer(handle);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 16)) return 0;
  TevCallStatus status{};
  tev_ffi_core_release_client(argument(data, size), &status);
  drop(status);
  TevBuffer result = tev_ffi_core_invoke_sync(argument(data, size), &status);
  drop(status);
  TevCallStatus ignored{};
  tev_ffi_core_buffer_free(result, &ignored);
  run_future(tev_ffi_core_invoke(argument(data, size)));
  run_future(tev_ffi_core_init_client(argument(data, size)));
  return 0;
}

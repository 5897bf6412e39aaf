/* Compiled as C: the public header is plain C, and its calls link from C. */
#include "ffi/tev-ffi-core/tev_ffi.h"

#include <stddef.h>

static void ignore_poll(uint64_t data, int8_t code) {
  (void)data;
  (void)code;
}

/* Frees a buffer made from C and answers the contract version. */
uint32_t tev_ffi_c_header_round_trip(void) {
  static const uint8_t bytes[] = {'o', 'k'};
  TevByteView view = {2, bytes};
  TevCallStatus status = {0, {0, 0, NULL}};
  TevBuffer buffer = tev_ffi_core_buffer_from_bytes(view, &status);
  if (status.code != TEV_CALL_SUCCESS || buffer.len != 2) return 0;
  tev_ffi_core_buffer_free(buffer, &status);
  tev_ffi_core_future_poll_void(0, ignore_poll, 0);
  return tev_ffi_core_contract_version();
}

/* The C interface of libtev_sdk_core.so.
 *
 * Four calls, text in and text out (UTF-8 JSON):
 *   init_client (asynchronous)  client configuration -> the new client id as decimal text
 *   invoke      (asynchronous)  invocation           -> the operation's result text
 *   invoke_sync (blocking)      invocation           -> the operation's result text
 *   release_client (blocking)   client id as decimal text (JSON white space around it allowed)
 *
 * Buffers. A TevBuffer holds at most 2^31 - 1 bytes: `len` bytes at `data`,
 * with room for `capacity`. Text travels as its raw UTF-8 bytes, without
 * terminator. The library takes ownership of every argument buffer (make them
 * with tev_ffi_core_buffer_alloc / _from_bytes / _reserve); every buffer the
 * library gives back belongs to the caller, who returns it with
 * tev_ffi_core_buffer_free. A buffer is refused, never read or freed, when a
 * field is negative, `len` exceeds `capacity`, or `data` is null with a
 * non-zero capacity or length; the call then fails with status 2.
 *
 * Call status. `code`: 0 success (error_buf empty); 1 the call failed with the
 * SDK error: error_buf holds a 4-byte big-endian variant index (always 1),
 * then a 4-byte big-endian byte length and that many bytes of UTF-8 `msg`;
 * 2 unexpected failure: error_buf holds the message as UTF-8 ("Unknown panic!"
 * when there is none); 3 the asynchronous call was cancelled. A non-empty
 * error_buf belongs to the caller. A null status pointer is allowed: the
 * status is then dropped.
 *
 * Futures. init_client and invoke answer at once with a future handle and do
 * nothing until polled. tev_ffi_core_future_poll_buffer(handle, cb, data) runs
 * the call on the calling thread until it finishes or must wait; cb(data, 0)
 * (ready: call complete) comes when it has finished, cb(data, 1) (poll again)
 * when a call that had to wait is woken. Each poll's continuation is called
 * once, possibly before poll returns and from any thread (among them the
 * transport's threads); it may poll again from inside. A continuation is
 * dropped, never called, when the host polls again before it came or frees
 * the future. complete gives the result and fills the status;
 * cancel abandons the work and answers a waiting continuation with 0, after
 * which complete reports status 3 unless the call had already finished; free
 * releases the handle (abandoning unfinished work; a waiting continuation is
 * then never called). Handles are never reused and 0 is never one (a call
 * answers 0 only when it could not even make its future); an unknown or freed
 * handle is answered with 0 by poll and with status 2 by complete. The families for the
 * other result types follow the same rules.
 *
 * Checksums. tev_ffi_core_checksum_<call>() is the 64-bit FNV-1a hash of the
 * call's metadata record folded to 16 bits (the exclusive or of its four
 * 16-bit quarters). A record is UTF-8 text, one line per entry, each line
 * ending with a line feed:
 *   namespace tev_ffi_core
 *   fn <call name>
 *   async <true|false>
 *   arg <argument name> string
 *   returns <string|void>
 *   throws Error
 * The error type is recorded as
 *   error Error
 *   variant Error "Any error ocurring in the SDK"
 *   field msg string
 * and the contract version query answers 25.
 */
#ifndef TEV_FFI_TEV_FFI_CORE_TEV_FFI_H_
#define TEV_FFI_TEV_FFI_CORE_TEV_FFI_H_

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#define TEV_FFI_NOEXCEPT noexcept
#else
#define TEV_FFI_NOEXCEPT
#endif

#define TEV_FFI_EXPORT __attribute__((visibility("default")))

typedef struct {
  int32_t capacity;
  int32_t len;
  uint8_t *data;
} TevBuffer;

typedef struct {
  int32_t len;
  const uint8_t *data;
} TevByteView;

typedef struct {
  int8_t code;
  TevBuffer error_buf;
} TevCallStatus;

enum {
  TEV_CALL_SUCCESS = 0,
  TEV_CALL_ERROR = 1,
  TEV_CALL_UNEXPECTED_ERROR = 2,
  TEV_CALL_CANCELLED = 3,
};

enum {
  TEV_FUTURE_POLL_READY = 0,
  TEV_FUTURE_POLL_MAYBE_READY = 1,
};

typedef void (*TevFutureContinuation)(uint64_t data, int8_t poll_code);

/* Contract version and checksums. */
TEV_FFI_EXPORT uint32_t tev_ffi_core_contract_version(void) TEV_FFI_NOEXCEPT;
TEV_FFI_EXPORT uint16_t tev_ffi_core_checksum_init_client(void) TEV_FFI_NOEXCEPT;
TEV_FFI_EXPORT uint16_t tev_ffi_core_checksum_invoke(void) TEV_FFI_NOEXCEPT;
TEV_FFI_EXPORT uint16_t tev_ffi_core_checksum_invoke_sync(void) TEV_FFI_NOEXCEPT;
TEV_FFI_EXPORT uint16_t tev_ffi_core_checksum_release_client(void) TEV_FFI_NOEXCEPT;

/* The calls. */
TEV_FFI_EXPORT uint64_t tev_ffi_core_init_client(TevBuffer client_config) TEV_FFI_NOEXCEPT;
TEV_FFI_EXPORT uint64_t tev_ffi_core_invoke(TevBuffer invocation) TEV_FFI_NOEXCEPT;
TEV_FFI_EXPORT TevBuffer tev_ffi_core_invoke_sync(TevBuffer invocation, TevCallStatus *status) TEV_FFI_NOEXCEPT;
TEV_FFI_EXPORT void tev_ffi_core_release_client(TevBuffer client_id, TevCallStatus *status) TEV_FFI_NOEXCEPT;

/* Buffers. alloc gives `size` zero bytes (len = capacity = size). reserve
 * takes the buffer and gives one with the same bytes and room for at least
 * `additional` more; when it fails the original buffer comes back unchanged. */
TEV_FFI_EXPORT TevBuffer tev_ffi_core_buffer_alloc(int32_t size, TevCallStatus *status) TEV_FFI_NOEXCEPT;
TEV_FFI_EXPORT TevBuffer tev_ffi_core_buffer_from_bytes(TevByteView bytes, TevCallStatus *status) TEV_FFI_NOEXCEPT;
TEV_FFI_EXPORT void tev_ffi_core_buffer_free(TevBuffer buffer, TevCallStatus *status) TEV_FFI_NOEXCEPT;
TEV_FFI_EXPORT TevBuffer tev_ffi_core_buffer_reserve(TevBuffer buffer, int32_t additional,
                                                     TevCallStatus *status) TEV_FFI_NOEXCEPT;

/* Futures, one family per result type. */
#define TEV_FFI_FUTURE_FAMILY(suffix, result_type)                                                  \
  TEV_FFI_EXPORT void tev_ffi_core_future_poll_##suffix(uint64_t handle, TevFutureContinuation cb, \
                                                        uint64_t data) TEV_FFI_NOEXCEPT;            \
  TEV_FFI_EXPORT void tev_ffi_core_future_cancel_##suffix(uint64_t handle) TEV_FFI_NOEXCEPT;        \
  TEV_FFI_EXPORT result_type tev_ffi_core_future_complete_##suffix(uint64_t handle,                 \
                                                                   TevCallStatus *status)          \
      TEV_FFI_NOEXCEPT;                                                                             \
  TEV_FFI_EXPORT void tev_ffi_core_future_free_##suffix(uint64_t handle) TEV_FFI_NOEXCEPT;

TEV_FFI_FUTURE_FAMILY(u8, uint8_t)
TEV_FFI_FUTURE_FAMILY(i8, int8_t)
TEV_FFI_FUTURE_FAMILY(u16, uint16_t)
TEV_FFI_FUTURE_FAMILY(i16, int16_t)
TEV_FFI_FUTURE_FAMILY(u32, uint32_t)
TEV_FFI_FUTURE_FAMILY(i32, int32_t)
TEV_FFI_FUTURE_FAMILY(u64, uint64_t)
TEV_FFI_FUTURE_FAMILY(i64, int64_t)
TEV_FFI_FUTURE_FAMILY(f32, float)
TEV_FFI_FUTURE_FAMILY(f64, double)
TEV_FFI_FUTURE_FAMILY(pointer, void *)
TEV_FFI_FUTURE_FAMILY(buffer, TevBuffer)
TEV_FFI_FUTURE_FAMILY(void, void)

#undef TEV_FFI_FUTURE_FAMILY

#ifdef __cplusplus
}  /* extern "C" */
#endif

#endif  /* TEV_FFI_TEV_FFI_CORE_TEV_FFI_H_ */

// Byte buffers across the boundary: checking what the host hands in, owning
// argument buffers, and making result buffers.
//
// Every buffer the library allocates lives on the C heap (malloc/free), so
// that any of them can come back as an argument and be freed here.
#ifndef TEV_FFI_TEV_FFI_CORE_BUFFER_H_
#define TEV_FFI_TEV_FFI_CORE_BUFFER_H_

#include <cstdint>
#include <limits>
#include <string_view>

#include "ffi/tev-ffi-core/call_status.h"
#include "ffi/tev-ffi-core/tev_ffi.h"
#include "foundation/tev-base/secret.h"

namespace tev_ffi_core {

inline constexpr std::size_t kMaxBufferBytes = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());

// Why a buffer breaks the rules, or nullptr when it keeps them.
const char* buffer_fault(const TevBuffer& buffer) noexcept;

inline TevBuffer empty_buffer() noexcept { return TevBuffer{0, 0, nullptr}; }

// An argument buffer the library now owns; freed when this ends.
class OwnedArgument {
 public:
  // Takes the buffer; a buffer that breaks the rules is refused (and left
  // alone: its memory cannot be trusted) with an unexpected failure.
  static CallResult<OwnedArgument> take(TevBuffer buffer) noexcept;

  OwnedArgument(OwnedArgument&& other) noexcept : buffer_(other.buffer_) { other.buffer_ = empty_buffer(); }
  OwnedArgument& operator=(OwnedArgument&&) = delete;
  OwnedArgument(const OwnedArgument&) = delete;
  ~OwnedArgument();

  std::string_view text() const noexcept {
    return {reinterpret_cast<const char*>(buffer_.data), static_cast<std::size_t>(buffer_.len)};
  }

 private:
  explicit OwnedArgument(TevBuffer buffer) noexcept : buffer_(buffer) {}
  TevBuffer buffer_;
};

// A buffer holding a copy of `bytes`; unexpected failure when they do not fit
// a buffer or memory runs out.
CallResult<TevBuffer> make_buffer(std::string_view bytes) noexcept;

// The buffer calls.
TevBuffer buffer_alloc(std::int32_t size, TevCallStatus* status) noexcept;
TevBuffer buffer_from_bytes(TevByteView bytes, TevCallStatus* status) noexcept;
void buffer_free(TevBuffer buffer, TevCallStatus* status) noexcept;
TevBuffer buffer_reserve(TevBuffer buffer, std::int32_t additional, TevCallStatus* status) noexcept;

// Hands a text result to the host: the text's own block becomes the buffer
// (no copy), or status 2 when it does not fit one. Whatever happens, no
// unwiped copy of the text is left behind.
TevBuffer result_buffer(CallResult<tev::SecretString> result, TevCallStatus* status) noexcept;

}  // namespace tev_ffi_core

#endif  // TEV_FFI_TEV_FFI_CORE_BUFFER_H_

#include "ffi/tev-ffi-core/buffer.h"

#include <cstdlib>
#include <cstring>

#include "foundation/tev-base/secret.h"

namespace tev_ffi_core {

namespace {

constexpr const char* kTooLarge = "the text is too large for a buffer";
constexpr const char* kOutOfMemory = "out of memory allocating a buffer";

// Allocates `capacity` bytes (none for 0).
bool allocate(std::size_t capacity, TevBuffer& out) noexcept {
  out = empty_buffer();
  if (capacity == 0) return true;
  auto* data = static_cast<std::uint8_t*>(std::malloc(capacity));
  if (data == nullptr) return false;
  out.capacity = static_cast<std::int32_t>(capacity);
  out.data = data;
  return true;
}

// Copies `size` bytes into a new buffer. From 1 MiB on, x86-64 takes the
// processor's string move: on long blocks that reach past the caches it
// measured at 0.7-0.8 of the time of the C library's long-copy loop (below
// 1 MiB the library takes the string move itself).
void copy_into(std::uint8_t* to, const char* from, std::size_t size) noexcept {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(__SANITIZE_ADDRESS__)
  constexpr std::size_t kStringMoveFrom = std::size_t{1} << 20;
  if (size >= kStringMoveFrom) {
    __asm__ __volatile__("rep movsb" : "+D"(to), "+S"(from), "+c"(size) : : "memory");
    return;
  }
#endif
  std::memcpy(to, from, size);
}

CallFailure refused(const char* fault) { return CallFailure::unexpected(std::string("invalid buffer: ") + fault); }

// Arguments and results may carry secrets (item fields, generated passwords,
// resolved secrets): a buffer is wiped before its memory goes back.
void wipe_and_free(void* data, std::size_t capacity) noexcept {
  if (data == nullptr) return;
  tev::internal::secure_wipe(data, capacity);
  tev::internal::notify_wiped(data, capacity);
  std::free(data);
}
void wipe_and_free(const TevBuffer& buffer) noexcept {
  wipe_and_free(buffer.data, static_cast<std::size_t>(buffer.capacity));
}

}  // namespace

const char* buffer_fault(const TevBuffer& buffer) noexcept {
  if (buffer.capacity < 0) return "negative capacity";
  if (buffer.len < 0) return "negative length";
  if (buffer.len > buffer.capacity) return "length beyond capacity";
  if (buffer.data == nullptr && buffer.capacity != 0) return "null data with a non-zero capacity";
  return nullptr;
}

CallResult<OwnedArgument> OwnedArgument::take(TevBuffer buffer) noexcept {
  if (const char* fault = buffer_fault(buffer)) return tev::Err(refused(fault));
  return OwnedArgument(buffer);
}

OwnedArgument::~OwnedArgument() { wipe_and_free(buffer_); }

CallResult<TevBuffer> make_buffer(std::string_view bytes) noexcept {
  if (bytes.size() > kMaxBufferBytes) return tev::Err(CallFailure::unexpected(kTooLarge));
  TevBuffer out;
  if (!allocate(bytes.size(), out)) return tev::Err(CallFailure::unexpected(kOutOfMemory));
  if (!bytes.empty()) copy_into(out.data, bytes.data(), bytes.size());
  out.len = static_cast<std::int32_t>(bytes.size());
  return out;
}

TevBuffer buffer_alloc(std::int32_t size, TevCallStatus* status) noexcept {
  if (size < 0) {
    write_failure(status, CallFailure::unexpected("invalid buffer size: negative"));
    return empty_buffer();
  }
  TevBuffer out;
  if (!allocate(static_cast<std::size_t>(size), out)) {
    write_failure(status, CallFailure::unexpected(kOutOfMemory));
    return empty_buffer();
  }
  if (size > 0) std::memset(out.data, 0, static_cast<std::size_t>(size));
  out.len = size;
  write_success(status);
  return out;
}

TevBuffer buffer_from_bytes(TevByteView bytes, TevCallStatus* status) noexcept {
  if (bytes.len < 0 || (bytes.data == nullptr && bytes.len != 0)) {
    write_failure(status, refused(bytes.len < 0 ? "negative length" : "null data with a length"));
    return empty_buffer();
  }
  CallResult<TevBuffer> made =
      make_buffer(std::string_view(reinterpret_cast<const char*>(bytes.data), static_cast<std::size_t>(bytes.len)));
  if (!made.has_value()) {
    write_failure(status, made.error());
    return empty_buffer();
  }
  write_success(status);
  return made.value();
}

void buffer_free(TevBuffer buffer, TevCallStatus* status) noexcept {
  if (const char* fault = buffer_fault(buffer)) {
    write_failure(status, refused(fault));
    return;
  }
  wipe_and_free(buffer);
  write_success(status);
}

TevBuffer buffer_reserve(TevBuffer buffer, std::int32_t additional, TevCallStatus* status) noexcept {
  if (const char* fault = buffer_fault(buffer)) {
    write_failure(status, refused(fault));
    return buffer;
  }
  if (additional < 0) {
    write_failure(status, CallFailure::unexpected("invalid buffer size: negative"));
    return buffer;
  }
  const std::size_t wanted = static_cast<std::size_t>(buffer.len) + static_cast<std::size_t>(additional);
  if (wanted > kMaxBufferBytes) {
    write_failure(status, CallFailure::unexpected(kTooLarge));
    return buffer;
  }
  if (wanted <= static_cast<std::size_t>(buffer.capacity)) {
    write_success(status);
    return buffer;
  }
  // Not realloc: a block it moves would go back unwiped.
  TevBuffer grown;
  if (!allocate(wanted, grown)) {
    write_failure(status, CallFailure::unexpected(kOutOfMemory));
    return buffer;
  }
  if (buffer.capacity > 0) std::memcpy(grown.data, buffer.data, static_cast<std::size_t>(buffer.capacity));
  wipe_and_free(buffer);
  grown.len = buffer.len;
  write_success(status);
  return grown;
}

TevBuffer result_buffer(CallResult<tev::SecretString> result, TevCallStatus* status) noexcept {
  if (!result.has_value()) {
    write_failure(status, result.error());
    return empty_buffer();
  }
  // The text leaves wiped on every path: handed over, or wiped when `result` goes.
  tev::SecretString& text = result.value();
  if (text.empty()) {
    write_success(status);
    return empty_buffer();
  }
  if (text.capacity() > kMaxBufferBytes) {
    // Its block cannot be described by a buffer: copied once, at its size.
    CallResult<TevBuffer> made = make_buffer(text.view());
    if (!made.has_value()) {
      write_failure(status, made.error());
      return empty_buffer();
    }
    write_success(status);
    return made.value();
  }
  // The text's own block (from std::malloc) becomes the host's buffer.
  const tev::SecretString::Block block = text.release_block();
  write_success(status);
  return TevBuffer{static_cast<std::int32_t>(block.capacity), static_cast<std::int32_t>(block.size),
                   reinterpret_cast<std::uint8_t*>(block.data)};
}

}  // namespace tev_ffi_core

/*
 * Implements two growable buffers that zero their memory before giving it up, one on a vector and
 * one on malloc. Growth never relies on realloc or on the vector's own regrowth, since either
 * could free the old block with its contents still in it. Instead a new block is filled first,
 * then clear_and_release() wipes the old one, reports it to an optional observer and frees it.
 */
#include "foundation/tev-base/secret.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace tev {
namespace internal {
namespace {
// constinit sets the null before any dynamic initialisation, so a wipe during start-up finds a
// valid pointer.
constinit std::atomic<WipeObserver> g_wipe_observer{nullptr};
}  // namespace

void secure_wipe(void* data, std::size_t size) {
  if (data == nullptr || size == 0) return;
#if defined(__GNUC__) || defined(__clang__)
  // memset at full width (OPENSSL_cleanse stores eight bytes at a time, four
  // to five times slower on long buffers); the empty asm that may read the
  // memory keeps the compiler from dropping the stores as dead.
  std::memset(data, 0, size);
  __asm__ __volatile__("" : : "r"(data) : "memory");
#else
  OPENSSL_cleanse(data, size);
#endif
}

void set_wipe_observer_for_testing(WipeObserver observer) { g_wipe_observer.store(observer); }

void notify_wiped(const void* data, std::size_t size) {
  if (WipeObserver observer = g_wipe_observer.load(std::memory_order_relaxed)) observer(data, size);
}
}  // namespace internal

void SecretBytes::clear_and_release() noexcept {
  if (bytes_.capacity() == 0) return;
  // Wipes the capacity and not just the size, since bytes past the end may remain from longer
  // contents. The observer runs before the memory is freed, so it can still read it.
  internal::secure_wipe(bytes_.data(), bytes_.capacity());
  internal::notify_wiped(bytes_.data(), bytes_.capacity());
  std::vector<std::uint8_t>().swap(bytes_);
}

// At least doubles, so repeated appends copy rarely: capacity 32 with 40 needed gives 64.
void SecretBytes::grow_with(std::size_t needed, std::span<const std::uint8_t> more) {
  reallocate(std::max(needed, 2 * bytes_.capacity()), more);
}

void SecretBytes::reallocate(std::size_t capacity, std::span<const std::uint8_t> more) {
  std::vector<std::uint8_t> next;
  // The capacity must cover both inserts; otherwise the vector would regrow and free a block
  // unwiped.
  next.reserve(capacity);
  next.insert(next.end(), bytes_.begin(), bytes_.end());
  next.insert(next.end(), more.begin(), more.end());
  // Comes after both copies, because more may point into the old buffer.
  clear_and_release();
  bytes_ = std::move(next);
}

bool SecretBytes::equals(std::span<const std::uint8_t> other) const {
  if (other.size() != bytes_.size()) return false;
  // CRYPTO_memcmp takes a time that doesn't depend on where the bytes differ; only the length
  // check above returns early.
  return other.empty() || CRYPTO_memcmp(other.data(), bytes_.data(), other.size()) == 0;
}

SecretString::SecretString(SecretString&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

SecretString& SecretString::operator=(SecretString&& other) noexcept {
  // Without this check a self-move would wipe and free the string's own contents.
  if (this != &other) {
    clear_and_release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

void SecretString::resize(std::size_t size) {
  if (size > capacity_) grow(size);
  // Zeroes the added bytes, which may hold old contents after an earlier shrink; shrinking itself
  // only lowers size_.
  if (size > size_) std::memset(data_ + size_, 0, size - size_);
  size_ = size;
}

void SecretString::clear_and_release() noexcept {
  if (data_ != nullptr) {
    internal::secure_wipe(data_, capacity_);
    internal::notify_wiped(data_, capacity_);
    std::free(data_);
  }
  data_ = nullptr;
  size_ = 0;
  capacity_ = 0;
}

// Hands the block to the caller without wiping or freeing it; the string is left empty.
SecretString::Block SecretString::release_block() noexcept {
  const Block block{data_, size_, capacity_};
  data_ = nullptr;
  size_ = 0;
  capacity_ = 0;
  return block;
}

namespace {

// The capacity growth gives for at least `needed` bytes.
std::size_t grown_capacity(std::size_t size, std::size_t capacity, std::size_t needed) {
  if (needed < size) throw std::bad_alloc();  // the size overflowed
  // Doubles unless that would overflow: capacity 16 gives 32 when 20 bytes are needed, and 50 when
  // 50 are.
  return std::max(needed, capacity > SIZE_MAX / 2 ? needed : capacity * 2);
}

}  // namespace

void SecretString::grow(std::size_t needed) { reallocate(grown_capacity(size_, capacity_, needed)); }

void SecretString::reallocate(std::size_t capacity) {
  auto* grown = static_cast<char*>(std::malloc(capacity));
  // Thrown before the old block is touched, so the string keeps its contents.
  if (grown == nullptr) throw std::bad_alloc();
  if (size_ != 0) std::memcpy(grown, data_, size_);
  // Saved first because clear_and_release() sets size_ to 0.
  const std::size_t size = size_;
  clear_and_release();
  data_ = grown;
  size_ = size;
  capacity_ = capacity;
}

void SecretString::append_growing(std::string_view more) {
  const std::size_t capacity = grown_capacity(size_, capacity_, size_ + more.size());
  auto* grown = static_cast<char*>(std::malloc(capacity));
  if (grown == nullptr) throw std::bad_alloc();
  if (size_ != 0) std::memcpy(grown, data_, size_);
  // Copied while the old block is still alive, so more may be a view into this string.
  std::memcpy(grown + size_, more.data(), more.size());
  const std::size_t size = size_ + more.size();
  clear_and_release();
  data_ = grown;
  size_ = size;
  capacity_ = capacity;
}

}  // namespace tev

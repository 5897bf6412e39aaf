// Owning buffers for secret material.
//
// SecretBytes and SecretString own a heap buffer that is wiped (the whole
// capacity, with OPENSSL_cleanse) whenever the buffer is released: on
// destruction, on reallocation while growing, and on clear_and_release().
// Short contents never live inline, unlike std::string's small-string buffer.
// Copies are explicit (clone()) so that a secret is not duplicated by accident.
#ifndef TEV_FOUNDATION_TEV_BASE_SECRET_H_
#define TEV_FOUNDATION_TEV_BASE_SECRET_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tev {

namespace internal {
// Wipes `size` bytes at `data` in a way the compiler may not elide.
void secure_wipe(void* data, std::size_t size);

// Test hook: called after a secret buffer was wiped and before it is freed,
// with the buffer and its capacity. Null (the default) calls nothing.
using WipeObserver = void (*)(const void* data, std::size_t size);
void set_wipe_observer_for_testing(WipeObserver observer);
void notify_wiped(const void* data, std::size_t size);
}  // namespace internal

// Allocator that wipes every block it gives back.
template <class T>
struct WipingAllocator {
  using value_type = T;
  WipingAllocator() = default;
  template <class U>
  WipingAllocator(const WipingAllocator<U>&) {}
  T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
  void deallocate(T* p, std::size_t n) {
    internal::secure_wipe(p, n * sizeof(T));
    internal::notify_wiped(p, n * sizeof(T));
    std::allocator<T>().deallocate(p, n);
  }
  friend bool operator==(const WipingAllocator&, const WipingAllocator&) { return true; }
};

class SecretBytes {
 public:
  SecretBytes() = default;
  explicit SecretBytes(std::size_t size) : bytes_(size) {}
  explicit SecretBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes.begin(), bytes.end()) {}
  SecretBytes(SecretBytes&&) noexcept = default;
  SecretBytes& operator=(SecretBytes&&) noexcept = default;
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;

  SecretBytes clone() const { return SecretBytes(span()); }

  std::uint8_t* data() { return bytes_.data(); }
  const std::uint8_t* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  std::uint8_t& operator[](std::size_t i) { return bytes_[i]; }
  std::uint8_t operator[](std::size_t i) const { return bytes_[i]; }
  std::span<std::uint8_t> span() { return bytes_; }
  std::span<const std::uint8_t> span() const { return bytes_; }

  void resize(std::size_t size) { bytes_.resize(size); }
  void reserve(std::size_t capacity) { bytes_.reserve(capacity); }
  void push_back(std::uint8_t b) { bytes_.push_back(b); }
  void append(std::span<const std::uint8_t> more) { bytes_.insert(bytes_.end(), more.begin(), more.end()); }
  void clear_and_release() { std::vector<std::uint8_t, WipingAllocator<std::uint8_t>>().swap(bytes_); }

  // Constant-time comparison of contents (the lengths are not secret).
  bool equals(std::span<const std::uint8_t> other) const;

 private:
  std::vector<std::uint8_t, WipingAllocator<std::uint8_t>> bytes_;
};

class SecretString {
 public:
  SecretString() = default;
  explicit SecretString(std::string_view text) : chars_(text.begin(), text.end()) {}
  SecretString(SecretString&&) noexcept = default;
  SecretString& operator=(SecretString&&) noexcept = default;
  SecretString(const SecretString&) = delete;
  SecretString& operator=(const SecretString&) = delete;

  SecretString clone() const { return SecretString(view()); }

  std::string_view view() const { return {chars_.data(), chars_.size()}; }
  const char* data() const { return chars_.data(); }
  std::size_t size() const { return chars_.size(); }
  bool empty() const { return chars_.empty(); }
  void append(std::string_view more) { chars_.insert(chars_.end(), more.begin(), more.end()); }
  void push_back(char c) { chars_.push_back(c); }
  void reserve(std::size_t capacity) { chars_.reserve(capacity); }
  void clear_and_release() { std::vector<char, WipingAllocator<char>>().swap(chars_); }

  friend bool operator==(const SecretString& a, const SecretString& b) { return a.view() == b.view(); }

 private:
  std::vector<char, WipingAllocator<char>> chars_;
};

}  // namespace tev

#endif  // TEV_FOUNDATION_TEV_BASE_SECRET_H_

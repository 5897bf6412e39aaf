// Owning buffers for secret material.
//
// SecretBytes and SecretString own a heap buffer that is wiped (the whole
// capacity, with secure_wipe) whenever the buffer is released: on
// destruction, on reallocation while growing, on being replaced by a move, and
// on clear_and_release(). SecretBytes can take over a byte vector's buffer
// (received bytes that are about to be decrypted in place), which is wiped
// from then on.
// Short contents never live inline, unlike std::string's small-string buffer.
// Copies are explicit (clone()) so that a secret is not duplicated by accident.
#ifndef TEV_FOUNDATION_TEV_BASE_SECRET_H_
#define TEV_FOUNDATION_TEV_BASE_SECRET_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tev {

namespace internal {
// Wipes `size` bytes at `data` in a way the compiler may not elide.
void secure_wipe(void* data, std::size_t size);
// Wipes the whole storage of a string: its capacity, the small-string buffer
// included (the length stays).
inline void secure_wipe(std::string& text) { secure_wipe(text.data(), text.capacity()); }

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
  // Takes over the vector's buffer without copying it.
  explicit SecretBytes(std::vector<std::uint8_t>&& bytes) noexcept : bytes_(std::move(bytes)) {}
  SecretBytes(SecretBytes&& other) noexcept : bytes_(std::move(other.bytes_)) {}
  SecretBytes& operator=(SecretBytes&& other) noexcept {
    if (this != &other) {
      clear_and_release();
      bytes_ = std::move(other.bytes_);
    }
    return *this;
  }
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  ~SecretBytes() { clear_and_release(); }

  SecretBytes clone() const { return SecretBytes(span()); }

  std::uint8_t* data() { return bytes_.data(); }
  const std::uint8_t* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  std::uint8_t& operator[](std::size_t i) { return bytes_[i]; }
  std::uint8_t operator[](std::size_t i) const { return bytes_[i]; }
  std::span<std::uint8_t> span() { return bytes_; }
  std::span<const std::uint8_t> span() const { return bytes_; }

  void resize(std::size_t size) {
    if (size > bytes_.capacity()) grow_with(size, {});
    bytes_.resize(size);
  }
  void reserve(std::size_t capacity) {
    if (capacity > bytes_.capacity()) reallocate(capacity, {});
  }
  void push_back(std::uint8_t b) { append(std::span<const std::uint8_t>(&b, 1)); }
  // `more` may lie in these bytes' own buffer.
  void append(std::span<const std::uint8_t> more) {
    if (more.size() > bytes_.capacity() - bytes_.size()) {
      grow_with(bytes_.size() + more.size(), more);
      return;
    }
    const std::size_t at = bytes_.size();
    bytes_.resize(at + more.size());  // within the capacity: `more` stays where it is
    if (!more.empty()) std::memcpy(bytes_.data() + at, more.data(), more.size());
  }
  // Wipes and frees the buffer; the bytes are then empty.
  void clear_and_release() noexcept;

  // Constant-time comparison of contents (the lengths are not secret).
  bool equals(std::span<const std::uint8_t> other) const;

 private:
  // Room for at least `needed` bytes, growing geometrically, with `more`
  // appended; the old buffer goes only after `more` is copied.
  void grow_with(std::size_t needed, std::span<const std::uint8_t> more);
  // The bytes, then `more`, in a new buffer of `capacity` bytes; the old one is wiped.
  void reallocate(std::size_t capacity, std::span<const std::uint8_t> more);

  std::vector<std::uint8_t> bytes_;
};

// Text held on the C heap (std::malloc), so that a finished text can be handed
// over whole (release_block) to code that wipes it and gives it back with
// std::free, such as a buffer of the C interface.
class SecretString {
 public:
  // A block handed over by release_block(): `size` bytes of text at `data`
  // in `capacity` bytes from std::malloc (data is null when capacity is 0).
  // Its new owner wipes the whole capacity before std::free.
  struct Block {
    char* data;
    std::size_t size;
    std::size_t capacity;
  };

  SecretString() = default;
  explicit SecretString(std::string_view text) { append(text); }
  SecretString(SecretString&& other) noexcept;
  SecretString& operator=(SecretString&& other) noexcept;
  SecretString(const SecretString&) = delete;
  SecretString& operator=(const SecretString&) = delete;
  ~SecretString() { clear_and_release(); }

  SecretString clone() const { return SecretString(view()); }

  std::string_view view() const { return {data_, size_}; }
  const char* data() const { return data_; }
  // For filling the text in place (after resize()).
  char* data() { return data_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  // `more` may lie in this string's own text.
  void append(std::string_view more) {
    if (more.size() > capacity_ - size_) {
      append_growing(more);
      return;
    }
    if (!more.empty()) std::memcpy(data_ + size_, more.data(), more.size());
    size_ += more.size();
  }
  void push_back(char c) {
    if (size_ == capacity_) grow(size_ + 1);
    data_[size_++] = c;
  }
  void reserve(std::size_t capacity) {
    if (capacity > capacity_) reallocate(capacity);
  }
  // Makes the text `size` bytes long; added bytes are '\0'.
  void resize(std::size_t size);
  // Wipes and frees the storage; the text is then empty.
  void clear_and_release() noexcept;
  // Gives up the storage to the caller (see Block); the text is then empty.
  [[nodiscard]] Block release_block() noexcept;

  friend bool operator==(const SecretString& a, const SecretString& b) { return a.view() == b.view(); }
  friend bool operator==(const SecretString& a, std::string_view b) { return a.view() == b; }

 private:
  // Room for at least `needed` bytes, growing geometrically.
  void grow(std::size_t needed);
  // Moves the text into a new block of `capacity` bytes, wiping the old one.
  void reallocate(std::size_t capacity);
  // append() into a larger block; the old block goes only after `more` is copied.
  void append_growing(std::string_view more);

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace tev

#endif  // TEV_FOUNDATION_TEV_BASE_SECRET_H_

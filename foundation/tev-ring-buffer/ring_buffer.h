// RingBuffer<T, N>: a bounded history of at most N distinct entries, oldest at
// the front, newest at the back (an item's location history keeps 10).
#ifndef TEV_FOUNDATION_TEV_RING_BUFFER_RING_BUFFER_H_
#define TEV_FOUNDATION_TEV_RING_BUFFER_RING_BUFFER_H_

#include <cstddef>
#include <deque>
#include <functional>
#include <unordered_set>
#include <vector>

namespace tev_ring_buffer {

// What an entry type must offer: equality, hashing and copying.
template <class T>
concept RingBufferEntry = std::equality_comparable<T> && std::copy_constructible<T> && requires(const T& v) {
  { std::hash<T>()(v) } -> std::convertible_to<std::size_t>;
};

template <RingBufferEntry T, std::size_t N>
class RingBuffer {
 public:
  static constexpr std::size_t kCapacity = N;
  using const_iterator = typename std::deque<T>::const_iterator;

  RingBuffer() = default;

  // Keeps the first occurrence of every entry, in order, then drops entries
  // from the front until at most N remain.
  static RingBuffer from_items(std::vector<T> items) {
    RingBuffer buffer;
    struct Hash {
      std::size_t operator()(const T* v) const { return std::hash<T>()(*v); }
    };
    struct Equal {
      bool operator()(const T* a, const T* b) const { return *a == *b; }
    };
    std::unordered_set<const T*, Hash, Equal> seen;
    seen.reserve(items.size());
    std::vector<bool> keep(items.size(), false);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (seen.insert(&items[i]).second) {
        keep[i] = true;
        ++kept;
      }
    }
    std::size_t to_drop = kept > N ? kept - N : 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!keep[i]) continue;
      if (to_drop > 0) {
        --to_drop;
        continue;
      }
      buffer.entries_.push_back(std::move(items[i]));
    }
    return buffer;
  }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const T& operator[](std::size_t i) const { return entries_[i]; }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  std::vector<T> to_vec() const { return std::vector<T>(entries_.begin(), entries_.end()); }

  friend bool operator==(const RingBuffer&, const RingBuffer&) = default;

 private:
  std::deque<T> entries_;
};

}  // namespace tev_ring_buffer

#endif  // TEV_FOUNDATION_TEV_RING_BUFFER_RING_BUFFER_H_

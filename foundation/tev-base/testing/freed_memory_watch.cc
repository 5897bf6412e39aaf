#include "foundation/tev-base/testing/freed_memory_watch.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tev::testing {
namespace {

// The needle lives in a fixed buffer, so that setting it up allocates
// nothing through the operators it watches.
constexpr std::size_t kMaxNeedle = 4096;
char g_needle[kMaxNeedle];
std::size_t g_needle_size = 0;
std::atomic<bool> g_watching{false};
std::atomic<int> g_inspecting{0};  // searches under way (other threads free too)
std::atomic<std::size_t> g_hits{0};

// `size` is the size asked for when the caller gives it back with its size
// (bytes beyond it may be left over from an earlier block, not this one's);
// 0 when unknown, and then the whole usable block is searched.
void inspect(void* block, std::size_t size) noexcept {
  if (block == nullptr || !g_watching.load(std::memory_order_acquire)) return;
  // Announced before the second look, so that a watch that ends meanwhile
  // either is seen ending here or sees this search and waits for it.
  g_inspecting.fetch_add(1);
  if (g_watching.load()) {
    if (size == 0) size = malloc_usable_size(block);
    if (memmem(block, size, g_needle, g_needle_size) != nullptr) g_hits.fetch_add(1, std::memory_order_relaxed);
  }
  g_inspecting.fetch_sub(1, std::memory_order_release);
}

}  // namespace

FreedMemoryWatch::FreedMemoryWatch(std::string_view needle) {
  if (needle.empty() || needle.size() > kMaxNeedle || g_watching.load()) std::abort();
  while (g_inspecting.load(std::memory_order_acquire) != 0) {
  }
  std::memcpy(g_needle, needle.data(), needle.size());
  g_needle_size = needle.size();
  g_hits.store(0);
  g_watching.store(true, std::memory_order_release);
}

FreedMemoryWatch::~FreedMemoryWatch() {
  g_watching.store(false);
  while (g_inspecting.load(std::memory_order_acquire) != 0) {
  }
  std::memset(g_needle, 0, sizeof g_needle);
}

std::size_t FreedMemoryWatch::blocks_holding_it() const { return g_hits.load(); }

}  // namespace tev::testing

// The replacements: array forms, nothrow forms and the sized delete of the
// standard library all come back to these two.
void* operator new(std::size_t size) {
  if (size == 0) size = 1;
  void* p = std::malloc(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void operator delete(void* p) noexcept {
  tev::testing::inspect(p, 0);
  std::free(p);
}

void operator delete(void* p, std::size_t size) noexcept {
  tev::testing::inspect(p, size);
  std::free(p);
}

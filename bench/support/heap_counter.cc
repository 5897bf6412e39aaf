/*
 * Puts counting wrappers in front of glibc's allocator: successful allocations pass through
 * counted(), and free() takes the block's bytes off again through uncount(). Three process-wide
 * atomics hold the state that the tev_bench functions read. Relaxed order is enough because the
 * counters order no other memory, so a reading taken while other threads allocate is only a
 * snapshot.
 */
#include "bench/support/heap_counter.h"

#include <errno.h>
#include <malloc.h>

#include <atomic>
#include <cstddef>

// glibc's own allocator entry points; the replacements below count and then
// hand over to them.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {
std::atomic<std::size_t> g_total{0};
std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};

void* counted(void* p, std::size_t requested) noexcept {
  if (p == nullptr) return p;
  const std::size_t usable = malloc_usable_size(p);
  // The total takes the requested size, but live takes the usable size, because free() sees only
  // the pointer and must subtract the figure that was added. On 64-bit glibc, malloc(10) adds 10
  // to the total and 24 to live.
  g_total.fetch_add(requested, std::memory_order_relaxed);
  const std::size_t live = g_live.fetch_add(usable, std::memory_order_relaxed) + usable;
  std::size_t peak = g_peak.load(std::memory_order_relaxed);
  // A failed exchange reloads peak, so the loop ends once this value is stored or a peak at least
  // as high is found.
  while (live > peak && !g_peak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
  }
  return p;
}

void uncount(void* p) noexcept {
  if (p != nullptr) g_live.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
}
}  // namespace

// Every allocation of the program goes through these: operator new (which
// calls malloc), the wiping strings' blocks and OpenSSL's allocations alike.
extern "C" {

void* malloc(std::size_t size) { return counted(__libc_malloc(size), size); }

void* calloc(std::size_t count, std::size_t size) {
  // The product can wrap only where calloc has already answered null, and counted() then ignores
  // it.
  return counted(__libc_calloc(count, size), count * size);
}

void* realloc(void* p, std::size_t size) {
  if (p == nullptr) return malloc(size);
  if (size == 0) {  // glibc frees the block and answers null
    free(p);
    return nullptr;
  }
  // Read before the realloc, since p may be gone afterwards.
  const std::size_t old_usable = malloc_usable_size(p);
  void* grown = __libc_realloc(p, size);
  if (grown == nullptr) return nullptr;  // p is untouched
  g_live.fetch_sub(old_usable, std::memory_order_relaxed);
  return counted(grown, size);
}

void free(void* p) {
  // Must precede the real free, as the size is read from the block itself.
  uncount(p);
  __libc_free(p);
}

void* memalign(std::size_t alignment, std::size_t size) {
  return counted(__libc_memalign(alignment, size), size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  // A power of two shares no bit with its predecessor: 24 & 23 is 16, so 24 is refused. On refusal
  // *out stays unwritten.
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* p = memalign(alignment, size);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}

}  // extern "C"

namespace tev_bench {

std::size_t heap_allocated_total() { return g_total.load(std::memory_order_relaxed); }
std::size_t heap_live() { return g_live.load(std::memory_order_relaxed); }
std::size_t heap_peak() { return g_peak.load(std::memory_order_relaxed); }
void reset_heap_peak() { g_peak.store(g_live.load(std::memory_order_relaxed), std::memory_order_relaxed); }

}  // namespace tev_bench

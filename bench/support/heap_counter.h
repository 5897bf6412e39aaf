// Heap use of a benchmark program, counted by replacing the C allocator's
// entry points (link heap_counter.cc into the program; glibc only). Every
// allocation is seen: operator new, the wiping strings' blocks and OpenSSL's
// own allocations.
#ifndef TEV_BENCH_SUPPORT_HEAP_COUNTER_H_
#define TEV_BENCH_SUPPORT_HEAP_COUNTER_H_

#include <cstddef>

namespace tev_bench {

// Bytes allocated since the program started (never decreases).
std::size_t heap_allocated_total();
// Bytes live now.
std::size_t heap_live();
// The highest live value since the last reset_heap_peak().
std::size_t heap_peak();
// Starts a new peak from the bytes live now.
void reset_heap_peak();

}  // namespace tev_bench

#endif  // TEV_BENCH_SUPPORT_HEAP_COUNTER_H_

// Test-only: finds copies of a secret left in memory that goes back to the
// heap. Linking this library replaces the global operator new and delete of
// the test program (malloc and free underneath); while a FreedMemoryWatch is
// alive, every block given back through operator delete is searched for the
// watched bytes first. One watch at a time.
#ifndef TEV_FOUNDATION_TEV_BASE_TESTING_FREED_MEMORY_WATCH_H_
#define TEV_FOUNDATION_TEV_BASE_TESTING_FREED_MEMORY_WATCH_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace tev::testing {

class FreedMemoryWatch {
 public:
  // Watches for `needle` (not empty); the watch keeps its own copy outside
  // the heap the program uses.
  explicit FreedMemoryWatch(std::string_view needle);
  ~FreedMemoryWatch();
  FreedMemoryWatch(const FreedMemoryWatch&) = delete;
  FreedMemoryWatch& operator=(const FreedMemoryWatch&) = delete;

  // Blocks given back so far that still held the needle.
  std::size_t blocks_holding_it() const;
};

}  // namespace tev::testing

#endif  // TEV_FOUNDATION_TEV_BASE_TESTING_FREED_MEMORY_WATCH_H_

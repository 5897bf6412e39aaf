#include "foundation/tev-ring-buffer/ring_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace tev_ring_buffer {
namespace {

using History = RingBuffer<std::string, 10>;

std::vector<std::string> names(std::initializer_list<int> ids) {
  std::vector<std::string> out;
  for (int i : ids) out.push_back("link-" + std::to_string(i));
  return out;
}

TEST(RingBuffer, DeduplicatesKeepingFirstOccurrenceThenBounds) {
  struct Case {
    std::vector<std::string> in, want;
  };
  const Case cases[] = {
      {{}, {}},
      {names({1, 2, 3}), names({1, 2, 3})},
      {names({1, 2, 1, 3, 2}), names({1, 2, 3})},
      {names({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), names({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
      // Twelve distinct: the first two go.
      {names({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), names({3, 4, 5, 6, 7, 8, 9, 10, 11, 12})},
      // Fifteen with three repeats: the last ten of the twelve distinct.
      {names({1, 2, 3, 1, 4, 5, 6, 2, 7, 8, 9, 10, 11, 3, 12}), names({3, 4, 5, 6, 7, 8, 9, 10, 11, 12})},
      // A repeat after the bound still counts only once, at its first place.
      {names({5, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 5}), names({1, 2, 3, 4, 6, 7, 8, 9, 10, 11})},
  };
  for (const auto& c : cases) {
    const History h = History::from_items(c.in);
    EXPECT_EQ(h.to_vec(), c.want);
    EXPECT_LE(h.size(), History::kCapacity);
  }
}

TEST(RingBuffer, CapacityIsPartOfTheType) {
  const auto small = RingBuffer<int, 2>::from_items({1, 2, 3, 3, 4});
  EXPECT_EQ(small.to_vec(), (std::vector<int>{3, 4}));
  const auto zero = RingBuffer<int, 0>::from_items({1, 2});
  EXPECT_TRUE(zero.empty());
}

}  // namespace
}  // namespace tev_ring_buffer

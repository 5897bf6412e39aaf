#include "foundation/tev-base/secret.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tev {
namespace {

// Records, for every wiped block, whether all its bytes were zero at release.
std::vector<bool>* g_wiped = nullptr;
void observe(const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  if (g_wiped) g_wiped->push_back(std::all_of(p, p + size, [](unsigned char c) { return c == 0; }));
}

class WipeObserverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_wiped = &wiped_;
    internal::set_wipe_observer_for_testing(&observe);
  }
  void TearDown() override {
    internal::set_wipe_observer_for_testing(nullptr);
    g_wiped = nullptr;
  }
  std::vector<bool> wiped_;
};

TEST_F(WipeObserverTest, BytesAreZeroWhenReleased) {
  {
    SecretBytes key(std::vector<std::uint8_t>(32, 0xAB));
    EXPECT_EQ(key.size(), 32u);
  }
  ASSERT_EQ(wiped_.size(), 1u);
  EXPECT_TRUE(wiped_[0]);
}

TEST_F(WipeObserverTest, GrowingWipesTheOldBuffer) {
  SecretString s("short");  // short text still lives on the heap
  const std::size_t before = wiped_.size();
  for (int i = 0; i < 100; ++i) s.append("more secret text");
  EXPECT_GT(wiped_.size(), before);  // every reallocation released a block
  EXPECT_TRUE(std::all_of(wiped_.begin(), wiped_.end(), [](bool b) { return b; }));
  s.clear_and_release();
  EXPECT_TRUE(s.empty());
  EXPECT_TRUE(wiped_.back());
}

TEST(SecretBytes, ConstantTimeEquality) {
  const std::vector<std::uint8_t> a = {1, 2, 3};
  SecretBytes s(a);
  EXPECT_TRUE(s.equals(a));
  EXPECT_FALSE(s.equals(std::vector<std::uint8_t>{1, 2, 4}));
  EXPECT_FALSE(s.equals(std::vector<std::uint8_t>{1, 2}));
  EXPECT_TRUE(SecretBytes().equals({}));
  SecretBytes copy = s.clone();
  EXPECT_TRUE(copy.equals(a));
}

}  // namespace
}  // namespace tev

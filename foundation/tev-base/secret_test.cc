#include "foundation/tev-base/secret.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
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

TEST_F(WipeObserverTest, ReleasedBlockIsTheNewOwnersToWipeAndFree) {
  SecretString s("secret text");
  s.reserve(64);
  const char* at = s.data();
  const std::size_t wipes = wiped_.size();
  SecretString::Block block = s.release_block();
  EXPECT_EQ(block.data, at);
  EXPECT_EQ(block.size, 11u);
  EXPECT_EQ(block.capacity, 64u);
  EXPECT_EQ(std::string_view(block.data, block.size), "secret text");
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(s.data(), nullptr);
  s.clear_and_release();  // the block is no longer its own
  EXPECT_EQ(wiped_.size(), wipes);
  // The block is on the C heap (a mismatched free fails under ASan).
  internal::secure_wipe(block.data, block.capacity);
  std::free(block.data);
  // Still usable after the hand-over.
  s.append("again");
  EXPECT_EQ(s, "again");
}

TEST_F(WipeObserverTest, MovingKeepsTheBlockAndWipesWhatIsReplaced) {
  SecretString a("first secret");
  SecretString b("second secret");
  const char* block = a.data();
  b = std::move(a);
  EXPECT_EQ(b.data(), block);
  EXPECT_EQ(b, "first secret");
  EXPECT_TRUE(a.empty());
  ASSERT_EQ(wiped_.size(), 1u);  // b's old text
  EXPECT_TRUE(wiped_[0]);
  SecretString c(std::move(b));
  EXPECT_EQ(c.data(), block);
  EXPECT_EQ(wiped_.size(), 1u);
}

TEST_F(WipeObserverTest, BytesTakeOverAVectorsBufferAndWipeIt) {
  std::vector<std::uint8_t> received(1000, 0x5A);
  const std::uint8_t* block = received.data();
  {
    SecretBytes taken(std::move(received));
    EXPECT_EQ(taken.data(), block) << "not copied";
    EXPECT_EQ(taken.size(), 1000u);
    EXPECT_EQ(taken[999], 0x5A);
    EXPECT_TRUE(wiped_.empty());
  }
  ASSERT_EQ(wiped_.size(), 1u);
  EXPECT_TRUE(wiped_[0]);
}

// Growing by each way there is, and being replaced by a move, releases only
// wiped buffers; a move keeps the buffer.
TEST_F(WipeObserverTest, BytesWipeEveryBufferTheyLeave) {
  SecretBytes b(std::vector<std::uint8_t>{1, 2, 3});
  b.push_back(4);
  EXPECT_EQ(wiped_.size(), 1u);
  b.append(std::vector<std::uint8_t>(100, 5));
  b.reserve(1000);
  b.resize(5000);
  EXPECT_EQ(wiped_.size(), 4u);
  EXPECT_EQ(b.size(), 5000u);
  EXPECT_EQ(b[3], 4);
  EXPECT_EQ(b[103], 5);
  EXPECT_EQ(b[4999], 0);
  const std::uint8_t* block = b.data();
  SecretBytes other(std::size_t{10});
  other = std::move(b);
  EXPECT_EQ(other.data(), block);
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(wiped_.size(), 5u) << "the replaced buffer";
  other.clear_and_release();
  EXPECT_EQ(wiped_.size(), 6u);
  EXPECT_TRUE(std::all_of(wiped_.begin(), wiped_.end(), [](bool w) { return w; }));
}

// Every byte of the range and none beside it, whatever its start and length.
TEST(SecureWipe, ZeroesExactlyTheRange) {
  for (std::size_t size : {std::size_t{1}, std::size_t{7}, std::size_t{63}, std::size_t{64}, std::size_t{65},
                           std::size_t{4099}, std::size_t{3} << 20}) {
    for (std::size_t start : {0, 1, 7, 33}) {
      std::vector<unsigned char> block(size + 80, 0xA5);
      internal::secure_wipe(block.data() + start, size);
      for (std::size_t i = 0; i < block.size(); ++i) {
        const bool inside = i >= start && i < start + size;
        if (block[i] != (inside ? 0 : 0xA5)) {
          ADD_FAILURE() << "size " << size << " start " << start << " byte " << i;
          break;
        }
      }
    }
  }
  internal::secure_wipe(nullptr, 16);  // nothing to wipe
}

TEST(SecretString, ResizeKeepsTheTextAndFillsWithZeros) {
  SecretString s("abc");
  s.resize(6);
  EXPECT_EQ(s.view(), std::string_view("abc\0\0\0", 6));
  std::memcpy(s.data() + 3, "def", 3);
  s.resize(5);
  EXPECT_EQ(s, "abcde");
  EXPECT_NE(s, "abcdef");
  s.push_back('!');
  EXPECT_EQ(s, "abcde!");
}

TEST(SecretString, AppendsItsOwnTextAcrossGrowth) {
  SecretString s("abcd");
  s.reserve(4);
  s.append(s.view());  // grows: the source is the block being replaced
  EXPECT_EQ(s, "abcdabcd");
  s.reserve(64);
  s.append(s.view().substr(2, 3));  // fits
  EXPECT_EQ(s, "abcdabcdcda");
}

TEST(SecretBytes, AppendsItsOwnBytesAcrossGrowth) {
  SecretBytes b(std::vector<std::uint8_t>{1, 2, 3, 4});
  b.append(b.span());  // grows: the source is the buffer being replaced
  EXPECT_TRUE(b.equals(std::vector<std::uint8_t>{1, 2, 3, 4, 1, 2, 3, 4}));
  b.reserve(64);
  b.append(b.span().subspan(2, 3));  // fits
  EXPECT_TRUE(b.equals(std::vector<std::uint8_t>{1, 2, 3, 4, 1, 2, 3, 4, 3, 4, 1}));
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

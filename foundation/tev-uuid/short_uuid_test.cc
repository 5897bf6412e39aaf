/*
 * Checks the text of short ids against known random bytes, and the shape of ids drawn from the
 * operating system. The fixture swaps in a scripted fill function before each of its tests and
 * puts the previous one back afterwards, so the plain tests below it use the real source. Expected
 * texts can be exact because equal bytes give equal ids.
 */
#include "foundation/tev-uuid/short_uuid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "foundation/tev-log/testing/log_capture.h"
#include "foundation/tev-uuid/random_source.h"

namespace tev_uuid {
namespace {

// Scripts the random source for one test.
class ScriptedRandom : public ::testing::Test {
 protected:
  // Static because the fill function is a static member without an object to read from; the values
  // outlive a test, so SetUp resets them.
  static inline std::vector<std::uint8_t> script_;
  static inline bool fail_ = false;
  static bool scripted(std::span<std::uint8_t> out) {
    if (fail_) return false;
    // A short script repeats: with five bytes, the sixteenth (index 15) is script_[0] again. The
    // empty case avoids a remainder by zero.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = script_.empty() ? 0 : script_[i % script_.size()];
    return true;
  }
  void SetUp() override {
    script_.clear();
    fail_ = false;
    previous_ = set_random_fill_for_testing(&scripted);
  }
  void TearDown() override { set_random_fill_for_testing(previous_); }
  RandomFill previous_ = nullptr;
};

TEST_F(ScriptedRandom, IdIsLowerCaseBase32OfTheSixteenBytes) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::string_view id;
  };
  // Sixteen bytes are 128 bits: 25 groups of five and three bits left over, padded with two zeros.
  // All ones therefore end in 11100 = 28, "4".
  const Case cases[] = {
      {{0x00}, "aaaaaaaaaaaaaaaaaaaaaaaaaa"},
      {{0xff}, "77777777777777777777777774"},
      // 0x08 0x42 0x10 0x84 0x21 repeated: every 5-bit group is 00001 ("b");
      // the 16th byte 0x08 leaves 000 for the last character, 00000 = "a".
      {{0x08, 0x42, 0x10, 0x84, 0x21}, "bbbbbbbbbbbbbbbbbbbbbbbbba"},
      // 0x80 then zeros: the first character carries the one set bit.
      {{0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01},
       "qaaaaaaaaaaaaaaaaaaaaaaaae"},
  };
  for (const auto& c : cases) {
    script_ = c.bytes;
    auto id = short_uuid();
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(id.value(), c.id);
    // Each fill starts again at the first script byte, so the typed id has the same text.
    auto typed = short_uuid_typed<Item>();
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(typed->as_str(), c.id);
  }
}

TEST_F(ScriptedRandom, SourceFailureGivesNoIdAndLogsNothing) {
  tev_log::testing::ScopedLogCapture capture;
  fail_ = true;
  auto id = short_uuid();
  ASSERT_FALSE(id.has_value());
  EXPECT_EQ(id.error(), RandomError{});
  EXPECT_EQ(tev_log::to_log_string(id.error()), "Error");
  EXPECT_FALSE(short_uuid_typed<Vault>().has_value());
  EXPECT_TRUE(capture.records().empty());
}

TEST(ShortUuid, OsIdsHaveTheShortIdShape) {
  std::set<std::string> seen;
  // The two padding zeros make the last value a multiple of four: 0, 4, 8 and so on to 28.
  const std::string_view last_chars = "aeimquy4";
  for (int i = 0; i < 500; ++i) {
    auto id = short_uuid();
    ASSERT_TRUE(id.has_value());
    const std::string& text = id.value();
    ASSERT_EQ(text.size(), kShortUuidLength);
    for (char c : text) ASSERT_TRUE((c >= 'a' && c <= 'z') || (c >= '2' && c <= '7')) << text;
    ASSERT_NE(last_chars.find(text.back()), std::string_view::npos) << text;
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 500u);
}

TEST(RandomSource, OsSourceFillsLargeBuffers) {
  // More than one getrandom answer may be needed; all bytes must be written.
  std::vector<std::uint8_t> a(100000, 0), b(100000, 0);
  ASSERT_TRUE(os_random_fill(a));
  ASSERT_TRUE(os_random_fill(b));
  EXPECT_NE(a, b);
  std::size_t zeros_in_tail = 0;
  // Random bytes give about 64/256 = 0.25 zeros here; an unwritten tail would give 64.
  for (std::size_t i = a.size() - 64; i < a.size(); ++i) zeros_in_tail += a[i] == 0;
  EXPECT_LT(zeros_in_tail, 8u);
  EXPECT_TRUE(os_random_fill({}));
}

}  // namespace
}  // namespace tev_uuid

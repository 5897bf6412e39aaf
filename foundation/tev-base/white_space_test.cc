#include "foundation/tev-base/white_space.h"

#include <gtest/gtest.h>

namespace tev {
namespace {

TEST(WhiteSpaceTest, TrimsEveryWhiteSpaceCharacterAndNothingElse) {
  const std::string_view spaces[] = {"\t", "\n", "\v", "\f", "\r", " ", "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80",
                                     "\xE2\x80\x80", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9",
                                     "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
  for (std::string_view s : spaces) {
    const std::string text = std::string(s) + "a" + std::string(s) + "b" + std::string(s);
    EXPECT_EQ(trim_white_space(text), std::string("a") + std::string(s) + "b") << text;
    EXPECT_EQ(find_white_space(text, 1), 1 + s.size());
  }
  // Near misses: U+200B (zero width space), U+0080, U+3001, a cut sequence.
  for (std::string_view s : {"\xE2\x80\x8B", "\xC2\x80", "\xE3\x80\x81", "\xE2\x80"}) {
    EXPECT_EQ(trim_white_space(s), s);
    EXPECT_EQ(white_space_len(s, 0), 0u);
  }
  EXPECT_EQ(trim_white_space(" \t "), "");
  EXPECT_EQ(skip_white_space(" \xE3\x80\x80x", 0), 4u);
  EXPECT_EQ(find_white_space("abc", 0), 3u);
}

}  // namespace
}  // namespace tev

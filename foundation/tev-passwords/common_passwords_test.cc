#include "foundation/tev-passwords/common_passwords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tev_passwords {
namespace {

std::size_t line_count(std::string_view list) { return static_cast<std::size_t>(std::count(list.begin(), list.end(), '\n')); }

TEST(CommonPasswordsTest, ListsHaveTheirSizesAndForm) {
  const std::size_t sizes[] = {9448, 156, 59, 90, 274, 2910};
  const std::pair<std::size_t, std::size_t> digit_lengths[] = {{4, 4}, {6, 6}, {5, 10}, {4, 4}, {6, 6}};
  // The list of 5 to 10 digits holds no 6-digit string.
  for (std::size_t i = 0; i < 6; ++i) {
    const std::string_view list = internal::kCommonPasswordLists[i];
    EXPECT_EQ(line_count(list), sizes[i]) << i;
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back(), '\n');
    std::size_t start = 0;
    while (start < list.size()) {
      const std::size_t end = list.find('\n', start);
      const std::string_view line = list.substr(start, end - start);
      start = end + 1;
      if (i == 0) {
        EXPECT_TRUE(line.size() >= 4 && line.size() <= 20) << line;
        EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) { return c > 0x20 && c < 0x7F; })) << line;
      } else {
        const auto [lo, hi] = digit_lengths[i - 1];
        EXPECT_TRUE(line.size() >= lo && line.size() <= hi && (i != 3 || line.size() != 6)) << line;
        EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; })) << line;
      }
    }
  }
  // All lists are disjoint; the final line feeds add the empty text.
  EXPECT_EQ(common_password_count(), 12938u);
}

TEST(CommonPasswordsTest, Lookup) {
  struct Case {
    std::string_view text;
    bool common;
  };
  const Case cases[] = {
      {"password", true},
      {"PassWord", true},            // ASCII case is ignored
      {"  password\t\n", true},      // white space at the ends is trimmed
      {"\u00a0password\u2003", true},  // Unicode white space too
      {"", true},
      {"   ", true},
      {"1234", true},
      {"123456", true},
      {"pass word", false},
      {"passwordzq", false},  // one letter more
      {"p\u00e4ssword", false},
      {"x7Qm-9vTz", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_common(c.text), c.common) << c.text;
}

}  // namespace
}  // namespace tev_passwords

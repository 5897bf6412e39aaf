#include "foundation/tev-base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace tev {
namespace {

TEST(Utf8, Table) {
  struct Case {
    std::string text;
    std::optional<std::size_t> first_invalid;
  };
  const Case cases[] = {
      {"", std::nullopt},
      {"plain ascii", std::nullopt},
      {"caf\xC3\xA9", std::nullopt},
      {"\xE2\x82\xAC", std::nullopt},              // U+20AC
      {"\xF0\x9F\x98\x80", std::nullopt},          // U+1F600
      {"\xF4\x8F\xBF\xBF", std::nullopt},          // U+10FFFF
      {"a\x80", 1},                                // lone continuation byte
      {"\xC0\xAF", 0},                             // overlong
      {"\xE0\x80\xAF", 0},                         // overlong three-byte form
      {"\xED\xA0\x80", 0},                         // surrogate
      {"\xF4\x90\x80\x80", 0},                     // beyond U+10FFFF
      {"ok\xE2\x82", 2},                           // truncated at the end
      {"\xFF", 0},
      {std::string("a\0b", 3), std::nullopt},      // NUL is valid UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(first_invalid_utf8(c.text), c.first_invalid) << c.text;
}

TEST(Utf8Lossy, ReplacesEachMaximalInvalidSubpart) {
  const std::string r = "\xEF\xBF\xBD";
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"%d.%m.%Y", "%d.%m.%Y"},
      {"\xE5\xB9\xB4", "\xE5\xB9\xB4"},
      {"a\xFF" "b", "a" + r + "b"},
      {"\xE5\xB9", r},                       // cut-short sequence: one replacement
      {"\xE5\xB9" "x", r + "x"},
      {"\xC0\xAF", r + r},                   // overlong lead and a lone continuation byte
      {"\xED\xA0\x80", r + r + r},           // surrogate: the lead cannot continue
      {"\xF4\x90\x80\x80", r + r + r + r},   // above U+10FFFF
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xF0\x9F\x98", r},
  };
  for (const auto& [in, out] : cases) {
    const std::string got = utf8_lossy(in);
    EXPECT_EQ(got, out);
    EXPECT_TRUE(is_valid_utf8(got));
  }
}

}  // namespace
}  // namespace tev

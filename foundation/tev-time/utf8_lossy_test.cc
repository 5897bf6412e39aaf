#include "foundation/tev-time/utf8_lossy.h"

#include <gtest/gtest.h>

#include "foundation/tev-base/utf8.h"

namespace tev_time {
namespace {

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
    EXPECT_TRUE(tev::is_valid_utf8(got));
  }
}

}  // namespace
}  // namespace tev_time

/*
 * Compares the escaper's exact output with a table of expected literals, using a fresh string per
 * case.
 */
#include "foundation/tev-json/json_string.h"

#include <gtest/gtest.h>

namespace tev_json {
namespace {

TEST(JsonString, Escapes) {
  struct Case {
    std::string in, out;
  };
  // The explicit length 3 keeps the leading NUL from ending that input early.
  const Case cases[] = {
      {"", "\"\""},
      {"plain", "\"plain\""},
      {"q\"b\\s/", "\"q\\\"b\\\\s/\""},
      {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
      {std::string("\x00\x01\x1f", 3), "\"\\u0000\\u0001\\u001f\""},
      {"\x7f caf\xC3\xA9", "\"\x7f caf\xC3\xA9\""},
  };
  for (const auto& c : cases) {
    std::string out;
    append_json_string(out, c.in);
    EXPECT_EQ(out, c.out);
  }
}

}  // namespace
}  // namespace tev_json

/*
 * Runs the decoder over a table of texts and compares either the decoded bytes or the logged
 * error, both flattened to one string.
 */
#include "sdk/tev-sdk-service-account/base64_strict.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/tev-log/loggable.h"

namespace tev_sdk_service_account {
namespace {

std::string outcome(std::string_view text) {
  auto r = decode_strict_base64(text);
  if (!r) return tev_log::to_log_string(r.error());
  // The size is passed explicitly, so a zero byte in the output would not cut the string short.
  return std::string(reinterpret_cast<const char*>(r->data()), r->size());
}

TEST(StrictBase64, Table) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // Where two rules are broken the first check decides: "YQ==" passes the length check with four
  // characters and fails at the first "=". "+/+/" covers the two highest values, 62 and 63.
  const Case cases[] = {
      {"", ""},
      {"YWJj", "abc"},
      {"YWI", "ab"},    // 4n + 3
      {"YQ", "a"},      // 4n + 2
      {"Y", "InvalidLength at 1"},
      {"YWJjZ", "InvalidLength at 5"},
      {"YQ==", "InvalidCharacter at 2"},
      {"YW I", "InvalidCharacter at 2"},
      {"YW\nI", "InvalidCharacter at 2"},
      {"-_-_", "InvalidCharacter at 0"},
      {"+/+/", "\xfb\xff\xbf"},
      {"YR", "NonZeroTrailingBits at 1"},   // "a" is YQ; R leaves a set low bit
      {"YWJ", "NonZeroTrailingBits at 2"},  // "ab" is YWI
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace tev_sdk_service_account

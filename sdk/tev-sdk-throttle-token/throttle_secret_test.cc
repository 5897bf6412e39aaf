/*
 * Exercises the JSON reader of the throttle secret with a table of inputs and the texts they
 * should yield. The helper outcome folds success, null and failure into one string, so that
 * accepted and refused inputs share the same table. A separate test checks the decoded byte
 * values, which the table does not show.
 */
#include "sdk/tev-sdk-throttle-token/throttle_secret.h"

#include <gtest/gtest.h>

#include <string>

namespace tev_sdk_throttle_token {
namespace {

// Reports the seed by size only; a failure yields the error's message.
std::string outcome(const std::string& json) {
  auto r = tev_json::from_text_with(json, read_optional_throttle_secret);
  if (!r) return r.error().message();
  if (!r->has_value()) return "none";
  return "seed " + std::to_string((*r)->seed.size()) + " uuid " + (*r)->uuid;
}

TEST(ThrottleSecret, ReadingTable) {
  const std::string upper(64, 'A');
  // Has 64 digits in both letter cases, so it must decode to 32 bytes.
  const std::string mixed = "00112233445566778899aAbBcCdDeEfF00112233445566778899aabbccddeeff";
  struct Case {
    std::string json;
    std::string expected;
  };
  // The seed cases separate the two errors: 63 digits are odd and fail to decode, 62 and 66 decode
  // to 31 and 33 bytes and fail on length, and 62 digits plus "zz" have the right length but bad
  // characters.
  const Case cases[] = {
      {"null", "none"},
      {R"({"seed":")" + upper + R"(","uuid":"k1"})", "seed 32 uuid k1"},
      {R"({"uuid":"k2","extra":[1,{"a":2}],"seed":")" + mixed + R"("})", "seed 32 uuid k2"},
      {R"([")" + upper + R"(","k3"])", "seed 32 uuid k3"},
      {R"({"seed":")" + std::string(63, 'a') + R"(","uuid":"k"})", "error decoding throttle secret seed"},
      {R"({"seed":")" + std::string(62, 'a') + R"(","uuid":"k"})", "error throttle secret seed length invalid"},
      {R"({"seed":"","uuid":"k"})", "error throttle secret seed length invalid"},
      {R"({"seed":")" + std::string(66, 'a') + R"(","uuid":"k"})", "error throttle secret seed length invalid"},
      {R"({"seed":")" + std::string(62, 'a') + R"(zz","uuid":"k"})", "error decoding throttle secret seed"},
      {R"({"uuid":"k"})", "missing field `seed`"},
      {R"({"seed":")" + upper + R"("})", "missing field `uuid`"},
      {R"({})", "missing field `seed`"},
      {R"({"seed":")" + upper + R"(","uuid":"k","uuid":"k"})", "duplicate field `uuid`"},
  };
  for (const Case& c : cases) {
    const std::string got = outcome(c.json);
    // Only the start is compared, so text that follows the expected message does not fail the
    // case.
    EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << c.json;
  }
  // Wrong kinds name what was expected.
  EXPECT_NE(outcome("12").find("struct ThrottleSecret"), std::string::npos);
  EXPECT_NE(outcome(R"({"seed":12,"uuid":"k"})").find("invalid type"), std::string::npos);
  EXPECT_NE(outcome(R"({"seed":")" + upper + R"(","uuid":5})").find("invalid type"), std::string::npos);
}

TEST(ThrottleSecret, SeedBytesAreDecodedHighDigitFirst) {
  // The last two digits are A5 after 62 zeros, so byte 31 must be 0xA5; swapped digits would give
  // 0x5A.
  auto r = tev_json::from_text<ThrottleSecret>(R"({"seed":")" + std::string(62, '0') + R"(A5","uuid":"k"})");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->seed[31], 0xA5);
  EXPECT_EQ(r->seed[0], 0);
}

}  // namespace
}  // namespace tev_sdk_throttle_token

/*
 * Checks the exact text of the request bodies and the outcome of reading good and bad replies. The
 * reply cases sit in one table of actual and expected strings, and the values that a plain "ok"
 * would hide are checked separately after it.
 */
#include "sdk/tev-sdk-vq-client/routes/auth.h"

#include <gtest/gtest.h>

#include <string>

namespace tev_sdk_vq_client::routes::auth {
namespace {

// Reduces a read to one string, "ok" or the error's message, so that cases for different reply
// types fit in the same table.
template <class T>
std::string outcome(const std::string& json) {
  auto r = tev_json::from_text<T>(json);
  return r ? "ok" : r.error().message();
}

TEST(SignInRecords, RequestBodiesAreCompact) {
  EXPECT_EQ(PostAuthRequest{"1f"}.serialize().value(), R"({"userA":"1f"})");
  // The sample includes '-' and '_', the two base64url characters that plain base64 lacks, and
  // expects them unchanged.
  EXPECT_EQ(ConfirmKeyRequest{"abc-_"}.serialize().value(), R"({"clientVerifyHash":"abc-_"})");
}

TEST(SignInRecords, ReplyTable) {
  // The table tries lengths around this one: 1024 digits pass, while 1026 (two added) and 1023
  // (one removed) are refused.
  const std::string b1024(1024, 'a');
  struct Case {
    std::string got;
    std::string expected;
  };
  const Case cases[] = {
      {outcome<PostAuthResponse>(R"({"userB":"0A","other":[1]})"), "ok"},
      {outcome<PostAuthResponse>(R"({"userB":")" + b1024 + R"("})"), "ok"},
      {outcome<PostAuthResponse>(R"({"other":1})"), "missing field `userB`"},
      {outcome<PostAuthResponse>(R"({"userB":")" + b1024 + R"(ab"})"), "Incorrect user B received from the server"},
      {outcome<PostAuthResponse>(R"({"userB":")" + b1024.substr(1) + R"("})"),
       "Incorrect user B received from the server"},
      {outcome<PostAuthResponse>(R"({"userB":"0A","userB":"0A"})"), "duplicate field `userB`"},
      {outcome<PostAuthResponse>(R"(["0A"])"), "ok"},
      {outcome<PostAuthResponse>("1"), "invalid type: integer `1`, expected struct PostAuthResponse"},
      {outcome<ConfirmKeyResponse>(R"({"serverVerifyHash":")" + std::string(40, 'A') + R"("})"), "ok"},  // 30 bytes
      {outcome<ConfirmKeyResponse>(R"({"serverVerifyHash":"AAAA=="})"), "ok"},
      {outcome<ConfirmKeyResponse>(R"({"serverVerifyHash":"A+A"})"), "Server hash was invalid, shared key mismatch"},
      {outcome<ConfirmKeyResponse>("[]"), "invalid length 0, expected struct ConfirmKeyResponse"},
      {outcome<CompleteAuthResponse>(R"({"userUuid":""})"), "ok"},
      {outcome<CompleteAuthResponse>(R"({})"), "missing field `userUuid`"},
      {outcome<CompleteAuthResponse>("null"), "invalid type: null, expected struct CompleteAuthResponse"},
  };
  // Compares only as many characters as the expected text has, so a message may go on after it,
  // for example with a position. The full text is printed on a mismatch.
  for (const Case& c : cases) EXPECT_EQ(c.got.substr(0, c.expected.size()), c.expected) << c.got;

  // 42 characters of 6 bits are 252 bits, which gives 31 whole bytes with 4 bits left over.
  auto hash = tev_json::from_text<ConfirmKeyResponse>(R"({"serverVerifyHash":")" + std::string(42, 'A') + R"("})");
  ASSERT_TRUE(hash.has_value());
  EXPECT_EQ(hash->server_verify_hash.bytes().size(), 31u);  // read; the exchange refuses it later
  auto user = tev_json::from_text<CompleteAuthResponse>(R"({"userUuid":"U-1"})");
  ASSERT_TRUE(user.has_value());
  EXPECT_EQ(user->user_uuid.as_str(), "U-1");
}

}  // namespace
}  // namespace tev_sdk_vq_client::routes::auth

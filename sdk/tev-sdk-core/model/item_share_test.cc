/*
 * Tests the JSON forms of the sharing records. Accepted input is read, written again and compared
 * with exact text, which pins the key order, the nulls for absent values and the alternative input
 * shapes together. Refused input is compared with the full message, so the wording and the order
 * of checks are fixed as well. The duration and server-letter lookups are called directly.
 */
#include "sdk/tev-sdk-core/model/item_share.h"

#include <gtest/gtest.h>

#include "sdk/tev-sdk-core/model/model_test_util.h"

namespace tev_sdk_core::model::item_share {
namespace {

using testing::read_error;
using testing::read_value;
using testing::rewritten;
using testing::written;

using testing::Case;

// Already in the writer's form, with keys in write_json's order and nulls spelled out, so it
// serves as both input and expected output. Its maxSize is the largest a 32-bit field can hold.
constexpr const char* kPolicy =
    R"({"maxExpiry":"ThirtyDays","defaultExpiry":"OneDay","maxViews":null,"allowedTypes":["Authenticated","Public"],)"
    R"("allowedRecipientTypes":["Email","Domain"],"files":{"allowed":true,"maxSize":4294967295,"allowedTypes":null,)"
    R"("allowedRecipientTypes":null,"maxExpiry":null,"defaultExpiry":null,"maxViews":null}})";

TEST(ItemShareAccountPolicy, WrittenBackExactlyInOrder) {
  EXPECT_EQ(rewritten<ItemShareAccountPolicy>(kPolicy), kPolicy);
  // Shuffled keys, an unknown "x" and the map form {"OneHour":null} are all accepted. The output
  // drops "x", restores the fixed order and writes the duration as a plain string.
  EXPECT_EQ(rewritten<ItemShareFiles>(
                R"({"maxViews":3,"defaultExpiry":{"OneHour":null},"maxExpiry":"SevenDays","allowedRecipientTypes":[],)"
                R"("allowedTypes":["Public"],"maxSize":0,"allowed":false,"x":1})"),
            R"({"allowed":false,"maxSize":0,"allowedTypes":["Public"],"allowedRecipientTypes":[],)"
            R"("maxExpiry":"SevenDays","defaultExpiry":"OneHour","maxViews":3})");
}

TEST(ItemShareAccountPolicy, Refusals) {
  // The cases cover a missing field, an array one element short, a spelling in the wrong case, and
  // a value that is no record at all. 86400 is what the server would send for OneDay, but host
  // JSON takes the name only.
  const Case cases[] = {
      {R"({"maxExpiry":"OneDay"})", "missing field `defaultExpiry`"},
      {R"(["OneDay","OneDay",null,[],[]])", "invalid length 5, expected struct ItemShareAccountPolicy with 6 elements"},
      {R"({"maxExpiry":"oneDay"})",
       "unknown variant `oneDay`, expected one of `OneHour`, `OneDay`, `SevenDays`, `FourteenDays`, `ThirtyDays`"},
      {R"({"maxExpiry":86400})", "invalid type: integer `86400`, expected string or map"},
      {R"("policy")", "invalid type: string \"policy\", expected struct ItemShareAccountPolicy"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_error<ItemShareAccountPolicy>(c.json), c.expected) << c.json;
  // -1 and 4294967296 lie just outside the range of maxSize on either side. "A" is the server's
  // letter for Authenticated and is no spelling here. The array form needs all seven elements,
  // even though five of the fields are optional.
  const Case files[] = {
      {R"({"allowed":true,"maxSize":-1})", "invalid value: integer `-1`, expected u32"},
      {R"({"allowed":true,"maxSize":1.5})", "invalid type: floating point `1.5`, expected u32"},
      {R"({"allowed":true,"maxSize":4294967296})", "invalid value: integer `4294967296`, expected u32"},
      {R"({"allowed":null,"maxSize":1})", "invalid type: null, expected a boolean"},
      {R"({"allowed":true,"maxSize":1,"allowedTypes":["A"]})",
       "unknown variant `A`, expected `Authenticated` or `Public`"},
      {R"([true,1,null,null,null,null])", "invalid length 6, expected struct ItemShareFiles with 7 elements"},
  };
  for (const Case& c : files) EXPECT_EQ(read_error<ItemShareFiles>(c.json), c.expected) << c.json;
}

TEST(ItemShareDuration, SecondsAndSpellings) {
  // The seconds are written out as literals, not taken from the enum, so a changed enumerator
  // value is caught here.
  const std::tuple<ItemShareDuration, const char*, std::uint32_t> cases[] = {
      {ItemShareDuration::OneHour, "OneHour", 3600},
      {ItemShareDuration::OneDay, "OneDay", 86400},
      {ItemShareDuration::SevenDays, "SevenDays", 604800},
      {ItemShareDuration::FourteenDays, "FourteenDays", 1209600},
      {ItemShareDuration::ThirtyDays, "ThirtyDays", 2592000},
  };
  for (const auto& [duration, name, secs] : cases) {
    EXPECT_EQ(spelling(duration), name);
    EXPECT_EQ(seconds(duration), secs);
    EXPECT_EQ(duration_from_seconds(secs), duration);
  }
  // Two hours lies between two listed durations and is not rounded to either.
  EXPECT_EQ(duration_from_seconds(7200), std::nullopt);
  EXPECT_EQ(duration_from_seconds(0), std::nullopt);
  // The low 32 bits of this number are exactly 3600, so it catches a lookup that narrows its
  // argument.
  EXPECT_EQ(duration_from_seconds(3600ull + (1ull << 32)), std::nullopt);
}

TEST(AllowedTypes, ServerLetters) {
  EXPECT_EQ(server_letter(AllowedType::Authenticated), "A");
  EXPECT_EQ(server_letter(AllowedType::Public), "P");
  EXPECT_EQ(allowed_type_from_letter("P"), AllowedType::Public);
  // A letter outside the table gives no value and no error; the caller has to decide what that
  // means.
  EXPECT_EQ(allowed_type_from_letter("X"), std::nullopt);
  EXPECT_EQ(server_letter(AllowedRecipientType::Email), "E");
  EXPECT_EQ(server_letter(AllowedRecipientType::Domain), "D");
  EXPECT_EQ(allowed_recipient_type_from_letter("D"), AllowedRecipientType::Domain);
  // Letters are not case-folded, so "e" does not stand for Email.
  EXPECT_EQ(allowed_recipient_type_from_letter("e"), std::nullopt);
}

TEST(ValidRecipient, ReadingAndWriting) {
  // Covers parameters placed before the type, unknown keys at both levels, the two-element array
  // form and a numeric type. Index 1 is Domain, and it is written back by name.
  const Case cases[] = {
      {R"({"parameters":{"email":"a@b.c"},"type":"Email"})", R"({"type":"Email","parameters":{"email":"a@b.c"}})"},
      {R"({"type":"Domain","x":0,"parameters":{"domain":"b.c","y":1}})",
       R"({"type":"Domain","parameters":{"domain":"b.c"}})"},
      {R"(["Email",{"email":"a@b.c"}])", R"({"type":"Email","parameters":{"email":"a@b.c"}})"},
      {R"([1,{"domain":"b.c"}])", R"({"type":"Domain","parameters":{"domain":"b.c"}})"},
      {R"({"type":1,"parameters":{"domain":"b.c"}})", R"({"type":"Domain","parameters":{"domain":"b.c"}})"},
  };
  for (const Case& c : cases) EXPECT_EQ(rewritten<ValidRecipient>(c.json), c.expected) << c.json;
  // In the first case the "domain" key is skipped as unknown, so the error is the missing `email`.
  // The outer value may be an array, but the parameters may not, which is why ["a"] is refused.
  // Type 2 is one past the last index.
  const Case refusals[] = {
      {R"({"type":"Email","parameters":{"domain":"b.c"}})", "missing field `email`"},
      {R"({"type":"email","parameters":{"email":"a"}})", "unknown variant `email`, expected `Email` or `Domain`"},
      {R"({"type":"Email"})", "missing field `parameters`"},
      {R"({"parameters":{"email":"a"}})", "missing field `type`"},
      {R"({"type":"Email","parameters":["a"]})",
       "invalid type: sequence, expected struct variant ValidRecipient::Email"},
      {R"({"type":"Email","parameters":{"email":5}})", "invalid type: integer `5`, expected a string"},
      {R"({"type":"Email","parameters":{"email":"a","email":"b"}})", "duplicate field `email`"},
      {R"(["Email"])", "invalid length 1, expected adjacently tagged enum ValidRecipient"},
      {R"({"type":2,"parameters":{"email":"a"}})", "invalid value: integer `2`, expected variant index 0 <= i < 2"},
      {R"(5)", "invalid type: integer `5`, expected adjacently tagged enum ValidRecipient"},
  };
  for (const Case& c : refusals) EXPECT_EQ(read_error<ValidRecipient>(c.json), c.expected) << c.json;
}

TEST(ItemShareParams, Reading) {
  auto p = read_value<ItemShareParams>(R"({"oneTimeOnly":false})");
  ASSERT_TRUE(p.has_value());
  // The inner parentheses are needed because the macro would otherwise split the braced list at
  // its commas.
  EXPECT_EQ(p.value(), (ItemShareParams{std::nullopt, std::nullopt, false}));
  auto full = read_value<ItemShareParams>(
      R"({"recipients":[{"type":"Email","parameters":{"email":"a@b.c"}}],"expireAfter":{"OneHour":null},"oneTimeOnly":true})");
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(full.value(), (ItemShareParams{std::vector<ValidRecipient>{ValidRecipient::email("a@b.c")},
                                           ItemShareDuration::OneHour, true}));
  // An explicit null reads the same as a key left out.
  EXPECT_EQ(read_value<ItemShareParams>(R"({"expireAfter":null,"oneTimeOnly":true})").value().expire_after,
            std::nullopt);
  // A number is no duration here, so 0 cannot be used to ask for no expiry, and the map form needs
  // exactly one key. In the array [null,null] the two optional fields are filled by position,
  // which leaves the required third one without an element.
  const Case refusals[] = {
      {R"({})", "missing field `oneTimeOnly`"},
      {R"({"oneTimeOnly":"true"})", "invalid type: string \"true\", expected a boolean"},
      {R"({"oneTimeOnly":true,"expireAfter":"oneHour"})",
       "unknown variant `oneHour`, expected one of `OneHour`, `OneDay`, `SevenDays`, `FourteenDays`, `ThirtyDays`"},
      {R"({"oneTimeOnly":true,"expireAfter":0})", "invalid type: integer `0`, expected string or map"},
      {R"({"oneTimeOnly":true,"expireAfter":{}})", "invalid value: map, expected map with a single key"},
      {R"([null,null])", "invalid length 2, expected struct ItemShareParams with 3 elements"},
  };
  for (const Case& c : refusals) EXPECT_EQ(read_error<ItemShareParams>(c.json), c.expected) << c.json;
}

}  // namespace
}  // namespace tev_sdk_core::model::item_share

/*
 * Tests the conversions between the host's sharing records and the server's. Server policies are
 * parsed from JSON, converted and compared as host JSON text, so one table can hold both successes
 * and error messages. A second test sends policies to the server's form and back, and a third does
 * the recipients, the unknown kind included. Inputs with several faults at once pin down which
 * check runs first.
 */
#include <gtest/gtest.h>

#include "sdk/tev-sdk-core/model/item_share.h"
#include "sdk/tev-sdk-core/model/model_test_util.h"

namespace tev_sdk_core::model::item_share {
namespace {

namespace vq = tev_vq_types::item_share;

// A parse failure is recorded with its text, but value() is taken all the same, so the JSON passed
// in must parse even for the error cases. Unknown codes such as "X" do parse; they fail later, in
// the conversion.
vq::ShareItemPreflight preflight(std::string_view json) {
  auto p = tev_json::from_text<vq::ShareItemPreflight>(json);
  EXPECT_TRUE(p.has_value()) << json;
  return std::move(p).value();
}

// The policy's host JSON, or the conversion's Internal text.
std::string converted(std::string_view json) {
  auto policy = ItemShareAccountPolicy::from_internal(preflight(json));
  if (!policy.has_value()) {
    EXPECT_EQ(policy.error().kind(), ErrorKind::Internal);
    // The angle brackets keep an error text from being mistaken for a policy, whose JSON starts
    // with a brace.
    return "<" + policy.error().detail() + ">";
  }
  return testing::written(policy.value());
}

// The top level here is valid, so a failure can come only from the files text, which must be a
// complete JSON object.
std::string with_files(std::string_view files) {
  return R"({"allowedTypes":["A"],"allowedRecipientTypes":["E"],"maxExpiry":2592000,"defaultExpiry":86400,"files":)" +
         std::string(files) + "}";
}

TEST(ItemShareAccountPolicyFromInternal, ConvertsInFieldOrder) {
  struct Case {
    std::string json;
    std::string expected;
  };
  // The first two cases succeed and cover the largest file size, an absent "allowed" and absent
  // against empty lists. After the first failing case, each one clears the fault that stopped the
  // case before it and so reaches the next check: maxExpiry 7200, then defaultExpiry 1, then type
  // "X", then recipient "Q", then the files record in the same manner, starting with its size.
  const Case cases[] = {
      {R"({"allowedTypes":[],"allowedRecipientTypes":[],"maxExpiry":2592000,"defaultExpiry":86400,"files":{"maxSize":4294967295}})",
       R"({"maxExpiry":"ThirtyDays","defaultExpiry":"OneDay","maxViews":null,"allowedTypes":[],"allowedRecipientTypes":[],)"
       R"("files":{"allowed":false,"maxSize":4294967295,"allowedTypes":null,"allowedRecipientTypes":null,"maxExpiry":null,"defaultExpiry":null,"maxViews":null}})"},
      {R"({"allowedTypes":["P","A"],"allowedRecipientTypes":["D"],"maxExpiry":3600,"defaultExpiry":604800,"maxViews":5,)"
       R"("files":{"allowed":true,"maxSize":7,"allowedTypes":["P"],"allowedRecipientTypes":[],"maxExpiry":1209600,"defaultExpiry":3600,"maxViews":2}})",
       R"({"maxExpiry":"OneHour","defaultExpiry":"SevenDays","maxViews":5,"allowedTypes":["Public","Authenticated"],)"
       R"("allowedRecipientTypes":["Domain"],"files":{"allowed":true,"maxSize":7,"allowedTypes":["Public"],)"
       R"("allowedRecipientTypes":[],"maxExpiry":"FourteenDays","defaultExpiry":"OneHour","maxViews":2}})"},
      {R"({"allowedTypes":["X"],"allowedRecipientTypes":[],"maxExpiry":7200,"defaultExpiry":1,"files":{"maxSize":4294967296}})",
       "<invalid item sharing duration>"},
      {R"({"allowedTypes":["X"],"allowedRecipientTypes":[],"maxExpiry":3600,"defaultExpiry":1,"files":{"maxSize":4294967296}})",
       "<invalid item sharing duration>"},
      {R"({"allowedTypes":["A","X"],"allowedRecipientTypes":["Q"],"maxExpiry":3600,"defaultExpiry":3600,"files":{"maxSize":4294967296}})",
       "<unknown allowed share type>"},
      {R"({"allowedTypes":["A"],"allowedRecipientTypes":["E","Q"],"maxExpiry":3600,"defaultExpiry":3600,"files":{"maxSize":4294967296}})",
       "<unknown allowed recipient type>"},
      {with_files(R"({"maxSize":4294967296,"allowedTypes":["X"]})"), "<failed to convert to u32>"},
      {with_files(R"({"maxSize":1,"allowedTypes":["A","X"],"allowedRecipientTypes":["Q"]})"), "<unknown allowed share type>"},
      {with_files(R"({"maxSize":1,"allowedRecipientTypes":["Q"],"maxExpiry":1})"), "<unknown allowed recipient type>"},
      {with_files(R"({"maxSize":1,"maxExpiry":1})"), "<invalid item sharing duration>"},
      {with_files(R"({"maxSize":1,"maxExpiry":3600,"defaultExpiry":7200})"), "<invalid item sharing duration>"},
  };
  // The input is printed on a mismatch, since the cases share one source line.
  for (const auto& c : cases) EXPECT_EQ(converted(c.json), c.expected) << c.json;
}

TEST(ItemShareAccountPolicyToInternal, RoundTripsThroughTheServerRecord) {
  // Together the two policies cover absent and empty lists, a type listed twice, a maxViews of 0
  // as opposed to null, and both ends of the file size range.
  const char* const policies[] = {
      R"({"maxExpiry":"ThirtyDays","defaultExpiry":"OneDay","maxViews":null,"allowedTypes":[],"allowedRecipientTypes":[],)"
      R"("files":{"allowed":false,"maxSize":4294967295,"allowedTypes":null,"allowedRecipientTypes":null,"maxExpiry":null,"defaultExpiry":null,"maxViews":null}})",
      R"({"maxExpiry":"OneHour","defaultExpiry":"SevenDays","maxViews":5,"allowedTypes":["Public","Authenticated","Public"],)"
      R"("allowedRecipientTypes":["Domain","Email"],"files":{"allowed":true,"maxSize":0,"allowedTypes":[],)"
      R"("allowedRecipientTypes":["Email"],"maxExpiry":"FourteenDays","defaultExpiry":"OneHour","maxViews":0}})",
  };
  for (const char* text : policies) {
    auto policy = testing::read_value<ItemShareAccountPolicy>(text);
    ASSERT_TRUE(policy.has_value()) << text;
    // Checks the sample itself: if it were not in the writer's exact form, the last comparison
    // would fail for a reason that has nothing to do with the conversion.
    ASSERT_EQ(testing::written(policy.value()), text);
    vq::ShareItemPreflight internal = policy->to_internal();
    // The first policy has "allowed" false, and even then the server's record must carry the
    // value. This has to be checked before the record is moved from below.
    ASSERT_TRUE(internal.files.allowed.has_value());
    auto back = ItemShareAccountPolicy::from_internal(std::move(internal));
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_EQ(testing::written(back.value()), text);
  }
}

TEST(ValidRecipientConversions, KnownKindsOnly) {
  auto email = ValidRecipient::from_internal(vq::Recipient::email("a@x.com"));
  ASSERT_TRUE(email.has_value());
  EXPECT_EQ(email.value(), ValidRecipient::email("a@x.com"));
  auto domain = ValidRecipient::from_internal(vq::Recipient::domain("x.com"));
  ASSERT_TRUE(domain.has_value());
  EXPECT_EQ(domain.value(), ValidRecipient::domain("x.com"));
  auto unknown = ValidRecipient::from_internal(vq::Recipient::unknown());
  // Stops the test here if a value came back, as error() below needs a failed result.
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error().kind(), ErrorKind::Internal);
  EXPECT_EQ(unknown.error().detail(), "unknown recipient type");
  // The outward direction returns a plain record, so there is no result to unwrap before
  // comparing.
  EXPECT_EQ(ValidRecipient::email("b@y.org").to_internal(), vq::Recipient::email("b@y.org"));
  EXPECT_EQ(ValidRecipient::domain("y.org").to_internal(), vq::Recipient::domain("y.org"));
}

}  // namespace
}  // namespace tev_sdk_core::model::item_share

#include "vq/tev-vq-types/item_share.h"

#include <gtest/gtest.h>

#include "vq/tev-vq-types/record_test_util.h"

namespace tev_vq_types::item_share {
namespace {

using testing::kEnvelope;
using testing::read_error;
using testing::written;

const std::string kPolicy =
    R"({"allowedTypes":["A","P"],"allowedRecipientTypes":["E"],"maxExpiry":2592000,"defaultExpiry":86400,)"
    R"("files":{"maxSize":0}})";

std::string recipient_text(std::string_view json) {
  auto r = tev_json::from_text<Recipient>(json);
  if (!r.has_value()) return "<error: " + r.error().display() + ">";
  return written(r.value());
}

TEST(Recipient, ReadsKnownTagsAndKeepsNothingElse) {
  const testing::Case cases[] = {
      {R"({"domain":"x.com","type":"E","email":"a@x.com"})", R"({"type":"E","email":"a@x.com"})"},
      {R"({"type":"D","domain":"x.com","k":[1]})", R"({"type":"D","domain":"x.com"})"},
      {R"({"type":"Unknown"})", R"({"type":"Unknown"})"},
      {R"({"type":"X","k":[1]})", R"({"type":"Unknown"})"},
      {R"({"type":"Email","email":"a@x.com"})", R"({"type":"Unknown"})"},
      {R"({"type":"e","email":"a@x.com"})", R"({"type":"Unknown"})"},
      {R"({"type":"","email":"a@x.com"})", R"({"type":"Unknown"})"},
      {R"({"type":"D"})", "<error: missing field `domain` at line 1 column 12>"},
      {R"({"email":"a@x.com"})", "<error: missing field `type` at line 1 column 19>"},
      {R"({"type":"E","email":null})", "<error: invalid type: null, expected a string at line 1 column 25>"},
      {R"({"type":"E","email":"a","email":"b"})", "<error: duplicate field `email` at line 1 column 36>"},
      {R"({"type":"E","type":"E","email":"a"})", "<error: duplicate field `type` at line 1 column 18>"},
      {R"({"type":1,"email":"a"})", "<error: invalid type: integer `1`, expected variant identifier at line 1 column 9>"},
      {R"("E")", "<error: invalid type: string \"E\", expected internally tagged enum Recipient at line 1 column 3>"},
  };
  for (const auto& c : cases) EXPECT_EQ(recipient_text(c.json), c.expected) << c.json;
}

TEST(ShareItemPreflight, Reads) {
  auto p = tev_json::from_text<ShareItemPreflight>(kPolicy);
  ASSERT_TRUE(p.has_value()) << p.error().display();
  EXPECT_FALSE(p->max_views.has_value());
  EXPECT_EQ(p->files, Files{});
  auto full = tev_json::from_text<ShareItemPreflight>(
      R"({"allowedTypes":["A","P","X","A"],"allowedRecipientTypes":[],"maxExpiry":1,"defaultExpiry":2,"maxViews":null,)"
      R"("files":{"allowed":false,"maxSize":18446744073709551615,"allowedTypes":null,"maxViews":3}})");
  ASSERT_TRUE(full.has_value()) << full.error().display();
  EXPECT_EQ(full->allowed_types,
            (std::vector<AllowedType>{AllowedType::Authenticated, AllowedType::Public, AllowedType::Unknown,
                                      AllowedType::Authenticated}));
  EXPECT_TRUE(full->allowed_recipient_types.empty());
  EXPECT_EQ(full->files.allowed, false);
  EXPECT_EQ(full->files.max_size, 18446744073709551615u);
  EXPECT_FALSE(full->files.allowed_types.has_value());
  EXPECT_EQ(full->files.max_views, 3u);
}

TEST(ShareItemPreflight, Failures) {
  const std::string head = R"({"allowedTypes":[],"allowedRecipientTypes":[],"maxExpiry":3600,"defaultExpiry":3600,)";
  const testing::Case cases[] = {
      {head + R"("maxViews":1})", "missing field `files` at line 1 column 97"},
      {head + R"("files":null})", "invalid type: null, expected struct Files at line 1 column 96"},
      {R"({"allowedTypes":[],"allowedRecipientTypes":[],"files":{"maxSize":1}})",
       "missing field `maxExpiry` at line 1 column 68"},
      {head + R"("files":{}})", "missing field `maxSize` at line 1 column 94"},
      {head + R"("files":{"maxSize":1,"allowed":null}})", "invalid type: null, expected a boolean at line 1 column 119"},
      {head + R"("files":{"maxSize":-1}})", "invalid value: integer `-1`, expected u64 at line 1 column 105"},
      {R"({"allowedTypes":null})", "invalid type: null, expected a sequence at line 1 column 20"},
      {R"({"allowedTypes":[1]})", "invalid type: integer `1`, expected variant identifier at line 1 column 18"},
      {R"({"maxExpiry":4294967296})", "invalid value: integer `4294967296`, expected u32 at line 1 column 23"},
      {R"({"maxExpiry":3600.0})", "invalid type: floating point `3600.0`, expected u32 at line 1 column 19"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_error<ShareItemPreflight>(c.json), c.expected) << c.json;
}

TEST(ShareReplies, Read) {
  auto created = tev_json::from_text<CreateResponse>(R"({"x":{"y":[]},"url":"https://share.example/s/1","z":null})");
  ASSERT_TRUE(created.has_value());
  EXPECT_EQ(created->url, "https://share.example/s/1");
  auto validated = tev_json::from_text<ValidateRecipientsResponse>(R"({"rejectedRecipients":[]})");
  ASSERT_TRUE(validated.has_value());
  EXPECT_TRUE(validated->rejected_recipients.empty());
  auto rejected = tev_json::from_text<ValidateRecipientsResponse>(
      R"({"rejectedRecipients":[{"type":"D","domain":"x.com"},{"type":"Q"}]})");
  ASSERT_TRUE(rejected.has_value());
  EXPECT_EQ(rejected->rejected_recipients, (std::vector<Recipient>{Recipient::domain("x.com"), Recipient::unknown()}));
  EXPECT_EQ(read_error<CreateResponse>("{}"), "missing field `url` at line 1 column 2");
  EXPECT_EQ(read_error<ValidateRecipientsResponse>("{}"), "missing field `rejectedRecipients` at line 1 column 2");
  EXPECT_EQ(read_error<ValidateRecipientsResponse>(R"({"rejectedRecipients":[{"type":"E"}]})"),
            "missing field `email` at line 1 column 35");
}

TEST(CreateRequest, WrittenWithItsTwoTreatmentsOfNone) {
  auto envelope = tev_crypto_jweb::JweB::from_text(kEnvelope).value();
  CreateRequest request{tev_uuid::Uuid<tev_uuid::Share>("s1"),
                        "tok\"en",
                        tev_uuid::Uuid<tev_uuid::Vault>("v1"),
                        tev_uuid::Uuid<tev_uuid::Item>("i1"),
                        -4,
                        envelope,
                        envelope,
                        envelope,
                        std::nullopt,
                        ShareType::public_share(),
                        3600,
                        std::nullopt};
  const std::string env(kEnvelope);
  const std::string head = R"({"uuid":"s1","token":"tok\"en","vaultUuid":"v1","itemUuid":"i1","itemVersion":-4,)"
                           R"("encOverview":)" + env + R"(,"encDetails":)" + env + R"(,"encShareSecret":)" + env;
  EXPECT_EQ(written(request), head + R"(,"fileReferences":null,"type":"P","expiry":3600})");

  request.share_type = ShareType::authenticated({});
  EXPECT_EQ(written(request), head + R"(,"fileReferences":null,"type":"A","recipients":[],"expiry":3600})");

  request.share_type = ShareType::authenticated({Recipient::email("a@x.com"), Recipient::domain("x.com")});
  request.file_references = std::vector<FileReference>{{tev_uuid::Uuid<tev_uuid::File>("f1")}};
  request.max_views = 1;
  EXPECT_EQ(written(request), head + R"(,"fileReferences":[{"fileUuid":"f1"}],"type":"A","recipients":)"
                                     R"([{"type":"E","email":"a@x.com"},{"type":"D","domain":"x.com"}],"expiry":3600,"maxViews":1})");

  request.share_type = ShareType::unknown();
  request.file_references = std::vector<FileReference>{};
  EXPECT_EQ(written(request), head + R"(,"fileReferences":[],"type":"Unknown","expiry":3600,"maxViews":1})");
}

TEST(ValidateRecipientsRequest, Written) {
  EXPECT_EQ(written(ValidateRecipientsRequest{}), R"({"recipients":[]})");
  EXPECT_EQ(written(ValidateRecipientsRequest{{Recipient::unknown(), Recipient::email("b@y.org")}}),
            R"({"recipients":[{"type":"Unknown"},{"type":"E","email":"b@y.org"}]})");
}

}  // namespace
}  // namespace tev_vq_types::item_share

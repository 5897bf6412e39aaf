#include "vq/tev-vq-types/account_attributes.h"

#include <gtest/gtest.h>

#include "vq/tev-vq-types/record_test_util.h"
#include "vq/tev-vq-types/user.h"

namespace tev_vq_types::account::attributes {
namespace {

using testing::read_error;
using testing::with;

const std::string kMe =
    R"({"uuid":"u1","email":"  Ann.Smith@Example.COM ","name":"Ann","state":"A","attrVersion":-1,"avatar":"",)"
    R"("createdAt":"2024-01-01T01:00:00+01:00","preferences":18446744073709551615,"type":"R"})";

// Everything but "settings", "groups" and "tier".
const std::string kReply =
    R"({"uuid":"acc","avatar":"a","name":"Acme","state":"A","type":"B","attrVersion":3,)"
    R"("baseAttachmentURL":"https://files.example.com/a/","baseAvatarURL":"https://avatars.example.com/",)"
    R"("createdAt":"2024-01-01T00:00:00Z","me":)" + kMe + "}";

TEST(Me, ReadsWithTheAddressNormalised) {
  auto me = tev_json::from_text<Me>(with(kMe, R"("x":[{"a":1},{}])"));
  ASSERT_TRUE(me.has_value()) << me.error().display();
  EXPECT_EQ(me->email.as_str(), "ann.smith@example.com");
  EXPECT_EQ(me->attr_version, -1);
  EXPECT_EQ(me->preferences, 18446744073709551615u);
  EXPECT_EQ(me->created_at.to_string(), "2024-01-01T01:00:00+01:00");
  EXPECT_EQ(me->type, tev_vq_schema::user::UserType::R);
  const testing::Case cases[] = {
      {R"({"name":"n"})", "missing field `uuid` at line 1 column 12"},
      {R"({"uuid":"u","email":"x","name":"n"})", "The address was too short. at line 1 column 23"},
      {R"({"preferences":-1})", "invalid value: integer `-1`, expected u64 at line 1 column 17"},
      {R"({"attrVersion":9223372036854775808})", "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 34"},
      {R"(["u","a@b.co","n","A",1,"","2024-01-01T00:00:00Z",1])",
       "invalid length 8, expected struct Me with 9 elements at line 1 column 52"},
      {R"("me")", "invalid type: string \"me\", expected struct Me at line 1 column 4"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_error<Me>(c.json), c.expected) << c.json;
}

TEST(UserPreview, Reads) {
  const std::string preview =
      R"({"uuid":"","state":"Q","type":"G","name":"n","initials":"N","email":"a@b.co","avatar":"","acl":0})";
  auto p = tev_json::from_text<user::UserPreview>(preview);
  ASSERT_TRUE(p.has_value()) << p.error().display();
  EXPECT_EQ(p->uuid.as_str(), "");
  EXPECT_EQ(p->state, tev_vq_schema::user::UserState::Unsupported);
  EXPECT_EQ(read_error<user::UserPreview>(R"({"uuid":"u","state":"A","type":"G","initials":"N","email":"a@b.co","avatar":""})"),
            "missing field `name` at line 1 column 79");
  EXPECT_EQ(read_error<user::UserPreview>(R"({"name":"a","name":"b"})"), "duplicate field `name` at line 1 column 18");
}

TEST(AccountAttributesResponse, OptionalPartsTakeTheirDefaults) {
  auto r = tev_json::from_text<AccountAttributesResponse>(with(kReply, R"("extra":[1,{"k":[]}])"));
  ASSERT_TRUE(r.has_value()) << r.error().display();
  EXPECT_EQ(r->me.uuid.as_str(), "u1");
  EXPECT_EQ(r->type, tev_vq_schema::account::AccountType::B);
  EXPECT_EQ(r->base_avatar_url.as_str(), "https://avatars.example.com/");
  EXPECT_FALSE(r->settings.team_member_policies.block_file_storage);
  EXPECT_TRUE(r->settings.team_member_policies.allowed_vigilor_domains.empty());
  EXPECT_FALSE(r->groups.has_value());
  EXPECT_EQ(r->tier.guests_included, 0);
  EXPECT_TRUE(r->tier.features.empty());

  auto empty_parts = tev_json::from_text<AccountAttributesResponse>(
      with(kReply, R"("settings":{"teamMemberPolicies":{}},"groups":[],"tier":{"guestsIncluded":65535,"membersIncluded":2,"features":["a"]})"));
  ASSERT_TRUE(empty_parts.has_value()) << empty_parts.error().display();
  ASSERT_TRUE(empty_parts->groups.has_value());
  EXPECT_TRUE(empty_parts->groups->empty());
  EXPECT_EQ(empty_parts->tier.guests_included, 65535);
  EXPECT_EQ(empty_parts->tier.name, "");
}

TEST(AccountAttributesResponse, FieldRules) {
  const testing::Case cases[] = {
      {with(kReply, R"("settings":null)"), "invalid type: null, expected struct Settings at line 1 column 422"},
      {with(kReply, R"("tier":null)"), "invalid type: null, expected struct BillingTier at line 1 column 418"},
      {with(kReply, R"("groups":null)"), "<read>"},
      {with(kReply, R"("groups":[{}])"), "missing field `uuid` at line 1 column 419"},
      {with(kReply, R"("settings":{"teamMemberPolicies":{"allowedVigilorDomains":["a"]}})"),
       "invalid type: sequence, expected a string containing a comma-separated list of things at line 1 column 465"},
      {with(kReply, R"("settings":{"teamMemberPolicies":{"blockFileStorage":"true"}})"),
       "invalid type: string \"true\", expected a boolean at line 1 column 466"},
      {with(kReply, R"("settings":{"teamMemberPolicies":{"blockFileStorage":true,"blockFileStorage":true}})"),
       "duplicate field `blockFileStorage` at line 1 column 483"},
      {with(kReply, R"("tier":{"guestsIncluded":65536})"), "invalid value: integer `65536`, expected u16 at line 1 column 437"},
      {with(kReply, R"("tier":{"guestsIncluded":-1})"), "invalid value: integer `-1`, expected u16 at line 1 column 434"},
      {with(kReply, R"("tier":{"guestsIncluded":2.0})"), "invalid type: floating point `2.0`, expected u16 at line 1 column 435"},
      {with(kReply, R"("tier":{"name":"t"})"), "missing field `guestsIncluded` at line 1 column 426"},
      {R"({"baseAvatarURL":"avatars/x"})", "invalid value: string \"avatars/x\", expected relative URL without a base at line 1 column 28"},
      {R"({"name":"n"})", "missing field `uuid` at line 1 column 12"},
      {R"("x")", "invalid type: string \"x\", expected struct AccountAttributesResponse at line 1 column 3"},
      {kReply + " {}", "trailing characters at line 1 column 409"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_error<AccountAttributesResponse>(c.json), c.expected) << c.json;
}

TEST(AccountAttributesResponse, DomainListsAreSplitAtEveryComma) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"a,b", {"a", "b"}},
      {"a,,b,", {"a", "", "b", ""}},
      {"", {""}},
      {" a, b", {" a", " b"}},
  };
  for (const auto& [text, pieces] : cases) {
    auto p = tev_json::from_text<TeamMemberPolicies>(std::string(R"({"allowedVigilorDomains":")") + text + "\"}");
    ASSERT_TRUE(p.has_value()) << text;
    EXPECT_EQ(p->allowed_vigilor_domains, pieces) << text;
  }
}

TEST(AccountAttributesResponse, ArrayForms) {
  const std::string ten =
      R"(["acc","a","n","A","I",1,"https://x.example/","https://y.example/","2024-01-01T00:00:00Z",)" + kMe;
  EXPECT_EQ(read_error<AccountAttributesResponse>(ten + "]"),
            "invalid length 11, expected struct AccountAttributesResponse with 13 elements at line 1 column 279");
  EXPECT_EQ(read_error<AccountAttributesResponse>(ten + ",{}]"),
            "invalid length 11, expected struct AccountAttributesResponse with 13 elements at line 1 column 282");
  EXPECT_EQ(read_error<AccountAttributesResponse>(ten + ",{},null]"), "<read>");
  EXPECT_EQ(read_error<AccountAttributesResponse>(ten + R"(,{},null,["t",0,0,[]]])"), "<read>");
  EXPECT_EQ(read_error<AccountAttributesResponse>(ten + R"(,{},null,["t",0,0,[]],1])"),
            "trailing characters at line 1 column 301");
  EXPECT_EQ(read_error<billing::BillingTier>("[]"),
            "invalid length 1, expected struct BillingTier with 4 elements at line 1 column 2");
  EXPECT_EQ(read_error<Settings>("[]"), "<read>");
}

}  // namespace
}  // namespace tev_vq_types::account::attributes

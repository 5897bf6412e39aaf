#include "vq/tev-vq-types/group.h"

#include <gtest/gtest.h>

#include "foundation/tev-log/loggable.h"
#include "vq/tev-vq-types/record_test_util.h"

namespace tev_vq_types::group {
namespace {

using testing::Case;
using testing::kEnvelope;
using testing::kRsaPublicJwk;
using testing::read_error;
using testing::with;

// The ten required keys.
const std::string kRequired =
    R"({"uuid":"g1","type":"U","name":"Team","description":"d","createdAt":"2024-01-01T00:00:00Z",)"
    R"("updatedAt":"2024-01-01T01:00:00+01:00","activeKeysetUuid":"ks","attrVersion":1,"state":"A","permissions":7})";

TEST(GroupCodes, LettersOfEachEnumerationAndTheCatchAll) {
  const auto type = [](std::string_view json) { return tev_json::from_text<GroupType>(json).value(); };
  EXPECT_EQ(type(R"("E")"), GroupType::ExternalAccountManagers);
  EXPECT_EQ(type(R"("U")"), GroupType::UserDefined);
  EXPECT_EQ(type(R"("\u004d")"), GroupType::TeamMembers);
  for (const char* other : {R"("o")", R"("OA")", R"("")", R"("D")"}) EXPECT_EQ(type(other), GroupType::Unsupported);
  EXPECT_EQ(tev_json::from_text<GroupState>(R"({"A":null})").value(), GroupState::Active);
  EXPECT_EQ(tev_json::from_text<GroupState>(R"("D")").value(), GroupState::Deleted);
  EXPECT_EQ(tev_json::from_text<GroupState>(R"("a")").value(), GroupState::Unsupported);
  EXPECT_EQ(tev_json::from_text<GroupState>(R"({"Q":null})").value(), GroupState::Unsupported);
  EXPECT_EQ(tev_json::from_text<GroupRole>(R"("A")").value(), GroupRole::A);
  EXPECT_EQ(tev_json::from_text<GroupRole>(R"("M")").value(), GroupRole::Unsupported);
  for (const char* bad : {R"({"A":1})", R"({"A":null,"D":null})", "1", "true", "null"}) {
    EXPECT_NE(read_error<GroupState>(bad), "<read>") << bad;
    EXPECT_NE(read_error<GroupType>(bad), "<read>") << bad;
    EXPECT_NE(read_error<GroupRole>(bad), "<read>") << bad;
  }
}

TEST(GroupCodes, TypeLogFormsAreTheVariantNames) {
  EXPECT_EQ(tev_log::to_log_string(GroupType::Owners), "Owners");
  EXPECT_EQ(tev_log::to_log_string(GroupType::ExternalAccountManagers), "ExternalAccountManagers");
  EXPECT_EQ(tev_log::to_log_string(GroupType::Unsupported), "Unsupported");
}

TEST(GroupRecord, TheTenRequiredKeysAlone) {
  auto g = tev_json::from_text<GroupRecord>(kRequired);
  ASSERT_TRUE(g.has_value()) << g.error().display();
  EXPECT_EQ(g->uuid.as_str(), "g1");
  EXPECT_EQ(g->type, GroupType::UserDefined);
  EXPECT_EQ(g->description, "d");
  EXPECT_EQ(g->updated_at.to_string(), "2024-01-01T01:00:00+01:00");
  EXPECT_EQ(g->state, GroupState::Active);
  EXPECT_EQ(g->permissions, 7u);
  EXPECT_FALSE(g->avatar || g->user_membership || g->recovery_keyset || g->pub_key || g->vault_access);
}

TEST(GroupRecord, DescriptionUnderEitherKey) {
  std::string desc = kRequired;
  desc.replace(desc.find("\"description\""), 13, "\"desc\"");
  auto g = tev_json::from_text<GroupRecord>(desc);
  ASSERT_TRUE(g.has_value()) << g.error().display();
  EXPECT_EQ(g->description, "d");
  EXPECT_EQ(read_error<GroupRecord>(with(kRequired, R"("desc":"e")")),
            "duplicate field `description` at line 1 column 205");
  std::string neither = kRequired;
  neither.replace(neither.find("\"description\":\"d\","), 18, "");
  EXPECT_EQ(read_error<GroupRecord>(neither), "missing field `description` at line 1 column 181");
}

TEST(GroupRecord, FieldRules) {
  const Case cases[] = {
      {R"({"type":"U","name":"n","description":"d","createdAt":"2024-01-01T00:00:00Z"})",
       "missing field `uuid` at line 1 column 76"},
      {with(kRequired, R"("pubKey":null,"pubKey":null)"), "duplicate field `pubKey` at line 1 column 221"},
      {with(kRequired, R"("pubKey":null,"pubKey":)" + std::string(kRsaPublicJwk)),
       "duplicate field `pubKey` at line 1 column 221"},
      {with(kRequired, R"("avatar":null,"vaultAccess":null,"userMembership":null,"x":[[{}]])"), "<read>"},
      {with(R"({"uuid":"g1","type":"U","name":"n","description":"d","createdAt":"2024-01-01T00:00:00Z",)"
            R"("updatedAt":"2024-01-01T00:00:00Z","activeKeysetUuid":"k","state":"A","permissions":1})",
            R"("attrVersion":4294967295)"),
       "<read>"},
      {with(R"({"uuid":"g1","type":"U","name":"n","description":"d","createdAt":"2024-01-01T00:00:00Z",)"
            R"("updatedAt":"2024-01-01T00:00:00Z","activeKeysetUuid":"k","state":"A","permissions":1})",
            R"("attrVersion":4294967296)"),
       "invalid value: integer `4294967296`, expected u32 at line 1 column 198"},
      {R"({"uuid":"g1","type":"X","name":"n","description":"d","createdAt":"2024-01-01T00:00:00",)"
       R"("updatedAt":"2024-01-01T00:00:00Z","activeKeysetUuid":"k","attrVersion":1,"state":"A","permissions":1})",
       "<date>"},
  };
  for (const Case& c : cases) {
    const std::string got = read_error<GroupRecord>(c.json);
    if (c.expected == "<date>") {
      EXPECT_NE(got, "<read>") << c.json;  // a date-time without an offset
    } else {
      EXPECT_EQ(got, c.expected) << c.json;
    }
  }
}

TEST(GroupRecord, ArrayFormNeedsAllFifteenValues) {
  const std::string fourteen =
      R"(["g1","O","n","d",null,"2024-01-01T00:00:00Z","2024-01-01T00:00:00Z","k",1,"D",2,null,null,null)";
  EXPECT_EQ(read_error<GroupRecord>(fourteen + "]"),
            "invalid length 14, expected struct GroupRecord with 15 elements at line 1 column 96");
  auto g = tev_json::from_text<GroupRecord>(fourteen + ",null]");
  ASSERT_TRUE(g.has_value()) << g.error().display();
  EXPECT_EQ(g->type, GroupType::Owners);
  EXPECT_EQ(g->state, GroupState::Deleted);
  EXPECT_FALSE(g->vault_access.has_value());
  EXPECT_EQ(read_error<GroupRecord>(fourteen + ",null,1]"), "trailing characters at line 1 column 102");
}

TEST(GroupRecord, OptionalPartsAndLists) {
  const std::string membership =
      R"({"groupUuid":"g1","memberUuid":"u1","createdAt":"2024-01-01T00:00:00Z","updatedAt":"2024-01-01T00:00:00Z",)"
      R"("version":255,"state":"A","role":"Z"})";
  const std::string recovery = R"({"uuid":"r","encryptedBy":"mp","sn":18446744073709551615,"encSymKey":)" +
                               std::string(kEnvelope) + R"(,"encPriKey":)" + std::string(kEnvelope) +
                               R"(,"pubKey":)" + std::string(kRsaPublicJwk) + "}";
  auto g = tev_json::from_text<GroupRecord>(with(kRequired, R"("userMembership":)" + membership +
                                                                R"(,"recoveryKeyset":)" + recovery +
                                                                R"(,"pubKey":)" + std::string(kRsaPublicJwk) +
                                                                R"(,"vaultAccess":[],"avatar":"a.png")"));
  ASSERT_TRUE(g.has_value()) << g.error().display();
  EXPECT_EQ(g->user_membership->role, GroupRole::Unsupported);
  EXPECT_EQ(g->user_membership->version, 255);
  EXPECT_EQ(g->recovery_keyset->sn, 18446744073709551615u);
  EXPECT_TRUE(g->recovery_keyset->encrypted_by.is_mp());
  ASSERT_TRUE(g->vault_access.has_value());
  EXPECT_TRUE(g->vault_access->empty());
  EXPECT_EQ(g->avatar, "a.png");

  EXPECT_EQ(read_error<std::vector<GroupRecord>>("[]"), "<read>");
  std::string second = kRequired;
  second.replace(second.find("\"uuid\":\"g1\","), 12, "");
  EXPECT_EQ(read_error<std::vector<GroupRecord>>("[" + kRequired + "," + second + "]"),
            "missing field `uuid` at line 1 column 388");
}

TEST(GroupRecord, NestedRecordRules) {
  const Case cases[] = {
      {R"({"groupUuid":"g","memberUuid":"u","createdAt":"2024-01-01T00:00:00Z","updatedAt":"2024-01-01T00:00:00Z","version":256,"state":"A","role":"R"})",
       "invalid value: integer `256`, expected u8 at line 1 column 117"},
      {R"({"groupUuid":"g","memberUuid":"u","createdAt":"2024-01-01T00:00:00Z","updatedAt":"2024-01-01T00:00:00Z","version":1,"state":"A"})",
       "missing field `role` at line 1 column 128"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_error<GroupMembership>(c.json), c.expected) << c.json;
  const Case previews[] = {
      {R"({"uuid":"g","state":"A","type":"O","name":"n","description":"d","avatar":"","acl":1.0})",
       "invalid type: floating point `1.0`, expected u64 at line 1 column 85"},
      {R"({"uuid":"g","state":"A","type":"O","name":"n","description":"d","avatar":null,"acl":1})",
       "invalid type: null, expected a string at line 1 column 77"},
      {R"({"uuid":"g","state":"A","type":"O","name":"n","description":"d","acl":1})",
       "missing field `avatar` at line 1 column 72"},
      {R"(["g","A","O","n","d","",18446744073709551615])", "<read>"},
  };
  for (const Case& c : previews) EXPECT_EQ(read_error<GroupPreview>(c.json), c.expected) << c.json;
  const std::string both_missing =
      R"({"uuid":"r","encryptedBy":"x","sn":1,"pubKey":)" + std::string(kRsaPublicJwk) + "}";
  EXPECT_EQ(read_error<RecoveryKeyset>(both_missing), "missing field `encSymKey` at line 1 column 114");
  EXPECT_EQ(read_error<RecoveryKeyset>(R"({"sn":-1})"), "invalid value: integer `-1`, expected u64 at line 1 column 8");
  auto wide = tev_json::from_text<RecoveryKeyset>(
      R"({"uuid":"r","encryptedBy":"x","sn":9223372036854775808,"encSymKey":)" + std::string(kEnvelope) +
      R"(,"encPriKey":)" + std::string(kEnvelope) + R"(,"pubKey":)" + std::string(kRsaPublicJwk) + "}");
  ASSERT_TRUE(wide.has_value()) << wide.error().display();
  EXPECT_EQ(wide->sn, 9223372036854775808u);
}

}  // namespace
}  // namespace tev_vq_types::group

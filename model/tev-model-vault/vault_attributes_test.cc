/*
 * Pins the JSON form of the vault attributes: key order, nulls for absent values, unknown members
 * kept through a read and a write, and the exact error texts. Expected strings are compared whole,
 * so a change in spacing or order fails here.
 */
#include "model/tev-model-vault/vault_attributes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tev_model_vault {
namespace {

using tev_vq_schema::vault::VaultType;

// A failed write is reported and gives an empty string, so the caller's comparison fails as well.
std::string write(const VaultAttributes& a) {
  auto text = tev_json::to_json_string(a);
  EXPECT_TRUE(text.has_value());
  return text.has_value() ? text.value() : std::string();
}

TEST(ModelVaultAttributes, WritesTheSixKeysInOrderAbsentAsNull) {
  VaultAttributes a;
  a.uuid = tev_uuid::Uuid<tev_uuid::Vault>("vlt1");
  a.name = "t";
  a.type = VaultType::UserCreated;
  EXPECT_EQ(write(a), R"({"uuid":"vlt1","name":"t","desc":null,"type":"U","avatar":null,"color":null})");
  a.type = VaultType::Unsupported;
  a.desc = "d";
  a.avatar = "av.png";
  a.color = "#fff";
  EXPECT_EQ(write(a), R"({"uuid":"vlt1","name":"t","desc":"d","type":"Unsupported","avatar":"av.png","color":"#fff"})");
}

// The input starts with an unknown member, and "later" sits between known ones; the rewritten text
// puts both at the end, still in the order they arrived.
TEST(ModelVaultAttributes, ReadsInAnyOrderAndKeepsUnknownMembersAfterTheKnownOnes) {
  auto a = tev_json::from_text<VaultAttributes>(
      R"({"extra":{"x":[1,2]},"type":"P","name":null,"color":"red","later":true,"uuid":"v"})");
  ASSERT_TRUE(a.has_value()) << a.error().display();
  EXPECT_EQ(a.value().type, VaultType::Personal);
  EXPECT_EQ(a.value().uuid, tev_uuid::Uuid<tev_uuid::Vault>("v"));
  EXPECT_EQ(a.value().name, std::nullopt);
  EXPECT_EQ(a.value().desc, std::nullopt);
  EXPECT_EQ(a.value().color, "red");
  EXPECT_EQ(write(a.value()),
            R"({"uuid":"v","name":null,"desc":null,"type":"P","avatar":null,"color":"red","extra":{"x":[1,2]},"later":true})");

  auto only_type = tev_json::from_text<VaultAttributes>(R"({"type":"U"})");
  ASSERT_TRUE(only_type.has_value());
  VaultAttributes expected;
  expected.type = VaultType::UserCreated;
  EXPECT_EQ(only_type.value(), expected);
}

// Columns count from 1 and point at where reading stopped. In the duplicate case the second "name"
// fills columns 24 to 29, so the error names its closing quote; the missing type is noticed only
// at the closing brace, column 12.
TEST(ModelVaultAttributes, RefusesMissingTypeDuplicatesAndWrongTypes) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {R"({"name":"x"})", "missing field `type` at line 1 column 12"},
      {R"({"type":"U","name":"a","name":"b"})", "duplicate field `name` at line 1 column 29"},
      {R"({"type":"U","desc":7})", "invalid type: integer `7`, expected a string at line 1 column 20"},
      {R"({"type":1})", "invalid type: integer `1`, expected variant identifier at line 1 column 9"},
  };
  for (const auto& c : cases) {
    auto a = tev_json::from_text<VaultAttributes>(c.text);
    ASSERT_FALSE(a.has_value()) << c.text;
    EXPECT_EQ(a.error().display(), c.error) << c.text;
  }
}

TEST(ModelVaultAttributes, NullDocumentIsNoAttributes) {
  auto none = tev_json::from_text<std::optional<VaultAttributes>>("null");
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(none.value(), std::nullopt);
  auto some = tev_json::from_text<std::optional<VaultAttributes>>(R"({"type":"E"})");
  ASSERT_TRUE(some.has_value());
  ASSERT_TRUE(some.value().has_value());
  EXPECT_EQ(some.value()->type, VaultType::Everyone);
}

}  // namespace
}  // namespace tev_model_vault

#include "vq/tev-vq-types/auth.h"

#include <gtest/gtest.h>

#include <string>

namespace tev_vq_types::auth {
namespace {

// "ok" or the reading error's message.
template <class T>
std::string outcome(const std::string& json) {
  auto r = tev_json::from_text<T>(json);
  return r ? "ok" : r.error().message();
}

const std::string k24 = "abcdefghijklmnopqrstuvwx";  // 24 base32 characters, lower case

TEST(AuthRecords, ReadingTable) {
  struct Case {
    std::string json;
    std::string expected;  // "ok" or the start of the error text
  };
  const Case auth_response[] = {
      {"{}", "ok"},
      {R"({"status":null,"newHost":null,"unknown":{"deep":[1,2,{"x":null}]}})", "ok"},
      {R"({"status":"OK"})", "ok"},
      {R"({"status":1})", "invalid type: integer `1`"},
      {R"({"sessionID":")" + k24.substr(0, 23) + R"("})", "InvalidEncoding"},
      {R"({"sessionID":")" + k24 + R"("})", "ok"},
      {R"({"newEmail":"not an address"})", "The address"},
      {R"({"newEmail":"a@b.com","newEmail":"a@b.com"})", "duplicate field `newEmail`"},
      {R"({"userAuth":{"method":"SRP-4096","iterations":1}})", "missing field `alg`"},
      {R"([null,null,null,null,null,null])", "ok"},
      {R"([null,null,null,null,null,null,null])", "trailing characters"},  // a seventh value
      {R"("text")", "invalid type: string \"text\", expected struct AuthResponse"},
  };
  for (const Case& c : auth_response) {
    EXPECT_EQ(outcome<AuthResponse>(c.json).substr(0, c.expected.size()), c.expected) << c.json;
  }
  const Case user_auth[] = {
      {R"({"alg":"PBES2g-HS256","iterations":4294967295,"method":"SRPg-4096","salt":"c2FsdA"})", "ok"},
      {R"({"alg":"a","iterations":10000.5,"method":"m","salt":"s"})", "invalid type: floating point `10000.5`"},
      {R"({"alg":"a","iterations":-1,"method":"m","salt":"s"})", "invalid value: integer `-1`"},
      {R"({"alg":"a","iterations":4294967296,"method":"m","salt":"s"})", "invalid value: integer `4294967296`"},
      {R"({"alg":"a","iterations":1e4,"method":"m","salt":"s"})", "invalid type"},
      {R"({"iterations":1,"method":"m"})", "missing field `alg`"},
      {R"(["a",1,"m","s"])", "ok"},
      {R"(7)", "invalid type: integer `7`, expected struct AuthUserAuthResponse"},
  };
  for (const Case& c : user_auth) {
    EXPECT_EQ(outcome<AuthUserAuthResponse>(c.json).substr(0, c.expected.size()), c.expected) << c.json;
  }
}

TEST(AuthRecords, ValuesAsRead) {
  auto r = tev_json::from_text<AuthResponse>(
      R"({"newHost":"h.example","status":"device-deleted","accountKeyUuid":"AKU","sessionID":")" + k24 +
      R"(","userAuth":{"salt":"c2FsdA","method":"SRP-4096","iterations":100000,"alg":"PBES2g-HS256"},)"
      R"("newEmail":"  Alice@Example.COM "})");
  ASSERT_TRUE(r.has_value()) << r.error().message();
  EXPECT_EQ(r->status, (DeviceStatus{DeviceStatus::Kind::DeviceDeleted, {}}));
  EXPECT_EQ(r->account_key_uuid, "AKU");
  ASSERT_TRUE(r->session_id.has_value());
  EXPECT_EQ(r->session_id->text(), k24);
  EXPECT_EQ(r->user_auth, (AuthUserAuthResponse{"PBES2g-HS256", 100000, "SRP-4096", "c2FsdA"}));
  ASSERT_TRUE(r->new_email.has_value());
  EXPECT_EQ(r->new_email->as_str(), "alice@example.com");
  EXPECT_EQ(r->new_host, "h.example");

  struct StatusCase {
    std::string text;
    DeviceStatus expected;
  };
  const StatusCase statuses[] = {
      {"ok", {DeviceStatus::Kind::Ok, {}}},
      {"device-not-registered", {DeviceStatus::Kind::DeviceNotRegistered, {}}},
      {"device-deleted", {DeviceStatus::Kind::DeviceDeleted, {}}},
      {"OK", {DeviceStatus::Kind::Unsupported, "OK"}},
      {" ok", {DeviceStatus::Kind::Unsupported, " ok"}},
  };
  for (const StatusCase& c : statuses) {
    auto s = tev_json::from_text<DeviceStatus>("\"" + c.text + "\"");
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(*s, c.expected) << c.text;
  }
  EXPECT_FALSE(tev_json::from_text<DeviceStatus>(R"({"ok":null})").has_value());
}

}  // namespace
}  // namespace tev_vq_types::auth

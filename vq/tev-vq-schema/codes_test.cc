#include <gtest/gtest.h>

#include <string>

#include "vq/tev-vq-schema/account.h"
#include "vq/tev-vq-schema/user.h"

namespace tev_vq_schema {
namespace {

// The value's position, or the error with its place.
template <class E>
std::string read_text(std::string_view json) {
  auto r = tev_json::from_text<E>(json);
  if (!r.has_value()) return "<error: " + r.error().display() + ">";
  return std::to_string(static_cast<int>(r.value()));
}

TEST(Codes, ExactlyOneKnownCodeNamesItsValueAndOtherTextsAreUnsupported) {
  using account::AccountState;
  using account::AccountType;
  using user::UserState;
  using user::UserType;
  const auto n = [](auto e) { return std::to_string(static_cast<int>(e)); };
  EXPECT_EQ(read_text<AccountType>(R"("B")"), n(AccountType::B));
  EXPECT_EQ(read_text<AccountType>(R"("\u0046")"), n(AccountType::F));
  for (const char* other : {R"("b")", R"("BB")", R"("")", R"("A")"}) {
    EXPECT_EQ(read_text<AccountType>(other), n(AccountType::Unsupported)) << other;
  }
  EXPECT_EQ(read_text<AccountState>(R"("Z")"), n(AccountState::Z));
  EXPECT_EQ(read_text<AccountState>(R"("X")"), n(AccountState::X));
  EXPECT_EQ(read_text<AccountState>(R"("I")"), n(AccountState::Unsupported));
  EXPECT_EQ(read_text<AccountState>(R"({"D":null})"), n(AccountState::D));
  EXPECT_EQ(read_text<AccountState>(R"({"Q":null})"), n(AccountState::Unsupported));
  EXPECT_EQ(read_text<UserType>(R"("G")"), n(UserType::G));
  EXPECT_EQ(read_text<UserType>(R"("g")"), n(UserType::Unsupported));
  EXPECT_EQ(read_text<UserType>(R"({"R":null})"), n(UserType::R));
  EXPECT_EQ(read_text<UserState>(R"("1")"), n(UserState::Code1));
  EXPECT_EQ(read_text<UserState>(R"("5")"), n(UserState::Code5));
  EXPECT_EQ(read_text<UserState>(R"("\u0050")"), n(UserState::P));
  EXPECT_EQ(read_text<UserState>(R"("Z")"), n(UserState::Z));
  EXPECT_EQ(read_text<UserState>(R"("0")"), n(UserState::Unsupported));
  EXPECT_EQ(read_text<UserState>(R"("6")"), n(UserState::Unsupported));
}

TEST(Codes, ValuesThatAreNoCodeFail) {
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {"1", "<error: expected value at line 1 column 1>"},
      {"true", "<error: expected value at line 1 column 1>"},
      {"null", "<error: expected value at line 1 column 1>"},
      {"[]", "<error: expected value at line 1 column 1>"},
      {R"({"A":1})", "<error: invalid type: integer `1`, expected unit at line 1 column 6>"},
      {R"({"A":null,"D":null})", "<error: expected value at line 1 column 9>"},
      {R"({1:null})", "<error: invalid type: integer `1`, expected variant identifier at line 1 column 2>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_text<account::AccountState>(c.json), c.error) << c.json;
    EXPECT_EQ(read_text<user::UserType>(c.json), c.error) << c.json;
  }
}

}  // namespace
}  // namespace tev_vq_schema

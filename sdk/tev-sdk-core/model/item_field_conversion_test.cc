#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/tev-sdk-core/model/field_value_parsers.h"
#include "sdk/tev-sdk-core/model/item_field.h"

namespace tev_sdk_core::model::item_field {
namespace {

using tev_model_item::SectionField;
using tev_model_item::SectionFieldValue;

ItemField field(ItemFieldType type, std::string value, std::string id = "f") {
  return ItemField{std::move(id), "Title", std::string("s"), type, std::move(value), std::nullopt};
}

// The one message of a failed conversion, or "" when it succeeded.
std::string problem(const tev::Result<SectionFieldValue, tev_sdk_errors::ValidationErrors>& r) {
  if (r.has_value()) return "";
  EXPECT_EQ(r.error().messages().size(), 1u);
  return r.error().messages().front();
}

// Stored seconds of 12:01:00 UTC on a day.
std::int64_t stored_day(int days_since_epoch) { return std::int64_t{days_since_epoch} * 86400 + 43260; }

// The stored day of a date that converts; none for a date without a day.
std::optional<std::int64_t> stored_seconds(std::string_view value) {
  const SectionFieldValue converted = date_to_internal(value).value();
  const auto* date = converted.get_if<SectionFieldValue::Date>();
  EXPECT_NE(date, nullptr);
  if (date == nullptr || !date->date.has_value()) return std::nullopt;
  return date->date->value;
}

TEST(FieldValueParsers, Dates) {
  struct Row {
    const char* value;
    const char* message;  // "" when it converts
  };
  const Row rows[] = {
      {"2025-02-30", "invalid day"},
      {"2025-13-01", "invalid month"},
      {"2025-00-01", "invalid month"},
      {"0999-01-01", "invalid year: must be between 1000 and 2999, inclusive"},
      {"3000-01-01", "invalid year: must be between 1000 and 2999, inclusive"},
      {"2025-1-01", "invalid date format. must be YYYY-MM-DD"},
      {"2025-01-01-", "invalid date format. must be YYYY-MM-DD"},
      {"20250101", "invalid date format. must be YYYY-MM-DD"},
      {"2025-0x-01", "invalid month: InvalidDigit"},
      {"2025-01-x1", "invalid day: InvalidDigit"},
      {"20x5-01-01", "invalid year: InvalidDigit"},
      {"20x5-01-x1", "invalid day: InvalidDigit"},  // the day is parsed first
      {"2025-+1-01", ""},
      {"2024-02-29", ""},
      {"", ""},
  };
  for (const Row& row : rows) EXPECT_EQ(problem(date_to_internal(row.value)), row.message) << row.value;

  // 2024-02-29 is day 19782 after the epoch; 2025-01-01 is day 20089.
  EXPECT_EQ(stored_seconds("2024-02-29"), stored_day(19782));
  EXPECT_EQ(stored_seconds("2025-+1-01"), stored_day(20089));
  EXPECT_EQ(stored_seconds(""), std::nullopt);
}

TEST(FieldValueParsers, MonthYears) {
  struct Row {
    const char* value;
    const char* message;
    std::uint32_t number;  // year * 100 + month when it converts; 0 for no value
  };
  const Row rows[] = {
      {"02/0025", "", 202502},
      {"12/2999", "", 299912},
      {"+1/1999", "", 199901},
      {"", "", 0},
      {"13/2025", "error parsing month-year field: OutOfRangeError", 0},
      {"00/2025", "error parsing month-year field: OutOfRangeError", 0},
      {"01/3000", "error parsing month-year field: OutOfRangeError", 0},
      {"01/0100", "error parsing month-year field: OutOfRangeError", 0},
      {"01/-001", "error parsing month-year field: OutOfRangeError", 0},
      {"2/2025", "invalid month-year format. must be MM/YYYY", 0},
      {"02/25", "invalid month-year format. must be MM/YYYY", 0},
      {"02/2025/", "invalid month-year format. must be MM/YYYY", 0},
      {"0x/2025", "invalid month: InvalidDigit", 0},
      {"01/20y5", "invalid year: InvalidDigit", 0},
  };
  for (const Row& row : rows) {
    auto r = month_year_to_internal(row.value);
    EXPECT_EQ(problem(r), row.message) << row.value;
    if (!r.has_value()) continue;
    const auto* v = r.value().get_if<SectionFieldValue::MonthYear>();
    ASSERT_TRUE(v) << row.value;
    EXPECT_EQ(v->month_year.has_value() ? v->month_year->value.number() : 0u, row.number) << row.value;
  }
  EXPECT_EQ(tev_log::to_log_string(MonthYearError::ParseError), "ParseError");
  EXPECT_EQ(tev_log::to_log_string(MonthYearError::OutOfRangeError), "OutOfRangeError");
}

TEST(FieldValueParsers, AddressesComeFromTheDetails) {
  EXPECT_EQ(kAddressDetailsMessage.size(), 98u);
  const AddressFieldDetails parts{"1 Main St", "Springfield", "us", "12345", "IL"};
  struct Row {
    const char* value;
    std::optional<ItemFieldDetails> details;
    bool converts;
  };
  const Row rows[] = {
      {"", std::nullopt, true},
      {"", ItemFieldDetails::address(std::nullopt), true},
      {"1 Main St", std::nullopt, false},
      {"1 Main St", ItemFieldDetails::address(std::nullopt), false},
      {"", ItemFieldDetails::otp({}), false},
      {"", ItemFieldDetails::ssh_key(std::nullopt), false},
      {"anything at all", ItemFieldDetails::address(parts), true},
  };
  for (const Row& row : rows) {
    auto r = address_to_internal(row.value, row.details);
    EXPECT_EQ(problem(r), row.converts ? "" : std::string(kAddressDetailsMessage)) << row.value;
  }
  const SectionFieldValue with = address_to_internal("x", ItemFieldDetails::address(parts)).value();
  EXPECT_EQ(with, SectionFieldValue(SectionFieldValue::Address{
                      tev_model_item::SectionFieldAddress{"1 Main St", "Springfield", "us", "12345", "IL"}}));
  EXPECT_EQ(address_to_internal("", std::nullopt).value(), SectionFieldValue(SectionFieldValue::Address{}));
}

TEST(ToInternalSectionField, ValueKindsAndIds) {
  struct Row {
    ItemFieldType type;
    const char* id;
    std::size_t kind;  // SectionFieldValue index
    const char* internal_id;
  };
  const Row rows[] = {
      {ItemFieldType::Text, "f", 11, "f"},
      {ItemFieldType::Concealed, "f", 1, "f"},
      {ItemFieldType::CreditCardType, "f", 3, "f"},
      {ItemFieldType::CreditCardNumber, "ccnum", 2, "ccnum"},
      {ItemFieldType::CreditCardNumber, "card", 2, "ccnum_card"},
      {ItemFieldType::CreditCardNumber, "", 2, "ccnum"},
      {ItemFieldType::CreditCardNumber, "ccnumber", 2, "ccnumber"},
      {ItemFieldType::Phone, "f", 9, "f"},
      {ItemFieldType::Url, "f", 14, "f"},
      {ItemFieldType::Totp, "abc", 13, "TOTP_abc"},
      {ItemFieldType::Totp, "TOTP_abc", 13, "TOTP_abc"},
      {ItemFieldType::Totp, "TOTPabc", 13, "TOTPabc"},
      {ItemFieldType::Totp, "totp", 13, "TOTP_totp"},
      {ItemFieldType::Totp, "", 13, "TOTP"},
      {ItemFieldType::Email, "f", 6, "f"},
      {ItemFieldType::Reference, "f", 10, "f"},
      {ItemFieldType::Menu, "f", 8, "f"},
      {ItemFieldType::Unsupported, "f", 19, "f"},
  };
  for (const Row& row : rows) {
    auto converted = field(row.type, "value", row.id).to_internal_section_field();
    ASSERT_TRUE(converted.has_value()) << row.id;
    const SectionField& f = converted.value();
    EXPECT_EQ(f.value.index(), row.kind) << spelling(row.type);
    EXPECT_EQ(f.id, row.internal_id) << spelling(row.type) << " " << row.id;
    EXPECT_EQ(f.title, "Title");
    EXPECT_FALSE(f.guarded);
    if (row.type != ItemFieldType::Unsupported) {
      EXPECT_EQ(f.value.to_string(), "value") << spelling(row.type);
    }
  }
  const auto email = field(ItemFieldType::Email, "a@b.c").to_internal_section_field().value();
  EXPECT_FALSE(email.value.get_if<SectionFieldValue::Email>()->provider.has_value());
}

TEST(ToInternalSectionField, ParserAndKeyFailures) {
  auto date = field(ItemFieldType::Date, "2025-13-01").to_internal_section_field();
  ASSERT_FALSE(date.has_value());
  EXPECT_EQ(date.error().to_json(),
            R"({"name":"InvalidConfiguration","message":"invalid user input: encountered the following errors: )"
            R"(invalid month"})");
  auto month_year = field(ItemFieldType::MonthYear, "2/2025").to_internal_section_field();
  ASSERT_FALSE(month_year.has_value());
  EXPECT_EQ(month_year.error().kind(), ErrorKind::InvalidConfiguration);
  auto address = field(ItemFieldType::Address, "1 Main St").to_internal_section_field();
  ASSERT_FALSE(address.has_value());
  EXPECT_EQ(address.error().kind(), ErrorKind::InvalidConfiguration);
  auto key = field(ItemFieldType::SshKey, "ssh-ed25519 AAAA").to_internal_section_field();
  ASSERT_FALSE(key.has_value());
  EXPECT_EQ(key.error().kind(), ErrorKind::ParsingPrivateKey);

  auto good_date = field(ItemFieldType::Date, "").to_internal_section_field();
  ASSERT_TRUE(good_date.has_value());
  EXPECT_EQ(good_date.value().value, SectionFieldValue(SectionFieldValue::Date{}));
}

TEST(BuiltInFields, UsernameAndPassword) {
  tev_model_item::LoginField username;
  username.id = "login-id";
  username.name = "user";
  username.type = "T";
  username.value = "alice";
  username.designation = "username";
  tev_model_item::LoginField password = username;
  password.designation = "password";
  password.value = "hunter2";
  tev_model_item::LoginField other = username;
  other.designation = "Username";
  tev_model_item::LoginField undesignated = username;
  undesignated.designation.reset();

  const ItemField expected_username{"username", "username", std::nullopt, ItemFieldType::Text, "alice", std::nullopt};
  const ItemField expected_password{"password", "password", std::nullopt, ItemFieldType::Concealed, "hunter2",
                                    std::nullopt};
  const ItemField expected_other{"login-id", "user", std::nullopt, ItemFieldType::Unsupported, "", std::nullopt};
  EXPECT_EQ(ItemField::from_login_field(username), expected_username);
  EXPECT_EQ(ItemField::from_login_field(password), expected_password);
  EXPECT_EQ(ItemField::from_login_field(other), expected_other);
  EXPECT_EQ(ItemField::from_login_field(undesignated), expected_other);
  EXPECT_EQ(ItemField::from_password_string("hunter2"), expected_password);
  EXPECT_EQ(ItemField::new_unsupported("login-id", "user"), expected_other);

  const ItemField host = field(ItemFieldType::Text, "bob", "whatever");
  const tev_model_item::LoginField to_username = host.to_username_login_field();
  EXPECT_EQ(to_username.id, "username");
  EXPECT_EQ(to_username.name, "username");
  EXPECT_EQ(to_username.type, "T");
  EXPECT_EQ(to_username.value, "bob");
  EXPECT_EQ(to_username.designation, "username");
  EXPECT_FALSE(to_username.position.has_value());
  const tev_model_item::LoginField to_password = host.to_password_login_field();
  EXPECT_EQ(to_password.id, "password");
  EXPECT_EQ(to_password.name, "password");
  EXPECT_EQ(to_password.type, "P");
  EXPECT_EQ(to_password.value, "bob");
  EXPECT_EQ(to_password.designation, "password");
}

}  // namespace
}  // namespace tev_sdk_core::model::item_field

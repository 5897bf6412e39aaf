#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"
#include "model/tev-model-item/card_number.h"
#include "model/tev-model-item/expiry_alert.h"
#include "model/tev-model-item/month_year.h"
#include "model/tev-model-item/section_field_value.h"
#include "model/tev-model-item/sso_login_provider.h"

namespace tev_model_item {
namespace {

using V = SectionFieldValue;

DocumentAttributes attributes_named(std::string name) {
  const std::vector<std::uint8_t> nonce(12, 7);
  return DocumentAttributes{.file_name = std::move(name), .nonce = tev_crypto_nonce::DecryptionNonce::try_from(nonce).value()};
}

TEST(ModelFieldValues, IndexAndTextOfEveryKind) {
  struct Case {
    SectionFieldValue value;
    std::size_t index;
    std::string text;
  };
  const std::vector<Case> cases = {
      {V::Address{SectionFieldAddress{"1 Main St", "Springfield", "us", "12345", "IL"}}, 0, ""},
      {V::Concealed{"hunter2"}, 1, "hunter2"},
      {V::CreditCardNumber{"4111111111111111"}, 2, "4111111111111111"},
      {V::CreditCardType{"visa"}, 3, "visa"},
      {V::Date{DatedValue<std::int64_t>{-86400, std::nullopt}}, 4, "-86400"},
      {V::Date{std::nullopt}, 4, ""},
      {V::MonthYear{DatedValue<MonthYear>{MonthYear::from_year_month(2025, 3).value(), std::nullopt}}, 5, "202503"},
      {V::MonthYear{std::nullopt}, 5, ""},
      {V::Email{"a@example.com", EmailProvider{"alias", "acct"}}, 6, "a@example.com"},
      {V::Gender{"female"}, 7, "female"},
      {V::Menu{"option"}, 8, "option"},
      {V::Phone{"+1 555"}, 9, "+1 555"},
      {V::Reference{tev_uuid::Uuid<tev_uuid::Item>("itemid")}, 10, "itemid"},
      {V::Text{"plain"}, 11, "plain"},
      {V::FormattedText{FormattedText{.content = "**bold**"}}, 12, "**bold**"},
      {V::Totp{"otpauth://totp/x?secret=AB"}, 13, "otpauth://totp/x?secret=AB"},
      {V::Url{"https://example.com"}, 14, "https://example.com"},
      {V::File{attributes_named("scan.pdf")}, 15, "scan.pdf"},
      {V::File{std::nullopt}, 15, ""},
      {V::SsoLogin{SsoLogin{SsoLoginProvider::from_model_string("google"), std::nullopt}}, 16, ""},
      {V::SshKey{"-----BEGIN OPENSSH PRIVATE KEY-----", std::nullopt}, 17, "-----BEGIN OPENSSH PRIVATE KEY-----"},
      {V::ManagedApplication{ManagedApplication{"e@x", "https://login", tev_uuid::SharedText("app")}}, 18, ""},
      {V::Unrecognized{}, 19, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.index(), c.index);
    EXPECT_EQ(c.value.to_string(), c.text) << c.index;
  }
  EXPECT_EQ(SectionFieldValue().index(), 19u);
}

TEST(ModelFieldValues, IntoFileGivesOnlyFileAttributes) {
  EXPECT_EQ(SectionFieldValue(V::File{attributes_named("a.txt")}).into_file(), attributes_named("a.txt"));
  EXPECT_EQ(SectionFieldValue(V::File{std::nullopt}).into_file(), std::nullopt);
  EXPECT_EQ(SectionFieldValue(V::Text{"a.txt"}).into_file(), std::nullopt);
}

TEST(ModelFieldValues, SsoLoginProviderNamesAndOthers) {
  struct Case {
    const char* model;
    SsoLoginProvider::Kind kind;
    const char* display;
  };
  const Case cases[] = {
      {"amazon", SsoLoginProvider::Kind::Amazon, "Amazon"},       {"apple", SsoLoginProvider::Kind::Apple, "Apple"},
      {"discord", SsoLoginProvider::Kind::Discord, "Discord"},    {"facebook", SsoLoginProvider::Kind::Facebook, "Facebook"},
      {"github", SsoLoginProvider::Kind::GitHub, "GitHub"},       {"google", SsoLoginProvider::Kind::Google, "Google"},
      {"microsoft", SsoLoginProvider::Kind::Microsoft, "Microsoft"}, {"okta", SsoLoginProvider::Kind::Okta, "Okta"},
      {"slack", SsoLoginProvider::Kind::Slack, "Slack"},          {"twitter", SsoLoginProvider::Kind::Twitter, "Twitter"},
      {"Google", SsoLoginProvider::Kind::Other, "Google"},        {"GitHub", SsoLoginProvider::Kind::Other, "GitHub"},
      {"", SsoLoginProvider::Kind::Other, ""},
  };
  for (const Case& c : cases) {
    const SsoLoginProvider p = SsoLoginProvider::from_model_string(c.model);
    EXPECT_EQ(p.kind(), c.kind) << c.model;
    EXPECT_EQ(p.display_text(), c.display) << c.model;
    EXPECT_EQ(p.model_text(), c.model) << c.model;
  }
  const auto named = SsoLoginProvider::from_model_string("github");
  const auto other = SsoLoginProvider::from_model_string("GitHub");
  EXPECT_NE(named, other);  // same display text, different providers
  EXPECT_EQ(other, SsoLoginProvider::from_model_string("GitHub"));
  EXPECT_NE(other, SsoLoginProvider::from_model_string("github2"));
  std::unordered_set<SsoLoginProvider> set = {named, other, SsoLoginProvider::from_model_string("GitHub"),
                                              SsoLoginProvider::from_model_string("github")};
  EXPECT_EQ(set.size(), 2u);
}

TEST(ModelFieldValues, ExpiryAlertTimeForms) {
  struct Case {
    const char* text;
    const char* written;  // nullptr: the reading fails
  };
  const Case cases[] = {
      {R"(["oneWeek",3])", R"(["oneWeek",3])"},
      {R"(["nineMonths",23328000])", R"(["nineMonths",23328000])"},
      {R"(["fortnight",1])", R"(["fortnight",1])"},            // another text kept raw
      {R"([{"x":[1.50,-0]},18446744073709551615])", R"([{"x":[1.5,-0.0]},18446744073709551615])"},
      {R"(["OneWeek",2])", R"(["OneWeek",2])"},
      {"1700000000", "1700000000"},
      {"0", "0"},
      {R"(["oneWeek"])", nullptr},
      {R"(["oneWeek",1,2])", nullptr},
      {R"(["oneWeek",-1])", nullptr},
      {R"(["oneWeek",1.0])", nullptr},
      {R"("oneWeek")", nullptr},
      {"-5", nullptr},
      {"1.5", nullptr},
      {"18446744073709551616", nullptr},
      {"null", nullptr},
      {R"({"oneWeek":1})", nullptr},
  };
  for (const Case& c : cases) {
    auto alert = tev_json::from_text<ExpiryAlertTime>(c.text);
    if (c.written == nullptr) {
      ASSERT_FALSE(alert.has_value()) << c.text;
      EXPECT_EQ(alert.error().message(), "data did not match any variant of untagged enum ExpiryAlertTime") << c.text;
      continue;
    }
    ASSERT_TRUE(alert.has_value()) << c.text << ": " << alert.error().display();
    auto text = tev_json::to_json_string(alert.value());
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text.value(), c.written);
  }
  auto known = tev_json::from_text<ExpiryAlertTime>(R"(["twoMonths",9])").value();
  ASSERT_NE(known.as_relative(), nullptr);
  EXPECT_EQ(known.as_relative()->value.known_value(), ExpiryDiscreteValue::TwoMonths);
  EXPECT_EQ(known.as_relative()->length, 9u);
  EXPECT_FALSE(tev_json::from_text<ExpiryAlertTime>(R"(["OneWeek",2])").value().as_relative()->value.is_known());
  EXPECT_EQ(tev_json::from_text<ExpiryAlertTime>("42").value(), ExpiryAlertTime::exact(42));
}

TEST(ModelFieldValues, DiscreteValuesAndTheirLengths) {
  const std::pair<ExpiryDiscreteValue, std::uint64_t> lengths[] = {
      {ExpiryDiscreteValue::OneDay, 86400},      {ExpiryDiscreteValue::OneWeek, 604800},
      {ExpiryDiscreteValue::TwoWeeks, 1209600},  {ExpiryDiscreteValue::TwoMonths, 5184000},
      {ExpiryDiscreteValue::NineMonths, 23328000},
  };
  for (auto [value, seconds] : lengths) {
    EXPECT_EQ(length_in_seconds(value), seconds);
    const std::string text = "\"" + std::string(json_text(value)) + "\"";
    EXPECT_EQ(tev_json::from_text<ExpiryDiscreteValue>(text).value(), value);
  }
  auto unknown = tev_json::from_text<ExpiryDiscreteValue>(R"("fortnight")");
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error().message(),
            "unknown variant `fortnight`, expected one of `oneDay`, `oneWeek`, `twoWeeks`, `twoMonths`, `nineMonths`");
}

TEST(ModelFieldValues, MonthYearNumberAndText) {
  const auto may = MonthYear::from_year_month(2026, 5).value();
  EXPECT_EQ(may.number(), 202605u);
  EXPECT_EQ(may.year(), 2026);
  EXPECT_EQ(may.month(), 5);
  EXPECT_EQ(may.to_string(), "202605");
  EXPECT_EQ(MonthYear::from_number(100001).to_string(), "100001");
  EXPECT_EQ(MonthYear::from_number(1).to_string(), "000001");  // a stored number shows zero-padded
  EXPECT_EQ(MonthYear::from_year_month(2026, 0), std::nullopt);
  EXPECT_EQ(MonthYear::from_year_month(2026, 13), std::nullopt);
  EXPECT_EQ(MonthYear::from_year_month(999, 1), std::nullopt);
  EXPECT_EQ(MonthYear::from_year_month(3000, 1), std::nullopt);
  EXPECT_TRUE(MonthYear::from_year_month(1000, 1).has_value() && MonthYear::from_year_month(2999, 12).has_value());
}

TEST(ModelFieldValues, CardNumberMaskCountsCodePoints) {
  struct Case {
    const char* text;
    std::optional<std::string> mask;
  };
  const Case cases[] = {
      {"4111111111111111", "4111 **** 1111"},
      {"1234567", std::nullopt},
      {"12345678", "1234 **** 5678"},
      {"", std::nullopt},
      {"4111 1111 1111 1111", "4111 **** 1111"},
      {"12 345678", "12 3 **** 5678"},  // spaces count like digits
      {"\u00e9\u00e9\u00e9\u00e9\u20ac\u20ac\u20ac\U0001F600", "\u00e9\u00e9\u00e9\u00e9 **** \u20ac\u20ac\u20ac\U0001F600"},
      {"\u00e9\u00e9\u00e9\u00e9\u20ac\u20ac\u20ac", std::nullopt},  // 7 characters, 15 bytes
      {"ab\xff" "cdefgh", "ab\xff" "c **** efgh"},
  };
  for (const Case& c : cases) EXPECT_EQ(try_format_credit_card_number(c.text), c.mask) << c.text;
}

}  // namespace
}  // namespace tev_model_item

#include <gtest/gtest.h>

#include <string>

#include "foundation/tev-json/json_document.h"
#include "foundation/tev-now/now.h"
#include "foundation/tev-totp/totp.h"
#include "model/tev-model-item/json/sections.h"
#include "sdk/tev-sdk-core/model/item_field.h"
#include "ssh/tev-ssh-testing/oracle.h"

namespace tev_sdk_core::model::item_field {
namespace {

using tev_model_item::SectionField;
using tev_model_item::SectionFieldValue;
using V = SectionFieldValue;

// 2024-02-29 12:01:00 UTC.
constexpr std::int64_t kLeapDay = 19782LL * 86400 + 43260;

std::optional<ItemField> from(const SectionFieldValue& value, std::string id = "f") {
  return ItemField::from_internal_section_field(SectionField::create(std::move(id), "Title", value), "s");
}

TEST(FromInternalSectionField, TypesAndValueTexts) {
  struct Row {
    SectionFieldValue value;
    ItemFieldType type;
    const char* text;
  };
  const tev_model_item::SectionFieldAddress address{"1 Main St", "Springfield", "us", "12345", "IL"};
  const Row rows[] = {
      {V::Text{"t"}, ItemFieldType::Text, "t"},
      {V::Gender{"g"}, ItemFieldType::Text, "g"},
      {V::Concealed{"c"}, ItemFieldType::Concealed, "c"},
      {V::CreditCardNumber{"4111"}, ItemFieldType::CreditCardNumber, "4111"},
      {V::CreditCardType{"visa"}, ItemFieldType::CreditCardType, "visa"},
      {V::Phone{"555"}, ItemFieldType::Phone, "555"},
      {V::Url{"https://x"}, ItemFieldType::Url, "https://x"},
      {V::Email{"a@b.c", std::nullopt}, ItemFieldType::Email, "a@b.c"},
      {V::Reference{tev_uuid::Uuid<tev_uuid::Item>("cccccccccccccccccccccccccc")}, ItemFieldType::Reference,
       "cccccccccccccccccccccccccc"},
      {V::Menu{"m"}, ItemFieldType::Menu, "m"},
      {V::Date{tev_model_item::DatedValue<std::int64_t>{kLeapDay, {}}}, ItemFieldType::Date, "2024-02-29"},
      {V::Date{}, ItemFieldType::Date, ""},
      {V::MonthYear{tev_model_item::DatedValue<tev_model_item::MonthYear>{
           tev_model_item::MonthYear::from_number(202501), {}}},
       ItemFieldType::MonthYear, "01/2025"},
      {V::MonthYear{}, ItemFieldType::MonthYear, ""},
      {V::Address{address}, ItemFieldType::Address, "1 Main St, Springfield IL 12345, us"},
      {V::Address{}, ItemFieldType::Address, ""},
  };
  for (const Row& row : rows) {
    const auto field = from(row.value);
    ASSERT_TRUE(field.has_value());
    EXPECT_EQ(field->id, "f");
    EXPECT_EQ(field->title, "Title");
    EXPECT_EQ(field->section_id, "s");
    EXPECT_EQ(field->field_type, row.type) << row.text;
    EXPECT_EQ(field->value, row.text);
    if (row.type == ItemFieldType::Address) {
      ASSERT_TRUE(field->details.has_value());
      ASSERT_NE(field->details->address_details(), nullptr);
    } else {
      EXPECT_FALSE(field->details.has_value()) << row.text;
    }
  }
  const auto with_parts = from(V::Address{address});
  EXPECT_EQ(with_parts->details,
            ItemFieldDetails::address(AddressFieldDetails{"1 Main St", "Springfield", "us", "12345", "IL"}));
  EXPECT_EQ(from(V::Address{})->details, ItemFieldDetails::address(std::nullopt));
}

TEST(FromInternalSectionField, KindsHostsCannotSeeAreUnsupportedWithoutSection) {
  tev_model_item::FormattedText formatted;
  formatted.content = "**bold**";
  const SectionFieldValue values[] = {
      V::FormattedText{formatted}, V::Email{"a@b.c", tev_model_item::EmailProvider{"alias", "account"}},
      V::SsoLogin{}, V::ManagedApplication{}, V::Unrecognized{},
  };
  for (const SectionFieldValue& value : values) {
    const auto field = from(value, "odd");
    ASSERT_TRUE(field.has_value());
    EXPECT_EQ(*field, ItemField::new_unsupported("odd", "Title")) << value.index();
  }
  EXPECT_EQ(from(V::File{}), std::nullopt);
}

// A section field loaded from its stored entry, keeping the entry as the
// details loader does.
SectionField loaded(std::string_view entry_text) {
  tev_json::Json entry = tev_json::Document::parse(entry_text).value().json();
  std::optional<SectionField> field = tev_model_item::json::load_section_field(entry);
  EXPECT_TRUE(field.has_value()) << entry_text;
  if (!field.has_value()) return SectionField::create("", "", V::Text{});
  field->source = tev_model_item::SourceObject::from_value(std::move(entry));
  return std::move(*field);
}

TEST(FromInternalSectionField, StoredDatesThatDoNotReadAreUnsupported) {
  struct Row {
    const char* entry;
    std::optional<ItemFieldType> type;  // none: Unsupported
    const char* text;
  };
  const Row rows[] = {
      {R"({"k":"date","n":"d","t":"Title","v":1709208060})", ItemFieldType::Date, "2024-02-29"},
      {R"({"k":"date","n":"d","t":"Title","v":"1709208060"})", ItemFieldType::Date, "2024-02-29"},
      {R"({"k":"date","n":"d","t":"Title"})", ItemFieldType::Date, ""},
      {R"({"k":"date","n":"d","t":"Title","v":null})", ItemFieldType::Date, ""},
      {R"({"k":"date","n":"d","t":"Title","v":""})", ItemFieldType::Date, ""},
      {R"({"k":"date","n":"d","t":"Title","v":"tomorrow"})", std::nullopt, ""},
      {R"({"k":"date","n":"d","t":"Title","v":1.5})", std::nullopt, ""},
      {R"({"k":"date","n":"d","t":"Title","v":{"s":1}})", std::nullopt, ""},
      {R"({"k":"date","n":"d","t":"Title","v":32503723260})", std::nullopt, ""},  // 3000-01-01
      {R"({"k":"monthYear","n":"d","t":"Title","v":202501})", ItemFieldType::MonthYear, "01/2025"},
      {R"({"k":"monthYear","n":"d","t":"Title"})", ItemFieldType::MonthYear, ""},
      {R"({"k":"monthYear","n":"d","t":"Title","v":null})", ItemFieldType::MonthYear, ""},
      {R"({"k":"monthYear","n":"d","t":"Title","v":""})", ItemFieldType::MonthYear, ""},
      {R"({"k":"monthYear","n":"d","t":"Title","v":202513})", std::nullopt, ""},
      {R"({"k":"monthYear","n":"d","t":"Title","v":"01/2025"})", std::nullopt, ""},
      {R"({"k":"monthYear","n":"d","t":"Title","v":-1})", std::nullopt, ""},
  };
  for (const Row& row : rows) {
    const SectionField field = loaded(row.entry);
    const auto shown = ItemField::from_internal_section_field(field, "s");
    ASSERT_TRUE(shown.has_value()) << row.entry;
    EXPECT_EQ(has_unreadable_stored_value(field), !row.type.has_value()) << row.entry;
    if (!row.type.has_value()) {
      EXPECT_EQ(*shown, ItemField::new_unsupported("d", "Title")) << row.entry;
      continue;
    }
    EXPECT_EQ(shown->field_type, *row.type) << row.entry;
    EXPECT_EQ(shown->section_id, "s") << row.entry;
    EXPECT_EQ(shown->value, row.text) << row.entry;
  }
}

tev_now::SystemTime fixed_clock() { return tev_now::SystemTime(std::chrono::seconds(1'700'000'000)); }

TEST(FromInternalSectionField, OneTimeCodesAtTheCurrentTime) {
  const tev_now::Clock previous = tev_now::set_clock_for_testing(&fixed_clock);
  const auto good = from(V::Totp{"JBSWY3DPEHPK3PXP"}, "TOTP_x");
  const auto empty = from(V::Totp{""}, "TOTP_y");
  const auto bad = from(V::Totp{"not base32!"}, "TOTP_z");
  tev_now::set_clock_for_testing(previous);

  ASSERT_TRUE(good.has_value());
  EXPECT_EQ(good->field_type, ItemFieldType::Totp);
  EXPECT_EQ(good->value, "JBSWY3DPEHPK3PXP");
  const auto expected = tev_totp::generate_totp("JBSWY3DPEHPK3PXP", 1'700'000'000);
  ASSERT_TRUE(expected.has_value());
  ASSERT_TRUE(good->details.has_value() && good->details->otp_details() != nullptr);
  EXPECT_EQ(good->details->otp_details()->code, expected.value().code);
  EXPECT_EQ(good->details->otp_details()->error_message, std::nullopt);

  for (const auto& failed : {empty, bad}) {
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->field_type, ItemFieldType::Totp);
    ASSERT_TRUE(failed->details.has_value() && failed->details->otp_details() != nullptr);
    EXPECT_EQ(failed->details->otp_details()->code, std::nullopt);
    const std::string message = failed->details->otp_details()->error_message.value_or("");
    EXPECT_TRUE(message.starts_with("unable to generate one-time password: ")) << message;
    EXPECT_EQ(message.find("base32!"), std::string::npos) << "no secret in the message";
  }
  EXPECT_EQ(empty->details->otp_details()->error_message,
            "unable to generate one-time password: " +
                std::string(tev_totp::error_name(tev_totp::generate_totp("", 0).error())));
}

TEST(FromInternalSectionField, SshKeysAreDescribedAfreshFromTheKeyText) {
  tev_ssh_testing::TempDir dir;
  const std::string path = dir.path("key");
  tev_ssh_testing::keygen(path, "ed25519", 0, "c");
  const std::string pem = tev_ssh_testing::read_file(path);

  ItemField host{"private_key", "private key", std::string("s"), ItemFieldType::SshKey, pem, std::nullopt};
  auto internal = host.to_internal_section_field();
  ASSERT_TRUE(internal.has_value());
  EXPECT_TRUE(internal.value().guarded);
  const auto* key = internal.value().value.get_if<V::SshKey>();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->private_key, pem);
  ASSERT_TRUE(key->metadata.has_value());

  // Stored metadata that disagrees with the key is not used.
  SectionField stored = internal.value();
  stored.value.get_if<V::SshKey>()->metadata->fingerprint = "SHA256:stale";
  const auto back = ItemField::from_internal_section_field(stored, "s");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->field_type, ItemFieldType::SshKey);
  EXPECT_EQ(back->value, pem);
  ASSERT_TRUE(back->details.has_value() && back->details->ssh_key_attributes() != nullptr);
  const auto& attributes = *back->details->ssh_key_attributes();
  ASSERT_TRUE(attributes.has_value());
  EXPECT_EQ(attributes->fingerprint, key->metadata->fingerprint);
  EXPECT_EQ(attributes->public_key, key->metadata->public_key);
  EXPECT_EQ(attributes->key_type, "Ed25519");

  // A stored key that no longer reads keeps its text, with null details.
  const auto broken = from(V::SshKey{"-----BEGIN OPENSSH PRIVATE KEY-----\nAAAA\n", std::nullopt});
  ASSERT_TRUE(broken.has_value());
  EXPECT_EQ(broken->field_type, ItemFieldType::SshKey);
  EXPECT_EQ(broken->value, "-----BEGIN OPENSSH PRIVATE KEY-----\nAAAA\n");
  EXPECT_EQ(broken->details, ItemFieldDetails::ssh_key(std::nullopt));
}

}  // namespace
}  // namespace tev_sdk_core::model::item_field

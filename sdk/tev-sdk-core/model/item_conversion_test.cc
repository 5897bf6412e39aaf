/*
 * Tests the matching of uploaded attributes and the check for content hosts cannot see. Small
 * builders make attributes, host files and items that differ in one respect at a time, so a
 * failing case points at the condition that broke. Stored dates get a test of their own, because
 * there the result depends on the field's source entry and not on its loaded value.
 */
#include "sdk/tev-sdk-core/model/item_conversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "foundation/tev-json/json_document.h"

namespace tev_sdk_core::model::item {
namespace {

using tev_model_item::SectionFieldValue;

// `key` fills the hash and the 12 nonce bytes, which find_document_attributes does not compare.
// Two entries with equal name, id and size can thus still be told apart.
tev_model_item::DocumentAttributes uploaded(std::string name, const char* id, std::uint64_t size, std::uint8_t key) {
  return tev_model_item::DocumentAttributes{
      .file_name = std::move(name),
      .integrity_hash = {key, key},
      .document_id = tev_uuid::Uuid<tev_uuid::File>(id),
      .unencrypted_size = size,
      .encrypted_size = size + 40,
      .nonce = tev_crypto_nonce::DecryptionNonce::try_from(std::vector<std::uint8_t>(12, key)).value()};
}

FileAttributes host_file(std::string name, const char* id, std::uint32_t size) {
  return FileAttributes{std::move(name), tev_uuid::Uuid<tev_uuid::File>(id), size};
}

TEST(FindDocumentAttributes, FirstFullMatchIsCopiedWhole) {
  // Entries 1 and 2 agree in name, id and size and differ only in key, 2 against 3, so equality
  // with list[1] proves that the first match wins.
  const std::vector<tev_model_item::DocumentAttributes> list = {
      uploaded("a.txt", "id1", 5, 1), uploaded("b.txt", "id2", 9, 2), uploaded("b.txt", "id2", 9, 3)};
  const auto found = find_document_attributes(host_file("b.txt", "id2", 9), list);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found.value(), list[1]);  // keys, hash and nonce included; the first of two matches
}

TEST(FindDocumentAttributes, AnyDifferenceIsAnInternalError) {
  std::vector<tev_model_item::DocumentAttributes> list = {uploaded("b.txt", "id2", 9, 2)};
  tev_model_item::DocumentAttributes without_id = uploaded("c.txt", "id3", 1, 4);
  // The id is removed after building, so the host file "c.txt" below agrees in name and size and
  // fails on the absent id alone.
  without_id.document_id.reset();
  list.push_back(without_id);
  // Each record misses by one property: the size (10 for 9), the case of the name, the id, and an
  // entry that has no id.
  const FileAttributes misses[] = {host_file("b.txt", "id2", 10), host_file("B.txt", "id2", 9),
                                   host_file("b.txt", "id9", 9), host_file("c.txt", "id3", 1)};
  for (const FileAttributes& miss : misses) {
    const auto found = find_document_attributes(miss, list);
    // error() below is read only once the result is known to hold no value.
    ASSERT_FALSE(found.has_value()) << miss.name << " " << miss.size;
    EXPECT_EQ(found.error().kind(), ErrorKind::Internal);
    EXPECT_EQ(found.error().detail(), "the document attributes was not created correctly");
  }
  // The record that would match the first entry fails when nothing was uploaded.
  EXPECT_FALSE(find_document_attributes(host_file("b.txt", "id2", 9), {}).has_value());
}

// The value under test goes second, behind a plain text field. The check must therefore look past
// a supported field, and callers reach the tested field as fields[1].
tev_model_item::Item item_with_value(const SectionFieldValue& value) {
  tev_model_item::Item item;
  tev_model_item::Section section = tev_model_item::Section::create("s", "S");
  section.fields.push_back(tev_model_item::SectionField::create("plain", "", SectionFieldValue::Text{"x"}));
  section.fields.push_back(tev_model_item::SectionField::create("f", "F", value));
  item.details.sections.push_back(std::move(section));
  return item;
}

// Only the designation matters to the check; id and value are fillers.
tev_model_item::LoginField login_field(std::optional<std::string> designation) {
  tev_model_item::LoginField field;
  field.id = "x";
  field.value = "v";
  field.designation = std::move(designation);
  return field;
}

TEST(ItemHasUnsupportedFields, SectionValues) {
  // 12:01 UTC on 3000-01-01 lies past the years a stored day may have.
  constexpr std::int64_t kYear3000 = 32503680000 + 12 * 3600 + 60;
  struct ValueCase {
    const char* name;
    SectionFieldValue value;
    bool unsupported;
  };
  // Supported and unsupported forms of one kind stand side by side: an e-mail with and without a
  // provider, and a date at 12:01 UTC on 2025-01-09 (1736424060) against one in the year 3000. The
  // smallest 64-bit value makes sure that an extreme time is reported and does not upset the
  // conversion to a day.
  const ValueCase cases[] = {
      {"formatted text", SectionFieldValue::FormattedText{}, true},
      {"sso login", SectionFieldValue::SsoLogin{}, true},
      {"managed application", SectionFieldValue::ManagedApplication{}, true},
      {"unknown kind", SectionFieldValue::Unrecognized{}, true},
      {"email with provider", SectionFieldValue::Email{"a@b.c", tev_model_item::EmailProvider{}}, true},
      {"undecodable date", SectionFieldValue::Date{tev_model_item::DatedValue<std::int64_t>{kYear3000, {}}}, true},
      {"date far out of range",
       SectionFieldValue::Date{tev_model_item::DatedValue<std::int64_t>{std::numeric_limits<std::int64_t>::min(), {}}},
       true},
      {"email without provider", SectionFieldValue::Email{"a@b.c", std::nullopt}, false},
      {"date", SectionFieldValue::Date{tev_model_item::DatedValue<std::int64_t>{1736424060, {}}}, false},
      {"no date", SectionFieldValue::Date{}, false},
      {"month-year", SectionFieldValue::MonthYear{}, false},
      {"file without attributes", SectionFieldValue::File{}, false},
      {"one-time password", SectionFieldValue::Totp{"not a secret"}, false},
      {"text", SectionFieldValue::Text{"t"}, false},
  };
  for (const ValueCase& c : cases) {
    EXPECT_EQ(item_has_unsupported_fields(item_with_value(c.value)), c.unsupported) << c.name;
  }
}

// Every case loads as an empty date or month-year, whether the entry had no value or an unreadable
// one, so the stored entry alone decides the result.
TEST(ItemHasUnsupportedFields, StoredDatesThatDoNotRead) {
  struct StoredCase {
    const char* name;
    SectionFieldValue value;  // as the item model loaded the entry
    // The stored JSON object of the field, whose "v" is what could not be read, is empty or is
    // absent.
    const char* entry;
    bool unsupported;
  };
  const StoredCase cases[] = {
      {"unreadable date", SectionFieldValue::Date{}, R"({"k":"date","n":"f","v":"tomorrow"})", true},
      {"unreadable month-year", SectionFieldValue::MonthYear{}, R"({"k":"monthYear","n":"f","v":202513})", true},
      {"date without value", SectionFieldValue::Date{}, R"({"k":"date","n":"f"})", false},
      {"date with null value", SectionFieldValue::Date{}, R"({"k":"date","n":"f","v":null})", false},
      {"month-year with empty value", SectionFieldValue::MonthYear{}, R"({"k":"monthYear","n":"f","v":""})", false},
  };
  for (const StoredCase& c : cases) {
    tev_model_item::Item item = item_with_value(c.value);
    // Index 1 is the field item_with_value built from c.value; the plain text field at 0 keeps its
    // own source.
    item.details.sections[0].fields[1].source =
        tev_model_item::SourceObject::from_value(tev_json::Document::parse(c.entry).value().json());
    EXPECT_EQ(item_has_unsupported_fields(item), c.unsupported) << c.name;
  }
}

TEST(ItemHasUnsupportedFields, LoginFieldsOtherThanTheBuiltIns) {
  tev_model_item::Item item;
  // Both built-ins together are accepted; each step below then adds or changes one further field.
  item.details.login_fields = {login_field("username"), login_field("password")};
  EXPECT_FALSE(item_has_unsupported_fields(item));
  // A login field without a designation is enough to make the item unsupported, although the
  // built-ins are still there.
  item.details.login_fields.push_back(login_field(std::nullopt));
  EXPECT_TRUE(item_has_unsupported_fields(item));
  item.details.login_fields.back() = login_field("Password");  // designations match exactly
  EXPECT_TRUE(item_has_unsupported_fields(item));
  // An item without sections or login fields has nothing to lose.
  EXPECT_FALSE(item_has_unsupported_fields(tev_model_item::Item{}));
}

}  // namespace
}  // namespace tev_sdk_core::model::item

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/tev-model-item/testing/json_text.h"
#include "sdk/tev-sdk-core/model/item_conversion.h"
#include "sdk/tev-sdk-core/model/model_test_util.h"

namespace tev_sdk_core::model::item {
namespace {

using testing::written;
using tev_model_item::SectionFieldValue;

const tev_uuid::Uuid<tev_uuid::Vault> kVault("vvvvvvvvvvvvvvvvvvvvvvvvvv");

tev_model_item::Item stored(tev_vq_schema::categories::Category category) {
  tev_model_item::Item item;
  item.metadata.category = category;
  item.metadata.id = tev_uuid::Uuid<tev_uuid::Item>("iiiiiiiiiiiiiiiiiiiiiiiiii");
  item.metadata.version = 2;
  item.overview.title = "T";
  return item;
}

tev_model_item::LoginField login_field(std::string value, std::optional<std::string> designation) {
  tev_model_item::LoginField field;
  field.id = designation.value_or("other");
  field.value = std::move(value);
  field.designation = std::move(designation);
  return field;
}

tev_model_item::DocumentAttributes attributes(std::optional<const char*> id, std::uint64_t size) {
  tev_model_item::DocumentAttributes a{
      .file_name = "f.bin",
      .unencrypted_size = size,
      .nonce = tev_crypto_nonce::DecryptionNonce::try_from(std::vector<std::uint8_t>(12, 1)).value()};
  if (id) a.document_id = tev_uuid::Uuid<tev_uuid::File>(*id);
  return a;
}

TEST(FromInternal, LoginItemShowsTheTwoBuiltInsFirstAndWebsites) {
  tev_model_item::Item item = stored(tev_vq_schema::categories::CategoryKind::Login);
  item.details.login_fields = {login_field("ann", "username"), login_field("x", std::nullopt),
                               login_field("pw", "password")};
  tev_model_item::Section section = tev_model_item::Section::create("s", "S");
  section.fields.push_back(tev_model_item::SectionField::create("t", "Text", SectionFieldValue::Text{"v"}));
  item.details.sections.push_back(section);
  item.overview.urls = {tev_model_item::ItemUrl{"https://a.example", "a", tev_model_item::UrlMode::Never, {}}};
  const auto converted = from_internal(item, kVault);
  ASSERT_TRUE(converted.has_value()) << converted.error().display();
  EXPECT_EQ(written(converted.value()),
            R"({"id":"iiiiiiiiiiiiiiiiiiiiiiiiii","title":"T","category":"Login","vaultId":"vvvvvvvvvvvvvvvvvvvvvvvvvv",)"
            R"("fields":[{"id":"username","title":"username","sectionId":null,"fieldType":"Text","value":"ann","details":null},)"
            R"({"id":"password","title":"password","sectionId":null,"fieldType":"Concealed","value":"pw","details":null},)"
            R"({"id":"t","title":"Text","sectionId":"s","fieldType":"Text","value":"v","details":null}],)"
            R"("sections":[{"id":"s","title":"S"}],"notes":"","tags":[],)"
            R"("websites":[{"url":"https://a.example","label":"a","autofillBehavior":"Never"}],"version":2,)"
            R"("files":[],"document":null,"createdAt":"1970-01-01T00:00:00Z","updatedAt":"1970-01-01T00:00:00Z"})");
  EXPECT_TRUE(item_has_unsupported_fields(item));
}

TEST(FromInternal, TheLegacySingleUrlIsAWebsiteOnlyWithoutUrlEntries) {
  const auto load = [](const char* overview) {
    tev_model_item::Item item = stored(tev_vq_schema::categories::CategoryKind::Login);
    item.overview =
        tev_model_item::ItemOverview::from_raw_parts(item.metadata.id, tev_model_item::testing::shared(overview));
    auto converted = from_internal(item, kVault);
    EXPECT_TRUE(converted.has_value());
    std::string websites;
    for (const Website& site : converted.value().websites) websites += written(site);
    return websites;
  };
  EXPECT_EQ(load(R"({"title":"T","url":"https://legacy.example"})"),
            R"({"url":"https://legacy.example","label":"","autofillBehavior":"AnywhereOnWebsite"})");
  EXPECT_EQ(load(R"({"title":"T","url":"https://legacy.example","URLs":[{"u":"https://new.example","l":"n","m":"host"}]})"),
            R"({"url":"https://new.example","label":"n","autofillBehavior":"ExactDomain"})");
  EXPECT_EQ(load(R"({"title":"T","url":""})"), "");
}

TEST(FromInternal, PasswordWithoutPasswordAndNoteWithUrls) {
  const auto password = from_internal(stored(tev_vq_schema::categories::CategoryKind::Password), kVault);
  ASSERT_TRUE(password.has_value());
  ASSERT_EQ(password.value().fields.size(), 1u);
  EXPECT_EQ(password.value().fields[0].id, "password");
  EXPECT_EQ(password.value().fields[0].value, "");

  tev_model_item::Item note = stored(tev_vq_schema::categories::CategoryKind::SecureNote);
  note.overview.urls = {tev_model_item::ItemUrl{"https://a.example", "a", tev_model_item::UrlMode::Default, {}}};
  const auto shown = from_internal(note, kVault);
  ASSERT_TRUE(shown.has_value());
  EXPECT_TRUE(shown.value().websites.empty());
  EXPECT_TRUE(shown.value().fields.empty());
}

TEST(FromInternal, VersionTimeAndAttributeBounds) {
  struct Bound {
    const char* name;
    std::int64_t version;
    std::int64_t created_at;
    std::optional<tev_model_item::DocumentAttributes> document;
    const char* error;  // nullptr: converts
  };
  const Bound bounds[] = {
      {"largest version", 4294967295, 0, std::nullopt, nullptr},
      {"version beyond 32 bits", 4294967296, 0, std::nullopt, "failed to convert item metadata version to u32"},
      {"last writable second", 0, 253402300799, std::nullopt, nullptr},
      {"year 10000", 0, 253402300800, std::nullopt, "failed to convert to UTC"},
      {"year below 0", 0, -62167219201, std::nullopt, "failed to convert to UTC"},
      {"document without id", 0, 0, attributes(std::nullopt, 1), "missing document ID"},
      {"document of 2^32 bytes", 0, 0, attributes("d", 4294967296u), "failed to convert to u32"},
  };
  for (const Bound& b : bounds) {
    tev_model_item::Item item = stored(tev_vq_schema::categories::CategoryKind::Document);
    item.metadata.version = b.version;
    item.metadata.created_at = b.created_at;
    item.details.document = b.document;
    const auto converted = from_internal(item, kVault);
    if (b.error == nullptr) {
      ASSERT_TRUE(converted.has_value()) << b.name << ": " << converted.error().display();
      EXPECT_EQ(converted.value().version, static_cast<std::uint32_t>(b.version)) << b.name;
      EXPECT_EQ(converted.value().created_at.unix_seconds(), b.created_at) << b.name;
    } else {
      ASSERT_FALSE(converted.has_value()) << b.name;
      EXPECT_EQ(converted.error().kind(), ErrorKind::Internal) << b.name;
      EXPECT_EQ(converted.error().detail(), b.error) << b.name;
    }
  }
  tev_model_item::Item late = stored(tev_vq_schema::categories::CategoryKind::Login);
  late.metadata.created_at = 253402300799;
  EXPECT_NE(written(from_internal(late, kVault).value()).find(R"("createdAt":"9999-12-31T23:59:59Z")"),
            std::string::npos);
}

TEST(FromInternal, SectionFilesBecomeItemFiles) {
  tev_model_item::Item item = stored(tev_vq_schema::categories::CategoryKind::SecureNote);
  tev_model_item::Section section = tev_model_item::Section::create("s", "S");
  section.fields.push_back(
      tev_model_item::SectionField::create("f1", "", SectionFieldValue::File{attributes("id1", 3)}));
  section.fields.push_back(tev_model_item::SectionField::create("f2", "", SectionFieldValue::File{}));
  item.details.sections.push_back(section);
  const auto converted = from_internal(item, kVault);
  ASSERT_TRUE(converted.has_value()) << converted.error().display();
  ASSERT_EQ(converted.value().files.size(), 1u);
  EXPECT_EQ(written(converted.value().files[0]),
            R"({"attributes":{"name":"f.bin","id":"id1","size":3},"sectionId":"s","fieldId":"f1"})");
  EXPECT_TRUE(converted.value().fields.empty());

  item.details.sections[0].fields[0].value = SectionFieldValue::File{attributes("id1", 4294967296u)};
  const auto too_large = from_internal(item, kVault);
  ASSERT_FALSE(too_large.has_value());
  EXPECT_EQ(too_large.error().detail(), "failed to convert to u32");
}

TEST(FromInternal, InverseOfIntoInternal) {
  using item_field::ItemFieldType;
  auto field = [](std::string id, std::optional<std::string> section, ItemFieldType type, std::string value) {
    std::string title = id == "username" || id == "password" ? id : "T";
    return ItemField{std::move(id), std::move(title), std::move(section), type, std::move(value), std::nullopt};
  };
  auto base = [](ItemCategory category) {
    Item item;
    item.id = tev_uuid::Uuid<tev_uuid::Item>("iiiiiiiiiiiiiiiiiiiiiiiiii");
    item.vault_id = kVault;
    item.title = "T";
    item.category = category;
    item.version = 7;
    item.created_at = tev_time::Rfc3339Timestamp::from_unix(0).value();
    item.updated_at = item.created_at;
    return item;
  };
  Item login = base(ItemCategory::Login);
  login.fields = {field("username", std::nullopt, ItemFieldType::Text, "ann"),
                  field("password", std::nullopt, ItemFieldType::Concealed, "pw"),
                  field("t", "s", ItemFieldType::Text, "v")};
  login.sections = {ItemSection{"s", "S"}};
  login.notes = "n";
  login.tags = {"a", "b"};
  login.websites = {Website{"u1", "l1", item_website::AutofillBehavior::AnywhereOnWebsite},
                    Website{"u2", "l2", item_website::AutofillBehavior::ExactDomain},
                    Website{"u3", "l3", item_website::AutofillBehavior::Never}};
  Item document = base(ItemCategory::Document);
  document.sections = {ItemSection{"s", "S"}};
  document.fields = {field("t", "s", ItemFieldType::Text, "v")};
  document.files = {ItemFile{FileAttributes{"f.bin", tev_uuid::Uuid<tev_uuid::File>("id1"), 3}, "s", "f1"}};
  document.document = FileAttributes{"f.bin", tev_uuid::Uuid<tev_uuid::File>("id2"), 5};
  Item password = base(ItemCategory::Password);
  password.fields = {field("password", std::nullopt, ItemFieldType::Concealed, "correct horse"),
                     field("c", "", ItemFieldType::Concealed, "hidden")};
  password.sections = {ItemSection{"", ""}};
  password.websites = {Website{"u4", "l4", item_website::AutofillBehavior::ExactDomain}};
  Item note = base(ItemCategory::SecureNote);
  note.notes = "first line\nsecond";
  note.tags = {"z"};
  const std::vector<tev_model_item::DocumentAttributes> uploads = {attributes("id1", 3), attributes("id2", 5)};
  for (const Item& x : {login, document, password, note}) {
    const auto stored_item = into_internal(x, uploads);
    ASSERT_TRUE(stored_item.has_value()) << stored_item.error().display();
    const auto shown = from_internal(stored_item.value(), kVault);
    ASSERT_TRUE(shown.has_value()) << shown.error().display();
    EXPECT_EQ(written(shown.value()), written(x));
    EXPECT_EQ(shown.value(), x);
  }
}

}  // namespace
}  // namespace tev_sdk_core::model::item

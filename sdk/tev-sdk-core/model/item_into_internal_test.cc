/*
 * Exercises into_internal from host item to stored item: where fields, passwords and files end up,
 * and which items are refused. The small builders below supply valid parts, and each test changes
 * just what it is about. Successful conversions are asserted before the result is read, because
 * value() needs a success. Expected attributes come from the same upload lists that are passed in,
 * so matching is checked on whole records.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/tev-passwords/password_strength.h"
#include "sdk/tev-sdk-core/model/item_conversion.h"

namespace tev_sdk_core::model::item {
namespace {

using item_field::ItemFieldType;
using tev_model_item::SectionFieldValue;

// Every field gets the title "T" and no value for the last member; the tests tell fields apart by
// id.
ItemField field(std::string id, std::optional<std::string> section, ItemFieldType type, std::string value) {
  return ItemField{std::move(id), "T", std::move(section), type, std::move(value), std::nullopt};
}

// A minimal item without sections, fields or files. The version is 3, not 0, so a version that was
// not carried over would show up.
Item base_item(ItemCategory category) {
  Item item;
  item.id = tev_uuid::Uuid<tev_uuid::Item>("abcdefghijklmnopqrstuvwxyz");
  item.vault_id = tev_uuid::Uuid<tev_uuid::Vault>("bbcdefghijklmnopqrstuvwxyz");
  item.title = "Title";
  item.category = category;
  item.version = 3;
  return item;
}

// The nonce is 12 equal bytes. Its result is unwrapped unchecked, so the length has to be one
// try_from accepts.
tev_model_item::DocumentAttributes uploaded(std::string name, const char* id, std::uint64_t size) {
  return tev_model_item::DocumentAttributes{
      .file_name = std::move(name),
      .document_id = tev_uuid::Uuid<tev_uuid::File>(id),
      .unencrypted_size = size,
      .nonce = tev_crypto_nonce::DecryptionNonce::try_from(std::vector<std::uint8_t>(12, 1)).value()};
}

TEST(IntoInternal, LoginBuiltInsBecomeLoginFieldsAndCustomFieldsASection) {
  Item item = base_item(ItemCategory::Login);
  item.sections = {ItemSection{"s1", "First"}};
  // The order is mixed on purpose: the sectioned field sits between sectionless ones, and the two
  // built-in fields are apart. Placement therefore has to follow id and section, not position.
  item.fields = {field("username", std::nullopt, ItemFieldType::Text, "ann"),
                 field("custom", std::nullopt, ItemFieldType::Text, "c"),
                 field("in-s1", "s1", ItemFieldType::Text, "x"),
                 field("password", std::nullopt, ItemFieldType::Concealed, "correct horse battery staple")};
  item.notes = "";
  item.websites = {Website{"https://a.example", "a", item_website::AutofillBehavior::ExactDomain}};
  const auto converted = into_internal(std::move(item), {});
  ASSERT_TRUE(converted.has_value()) << converted.error().display();
  const tev_model_item::Item& out = converted.value();

  // One section was given and two come out. The second has an empty name and title and holds
  // "custom", the only sectionless field that is not built in for a Login.
  ASSERT_EQ(out.details.sections.size(), 2u);
  EXPECT_EQ(out.details.sections[0].name, "s1");
  ASSERT_EQ(out.details.sections[0].fields.size(), 1u);
  EXPECT_EQ(out.details.sections[0].fields[0].id, "in-s1");
  EXPECT_EQ(out.details.sections[1].name, "");
  EXPECT_EQ(out.details.sections[1].title, "");
  ASSERT_EQ(out.details.sections[1].fields.size(), 1u);
  EXPECT_EQ(out.details.sections[1].fields[0].id, "custom");

  // "username" precedes "password" because item.fields lists them that way.
  ASSERT_EQ(out.details.login_fields.size(), 2u);
  EXPECT_EQ(out.details.login_fields[0].designation, "username");
  EXPECT_EQ(out.details.login_fields[0].value, "ann");
  EXPECT_EQ(out.details.login_fields[1].designation, "password");
  EXPECT_EQ(out.details.login_fields[1].value, "correct horse battery staple");
  EXPECT_FALSE(out.details.password.has_value());
  EXPECT_FALSE(out.details.notes.has_value());  // empty notes are not stored

  // The expected score comes from the estimator itself, so a change in its scoring does not break
  // the test. The plain cast works only while this password scores within 0 to 255; no clamping is
  // done here.
  const float score = tev_strength_estimate::strength_for_password("correct horse battery staple").value();
  EXPECT_EQ(out.overview.ps, static_cast<std::uint8_t>(score));
  EXPECT_EQ(out.overview.pbe, 0.0f);
  EXPECT_EQ(out.overview.pgrng, false);

  EXPECT_EQ(out.metadata.id.as_str(), "abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(out.metadata.version, 3);
  // The times stay 0 because into_internal does not take them from the host item.
  EXPECT_EQ(out.metadata.created_at, 0);
  EXPECT_EQ(out.metadata.updated_at, 0);
  EXPECT_EQ(out.overview.title, "Title");
  ASSERT_EQ(out.overview.urls.size(), 1u);
  EXPECT_EQ(out.overview.urls[0].mode, tev_model_item::UrlMode::Host);
}

// The same sectionless "password" field is converted under two categories. In a SecureNote it is
// an ordinary field: it lands in a section and gets no strength. In a Password item it fills
// details.password, gets a strength and leaves no section behind.
TEST(IntoInternal, PasswordPlacement) {
  Item note = base_item(ItemCategory::SecureNote);
  note.fields = {field("password", std::nullopt, ItemFieldType::Concealed, "hunter2")};
  const auto stored_note = into_internal(std::move(note), {});
  ASSERT_TRUE(stored_note.has_value()) << stored_note.error().display();
  EXPECT_FALSE(stored_note.value().details.password.has_value());
  EXPECT_TRUE(stored_note.value().details.login_fields.empty());
  ASSERT_EQ(stored_note.value().details.sections.size(), 1u);
  ASSERT_EQ(stored_note.value().details.sections[0].fields.size(), 1u);
  EXPECT_EQ(stored_note.value().details.sections[0].fields[0].id, "password");
  EXPECT_FALSE(stored_note.value().overview.ps.has_value());

  Item password = base_item(ItemCategory::Password);
  password.fields = {field("password", std::nullopt, ItemFieldType::Concealed, "second")};
  const auto stored_password = into_internal(std::move(password), {});
  ASSERT_TRUE(stored_password.has_value()) << stored_password.error().display();
  EXPECT_EQ(stored_password.value().details.password, "second");
  EXPECT_TRUE(stored_password.value().details.sections.empty());
  EXPECT_TRUE(stored_password.value().overview.ps.has_value());
}

TEST(IntoInternal, FilesFollowTheirSectionsFieldsAndMustMatchAnUpload) {
  Item item = base_item(ItemCategory::Document);
  item.sections = {ItemSection{"s", "S"}};
  // Both the file and the item's own document refer to uploads, so one item covers both lookups.
  item.files = {ItemFile{FileAttributes{"a.bin", tev_uuid::Uuid<tev_uuid::File>("fa"), 4}, "s", "file-a"}};
  item.fields = {field("text", "s", ItemFieldType::Text, "t")};
  item.document = FileAttributes{"doc.pdf", tev_uuid::Uuid<tev_uuid::File>("fd"), 8};
  const std::vector<tev_model_item::DocumentAttributes> uploads = {uploaded("a.bin", "fa", 4),
                                                                   uploaded("doc.pdf", "fd", 8)};
  // The item and the uploads are passed as copies, because the loop at the end converts the same
  // item again.
  const auto converted = into_internal(item, uploads);
  ASSERT_TRUE(converted.has_value()) << converted.error().display();
  const tev_model_item::Section& section = converted.value().details.sections.at(0);
  // The text field comes first although the item was given its files before its fields:
  // section_into_internal adds all fields of a section before its files.
  ASSERT_EQ(section.fields.size(), 2u);
  EXPECT_EQ(section.fields[0].id, "text");
  EXPECT_EQ(section.fields[1].id, "file-a");
  const auto* file = section.fields[1].value.get_if<SectionFieldValue::File>();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->attributes, uploads[0]);
  EXPECT_EQ(converted.value().details.document, uploads[1]);

  // Each list breaks a lookup in its own way. In the first, the document matches but a.bin has
  // size 5 where 4 is wanted, so the section fails. In the second, the document has size 9 where 8
  // is wanted and fails before any section is converted. The empty list also stops at the
  // document.
  const std::vector<std::vector<tev_model_item::DocumentAttributes>> unmatched = {
      {uploaded("a.bin", "fa", 5), uploads[1]},  // the size alone differs
      {uploads[0], uploaded("doc.pdf", "fd", 9)},
      {},
  };
  for (const auto& list : unmatched) {
    const auto failed = into_internal(item, list);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().kind(), ErrorKind::Internal);
    // The detail is the same for a file and for the document, so it does not tell which of them
    // had no match.
    EXPECT_EQ(failed.error().detail(), "the document attributes was not created correctly");
  }
}

// The field names a section the item does not have and holds a Date that is not a date.
// InvalidConfiguration is the kind into_internal gives to a failed validate(), which returns
// before any output is built.
TEST(IntoInternal, InvalidItemIsRefusedBeforeConversion) {
  Item item = base_item(ItemCategory::Login);
  item.fields = {field("d", "nowhere", ItemFieldType::Date, "not a date")};
  const auto failed = into_internal(std::move(item), {});
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().kind(), ErrorKind::InvalidConfiguration);
}

}  // namespace
}  // namespace tev_sdk_core::model::item

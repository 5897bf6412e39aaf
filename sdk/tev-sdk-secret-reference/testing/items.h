// Decrypted items built in memory for tests of field matching and resolution.
//
//   Item item = titled_item("Login");
//   item.details.login_fields.push_back(login_field("password", "pw"));
//   item.details.sections.push_back(section("s1", "", {text_field("host", "Host", "db")}));
#ifndef TEV_SDK_TEV_SDK_SECRET_REFERENCE_TESTING_ITEMS_H_
#define TEV_SDK_TEV_SDK_SECRET_REFERENCE_TESTING_ITEMS_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/tev-model-item/item.h"

namespace tev_sdk_secret_reference::testing {

using tev_model_item::SectionFieldValue;

// The state defaults to Active, so a test names a state only when it depends on one. Details start
// out empty and are filled in by the caller.
inline tev_model_item::Item titled_item(std::string title, tev_model_item::ItemState state =
                                                               tev_model_item::ItemState::Active) {
  tev_model_item::Item item;
  item.overview.title = std::move(title);
  item.metadata.state = state;
  return item;
}

// A login field with a designation (none: without one); its id is the
// designation unless given.
inline tev_model_item::LoginField login_field(std::optional<std::string> designation, std::string value,
                                              std::optional<std::string> id = std::nullopt) {
  tev_model_item::LoginField field;
  field.value = std::move(value);
  // The id has to be worked out before the next line moves the designation away. With designation
  // "password" and no id, the id becomes "password"; with neither it is the empty string. An id
  // passed as an empty string counts as given and is kept.
  field.id = id.has_value() ? *id : designation.value_or("");
  field.designation = std::move(designation);
  return field;
}

// The other section field builders go through here, so a test needing another kind of value can
// call it directly.
inline tev_model_item::SectionField field(std::string id, std::string title, SectionFieldValue value) {
  return tev_model_item::SectionField::create(std::move(id), std::move(title), value);
}
inline tev_model_item::SectionField text_field(std::string id, std::string title, std::string text) {
  return field(std::move(id), std::move(title), SectionFieldValue::Text{std::move(text)});
}

// Fields keep the order given, which matters to a test with several fields of the same id or
// title.
inline tev_model_item::Section section(std::string name, std::string title,
                                       std::vector<tev_model_item::SectionField> fields) {
  tev_model_item::Section s = tev_model_item::Section::create(std::move(name), std::move(title));
  s.fields = std::move(fields);
  return s;
}

// The nonce is a fixed filler of twelve zero bytes, enough to build the attributes but not tied to
// any content. No document id is set here.
inline tev_model_item::DocumentAttributes document(std::string file_name) {
  return tev_model_item::DocumentAttributes{
      .file_name = std::move(file_name),
      .nonce = tev_crypto_nonce::DecryptionNonce::try_from(std::array<std::uint8_t, 12>{}).value()};
}

// A file field whose attributes name `file_name` under the document id `file_id`.
inline tev_model_item::SectionField file_field(std::string id, std::string file_name, std::string file_id) {
  tev_model_item::DocumentAttributes attributes = document(std::move(file_name));
  // The id is added afterwards because document() takes only a file name.
  attributes.document_id = tev_uuid::Uuid<tev_uuid::File>(std::move(file_id));
  // The title is left empty, so such a field can be matched by its id but not by a title.
  return field(std::move(id), "", SectionFieldValue::File{std::move(attributes)});
}

}  // namespace tev_sdk_secret_reference::testing

#endif  // TEV_SDK_TEV_SDK_SECRET_REFERENCE_TESTING_ITEMS_H_

// The fields of an item as hosts see them, with the data derived for some
// kinds of field (the current one-time code, SSH key attributes, address parts).
#ifndef TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_FIELD_H_
#define TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_FIELD_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "foundation/tev-base/result.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"
#include "model/tev-model-item/item_details.h"
#include "sdk/tev-sdk-core/error.h"
#include "sdk/tev-sdk-core/model/ssh_key.h"

namespace tev_sdk_core::model::item_field {

enum class ItemFieldType : std::uint8_t {
  Text,
  Concealed,
  CreditCardType,
  CreditCardNumber,
  Phone,
  Url,
  Totp,
  Email,
  Reference,
  SshKey,
  Menu,
  MonthYear,
  Address,
  Date,
  Unsupported,  // every other kind; also what an unknown spelling reads as
};

std::string_view spelling(ItemFieldType type);

// The exact spelling or {"Spelling": null}; any other text reads as
// `Unsupported`, which is written back as "Unsupported".
tev::Result<ItemFieldType, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ItemFieldType>);
void write_json(tev_json::Writer& w, ItemFieldType type);

// The one-time code of a one-time-password field, or why there is none.
struct OtpFieldDetails {
  std::optional<std::string> code;           // "code"
  std::optional<std::string> error_message;  // "errorMessage"

  // The codes themselves are not compared (a code computed afresh still
  // matches): equal when both or neither carry a code and the messages match.
  friend bool operator==(const OtpFieldDetails& a, const OtpFieldDetails& b) {
    return a.code.has_value() == b.code.has_value() && a.error_message == b.error_message;
  }
};

struct AddressFieldDetails {
  std::string street;
  std::string city;
  std::string country;
  std::string zip;
  std::string state;

  friend bool operator==(const AddressFieldDetails&, const AddressFieldDetails&) = default;
};

// {"type": "Otp"|"SshKey"|"Address", "content": ...}. The SSH key and
// address variants may carry nothing (content null or absent).
struct ItemFieldDetails {
  enum class Kind : std::uint8_t { Otp, SshKey, Address };
  using Content = std::variant<OtpFieldDetails, std::optional<ssh_key::SshKeyAttributes>,
                               std::optional<AddressFieldDetails>>;
  Content content;

  static ItemFieldDetails otp(OtpFieldDetails details) { return {Content(std::in_place_index<0>, std::move(details))}; }
  static ItemFieldDetails ssh_key(std::optional<ssh_key::SshKeyAttributes> attributes) {
    return {Content(std::in_place_index<1>, std::move(attributes))};
  }
  static ItemFieldDetails address(std::optional<AddressFieldDetails> parts) {
    return {Content(std::in_place_index<2>, std::move(parts))};
  }

  Kind kind() const { return static_cast<Kind>(content.index()); }
  const OtpFieldDetails* otp_details() const { return std::get_if<0>(&content); }
  const std::optional<ssh_key::SshKeyAttributes>* ssh_key_attributes() const { return std::get_if<1>(&content); }
  const std::optional<AddressFieldDetails>* address_details() const { return std::get_if<2>(&content); }

  // Same variant and equal payloads (Otp compared as OtpFieldDetails is).
  friend bool operator==(const ItemFieldDetails&, const ItemFieldDetails&) = default;
};

struct ItemField {
  std::string id;                          // "id"
  std::string title;                       // "title"
  std::optional<std::string> section_id;   // "sectionId"
  ItemFieldType field_type = ItemFieldType::Text;  // "fieldType"
  std::string value;                       // "value"
  std::optional<ItemFieldDetails> details;  // "details"

  // Conversions to and from the item model (item_field_conversion.cc).

  // A fresh section field: the value parsed by the field type (dates,
  // month-years and addresses by their parsers, failing with
  // InvalidConfiguration; SSH keys described, failing with
  // ParsingPrivateKey, and guarded); card numbers and one-time passwords
  // get their id prefixes "ccnum" and "TOTP".
  tev::Result<tev_model_item::SectionField, Error> to_internal_section_field() const;
  // The host field of a section field in `section_id`, with its value text
  // and derived details (current one-time code, SSH key attributes, address
  // parts). Kinds hosts cannot see, and dates or month-years holding an
  // unreadable stored value, become Unsupported fields without a section;
  // File values give none (they are the item's files).
  static std::optional<ItemField> from_internal_section_field(const tev_model_item::SectionField& field,
                                                              std::optional<std::string> section_id);
  // The built-in username or password of a login field, by its designation;
  // any other login field is Unsupported.
  static ItemField from_login_field(const tev_model_item::LoginField& field);
  // The built-in "password" field (Concealed).
  static ItemField from_password_string(std::string password);
  tev_model_item::LoginField to_password_login_field() const;
  tev_model_item::LoginField to_username_login_field() const;
  // A placeholder for content hosts cannot see: no section, empty value.
  static ItemField new_unsupported(std::string id, std::string title);

  friend bool operator==(const ItemField&, const ItemField&) = default;
};

// Whether a date or month-year field holds a stored value a host field
// cannot show: a stored "v" the item model could not read (anything but an
// absent, null or empty "v"), or a day outside the years a host date has.
// Such a field shows as Unsupported; an item holding one may not be
// replaced from a host record, which would drop the stored value.
bool has_unreadable_stored_value(const tev_model_item::SectionField& field);

tev::Result<OtpFieldDetails, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<OtpFieldDetails>);
tev::Result<AddressFieldDetails, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                            tev_json::Tag<AddressFieldDetails>);
tev::Result<ItemFieldDetails, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                         tev_json::Tag<ItemFieldDetails>);
tev::Result<ItemField, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ItemField>);

void write_json(tev_json::Writer& w, const OtpFieldDetails& details);
void write_json(tev_json::Writer& w, const AddressFieldDetails& details);
void write_json(tev_json::Writer& w, const ItemFieldDetails& details);
void write_json(tev_json::Writer& w, const ItemField& field);

}  // namespace tev_sdk_core::model::item_field

#endif  // TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_FIELD_H_

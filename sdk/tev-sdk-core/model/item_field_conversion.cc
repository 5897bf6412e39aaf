// ItemField to the item model, and the built-in login fields.
#include <string_view>

#include "sdk/tev-sdk-core/model/field_value_parsers.h"
#include "sdk/tev-sdk-core/model/item_field.h"

namespace tev_sdk_core::model::item_field {

namespace {

using tev_model_item::SectionFieldValue;

// "" -> prefix; an id already beginning with the prefix stays; else prefix_id.
std::string prefixed_id(std::string_view prefix, const std::string& id) {
  if (id.empty()) return std::string(prefix);
  if (id.starts_with(prefix)) return id;
  std::string out(prefix);
  out += '_';
  out += id;
  return out;
}

tev_model_item::LoginField built_in_login_field(std::string_view name, std::string_view type, std::string value) {
  tev_model_item::LoginField field;
  field.id = std::string(name);
  field.name = std::string(name);
  field.type = std::string(type);
  field.value = std::move(value);
  field.designation = std::string(name);
  return field;
}

ItemField plain_field(std::string id, std::string title, ItemFieldType type, std::string value) {
  return ItemField{std::move(id), std::move(title), std::nullopt, type, std::move(value), std::nullopt};
}

}  // namespace

tev::Result<tev_model_item::SectionField, Error> ItemField::to_internal_section_field() const {
  using T = ItemFieldType;
  auto parsed = [](tev::Result<SectionFieldValue, tev_sdk_errors::ValidationErrors> r)
      -> tev::Result<SectionFieldValue, Error> {
    if (!r.has_value()) return tev::Err(Error::invalid_configuration(r.error()));
    return std::move(r).value();
  };
  SectionFieldValue internal;
  switch (field_type) {
    case T::Text: internal = SectionFieldValue::Text{value}; break;
    case T::Concealed: internal = SectionFieldValue::Concealed{value}; break;
    case T::CreditCardType: internal = SectionFieldValue::CreditCardType{value}; break;
    case T::CreditCardNumber: internal = SectionFieldValue::CreditCardNumber{value}; break;
    case T::Phone: internal = SectionFieldValue::Phone{value}; break;
    case T::Url: internal = SectionFieldValue::Url{value}; break;
    case T::Totp: internal = SectionFieldValue::Totp{value}; break;
    case T::Email: internal = SectionFieldValue::Email{value, std::nullopt}; break;
    case T::Reference: internal = SectionFieldValue::Reference{tev_uuid::Uuid<tev_uuid::Item>(value)}; break;
    case T::Menu: internal = SectionFieldValue::Menu{value}; break;
    case T::SshKey: {
      TEV_ASSIGN_OR_RETURN(tev_model_item_types::SshKeyMetadata metadata, ssh_key::derive_ssh_key_attributes(value));
      std::string private_key = metadata.private_key;
      internal = SectionFieldValue::SshKey{std::move(private_key), std::move(metadata)};
      break;
    }
    case T::MonthYear: {
      TEV_ASSIGN_OR_RETURN(internal, parsed(month_year_to_internal(value)));
      break;
    }
    case T::Address: {
      TEV_ASSIGN_OR_RETURN(internal, parsed(address_to_internal(value, details)));
      break;
    }
    case T::Date: {
      TEV_ASSIGN_OR_RETURN(internal, parsed(date_to_internal(value)));
      break;
    }
    case T::Unsupported: internal = SectionFieldValue::Unrecognized{}; break;
  }
  std::string internal_id = field_type == T::CreditCardNumber ? prefixed_id("ccnum", id)
                            : field_type == T::Totp           ? prefixed_id("TOTP", id)
                                                              : id;
  tev_model_item::SectionField field = tev_model_item::SectionField::create(std::move(internal_id), title, internal);
  field.guarded = field_type == T::SshKey;
  return field;
}

ItemField ItemField::from_password_string(std::string password) {
  return plain_field("password", "password", ItemFieldType::Concealed, std::move(password));
}

ItemField ItemField::from_login_field(const tev_model_item::LoginField& field) {
  if (field.designation == "username") return plain_field("username", "username", ItemFieldType::Text, field.value);
  if (field.designation == "password") return from_password_string(field.value);
  return new_unsupported(field.id, field.name);
}

tev_model_item::LoginField ItemField::to_password_login_field() const {
  return built_in_login_field("password", "P", value);
}

tev_model_item::LoginField ItemField::to_username_login_field() const {
  return built_in_login_field("username", "T", value);
}

ItemField ItemField::new_unsupported(std::string id, std::string title) {
  return plain_field(std::move(id), std::move(title), ItemFieldType::Unsupported, std::string());
}

}  // namespace tev_sdk_core::model::item_field

#include "model/tev-model-item/item_details.h"

#include <utility>

namespace tev_model_item {

SectionField SectionField::create(std::string id, std::string title, const SectionFieldValue& value) {
  SectionField field;
  field.id = std::move(id);
  field.title = std::move(title);
  field.value = value;
  return field;
}

Section Section::create(std::string name, std::string title) {
  Section section;
  section.name = std::move(name);
  section.title = std::move(title);
  return section;
}

std::int64_t Passkey::created_at() const {
  return std::visit([](const auto& v) { return v.created_at; }, value_);
}

std::optional<std::string_view> ItemDetails::get_designated_password() const {
  for (const LoginField& field : login_fields) {
    if (field.designation == "password" && !field.value.empty()) return std::string_view(field.value);
  }
  if (password.has_value() && !password->empty()) return std::string_view(*password);
  return std::nullopt;
}

}  // namespace tev_model_item

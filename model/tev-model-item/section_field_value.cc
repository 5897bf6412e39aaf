/*
 * Turns whichever alternative a field value holds into plain text, and moves the attributes out of
 * a file value.
 */
#include "model/tev-model-item/section_field_value.h"

#include <type_traits>

namespace tev_model_item {

std::string SectionFieldValue::to_string() const {
  return std::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, Date>) {
          return v.date.has_value() ? std::to_string(v.date->value) : std::string();
        } else if constexpr (std::is_same_v<V, MonthYear>) {
          // Inside this class MonthYear names the nested wrapper; its value is the packed month,
          // which formats itself.
          return v.month_year.has_value() ? v.month_year->value.to_string() : std::string();
        } else if constexpr (std::is_same_v<V, Email>) {
          return v.address;
        } else if constexpr (std::is_same_v<V, Reference>) {
          return v.item_id.to_string();
        } else if constexpr (std::is_same_v<V, FormattedText>) {
          return v.formatted.content;
        } else if constexpr (std::is_same_v<V, File>) {
          return v.attributes.has_value() ? v.attributes->file_name : std::string();
        } else if constexpr (std::is_same_v<V, SshKey>) {
          return v.private_key;
        } else if constexpr (requires { v.text; }) {
          // Alternatives with a text member, such as Menu or Totp, are matched by shape, so
          // another like them needs no branch.
          return v.text;
        } else {
          // An alternative added without a text member or its own branch compiles and yields an
          // empty string here.
          return std::string();  // Address, SsoLogin, ManagedApplication, Unrecognized
        }
      },
      value_);
}

std::optional<DocumentAttributes> SectionFieldValue::into_file() && {
  // Moving from an optional leaves it engaged, so the File still reports attributes afterwards, in
  // a moved-from state.
  if (File* file = std::get_if<File>(&value_)) return std::move(file->attributes);
  return std::nullopt;
}

}  // namespace tev_model_item

// Validation and repair of the items hosts hand in.
#include <algorithm>
#include <utility>

#include "sdk/tev-sdk-core/model/item.h"
#include "sdk/tev-sdk-core/validation/item_validator.h"

namespace tev_sdk_core::model::item {

// Compilation stops here if one of these types no longer meets what the error library asks of a
// validated type, for example after a change to validate().
static_assert(tev_sdk_errors::Validation<Item>);
static_assert(tev_sdk_errors::Validation<ItemCreateParams>);
static_assert(tev_sdk_errors::Validation<validation::item::ItemValidator>);

namespace {

using validation::item::FileOverview;
using validation::item::ItemValidator;

// Built-in fields may stand outside a section. The answer depends on the category as well as the
// id: "username" is built in for a Login but custom in a Password item. The comparison is exact,
// so "Username" is custom.
bool is_built_in(const ItemField& field, ItemCategory category) {
  if (field.id == "password") return category == ItemCategory::Login || category == ItemCategory::Password;
  if (field.id == "username") return category == ItemCategory::Login;
  return false;
}

// An absent list and an empty one look the same to the validator. The span only views the vector,
// so the optional must outlive it and stay unchanged meanwhile.
template <class T>
std::span<const T> span_of(const std::optional<std::vector<T>>& list) {
  return list.has_value() ? std::span<const T>(*list) : std::span<const T>();
}

// ensure_custom_fields_in_section on lists the caller owns.
void put_custom_fields_in_section(std::vector<ItemField>& fields, std::vector<ItemSection>& sections,
                                  ItemCategory category) {
  bool any = false;
  for (ItemField& field : fields) {
    if (field.section_id.has_value() || is_built_in(field, category)) continue;
    // Emplacing without arguments gives the field an empty section id, which refers to the section
    // with the empty id ensured below.
    field.section_id.emplace();
    any = true;
  }
  // One section with an empty id serves all moved fields, and an existing one is reused. A second
  // run changes nothing, because the fields then have a section id and any stays false.
  if (any && std::none_of(sections.begin(), sections.end(), [](const ItemSection& s) { return s.id.empty(); })) {
    sections.push_back(ItemSection{});
  }
}

}  // namespace

FieldsInSections ensure_custom_fields_in_section(const std::vector<ItemField>& fields,
                                                 const std::vector<ItemSection>& sections, ItemCategory category) {
  // Works on copies, so the caller's lists keep their contents.
  FieldsInSections out{fields, sections};
  put_custom_fields_in_section(out.fields, out.sections, category);
  return out;
}

tev::Result<void, tev_sdk_errors::ValidationErrors> Item::validate() const {
  // The overviews are gathered in a local list that lives until validate() has returned, since the
  // validator is handed the list as a whole.
  std::vector<FileOverview> file_overviews;
  file_overviews.reserve(files.size());
  for (const ItemFile& file : files) {
    file_overviews.push_back(FileOverview{file.section_id, file.field_id, file.attributes.name});
  }
  ItemValidator validator;
  validator.category = category;
  validator.fields = fields;
  validator.sections = sections;
  validator.files = file_overviews;
  validator.vault_id = vault_id.as_str();
  validator.tags = tags;
  validator.websites = websites;
  if (document.has_value()) validator.document_name = document->name;
  return validator.validate();
}

Item Item::repaired() && {
  // Edits this object in place and then moves it out, so the item it was called on should not be
  // read afterwards.
  put_custom_fields_in_section(fields, sections, category);
  return std::move(*this);
}

tev::Result<void, tev_sdk_errors::ValidationErrors> Item::validate_item_changes(const Item& stored) const {
  // Compares the category alone; differences in other members pass this check.
  if (category == stored.category) return {};
  return tev::Err(tev_sdk_errors::ValidationErrors::new_with_message("can't update the item's category"));
}

tev::Result<void, tev_sdk_errors::ValidationErrors> ItemCreateParams::validate() const {
  std::vector<FileOverview> file_overviews;
  if (files.has_value()) {
    file_overviews.reserve(files->size());
    for (const FileCreateParams& file : *files) {
      file_overviews.push_back(FileOverview{file.section_id, file.field_id, file.name});
    }
  }
  ItemValidator validator;
  validator.category = category;
  validator.fields = span_of(fields);
  validator.sections = span_of(sections);
  validator.files = file_overviews;
  validator.vault_id = vault_id.as_str();
  validator.tags = span_of(tags);
  validator.websites = span_of(websites);
  if (document.has_value()) validator.document_name = document->name;
  return validator.validate();
}

ItemCreateParams ItemCreateParams::repaired() && {
  // Both lists must exist before they are dereferenced below. As a result, absent lists come back
  // present and empty, even when no field needed moving.
  if (!fields.has_value()) fields.emplace();
  if (!sections.has_value()) sections.emplace();
  put_custom_fields_in_section(*fields, *sections, category);
  return std::move(*this);
}

}  // namespace tev_sdk_core::model::item

// A host record into a new item of the item model.
#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/tev-passwords/password_strength.h"
#include "sdk/tev-sdk-core/model/item_conversion.h"

namespace tev_sdk_core::model::item {

namespace {

// The switch has no default label, so compilers that check enum coverage can flag a behaviour
// added later without a case here.
tev_model_item::UrlMode url_mode(item_website::AutofillBehavior behavior) {
  switch (behavior) {
    case item_website::AutofillBehavior::AnywhereOnWebsite: return tev_model_item::UrlMode::Default;
    case item_website::AutofillBehavior::ExactDomain: return tev_model_item::UrlMode::Host;
    case item_website::AutofillBehavior::Never: return tev_model_item::UrlMode::Never;
  }
  // Reached only when the value matches none of the cases above; it is then treated like
  // AnywhereOnWebsite.
  return tev_model_item::UrlMode::Default;
}

// The strength of a password taken into the item: the estimator's score cut
// to a whole number in 0..255 (none when it fails), no entropy bits, and not
// generated.
void write_password_strength(tev_model_item::ItemOverview& overview, std::string_view password) {
  const auto score = tev_strength_estimate::strength_for_password(password);
  // Cleared first, so a failed estimate leaves no score, not one set earlier.
  overview.ps.reset();
  if (score.has_value()) {
    // Converting a float that does not fit the integer type is undefined, so the score is bounded
    // before the cast: 300 becomes 255 and 87.9 is cut to 87. NaN passes through std::clamp
    // unchanged, hence the separate test that turns it into 0.
    const float clamped = std::clamp(score.value(), 0.0f, 255.0f);
    overview.ps = static_cast<std::uint8_t>(std::isnan(clamped) ? 0.0f : clamped);
  }
  overview.pbe = 0.0f;
  overview.pgrng = false;
}

// Collects the fields, then the files, that name this section, each group in the item's own order.
// The first field or file that cannot be converted ends the work with its error, and the partly
// built section is dropped.
tev::Result<tev_model_item::Section, Error> section_into_internal(
    const ItemSection& section, const Item& item, const std::vector<tev_model_item::DocumentAttributes>& uploaded) {
  tev_model_item::Section out = tev_model_item::Section::create(section.id, section.title);
  for (const ItemField& field : item.fields) {
    // An empty optional equals no string, so a field without a section is skipped for every
    // section, even one whose id is "".
    if (field.section_id != section.id) continue;
    TEV_ASSIGN_OR_RETURN(tev_model_item::SectionField converted, field.to_internal_section_field());
    out.fields.push_back(std::move(converted));
  }
  for (const ItemFile& file : item.files) {
    if (file.section_id != section.id) continue;
    TEV_ASSIGN_OR_RETURN(tev_model_item::DocumentAttributes attributes,
                         find_document_attributes(file.attributes, uploaded));
    out.fields.push_back(tev_model_item::SectionField::create(
        file.field_id, "", tev_model_item::SectionFieldValue::File{std::move(attributes)}));
  }
  return out;
}

}  // namespace

tev::Result<tev_model_item::Item, Error> into_internal(Item item,
                                                       std::vector<tev_model_item::DocumentAttributes> uploaded) {
  // Repair comes before validation, so the check sees the repaired item. A sectionless field that
  // is not a built-in one must have gained a section by here, because the last loop below would
  // leave it out.
  item = std::move(item).repaired();
  if (auto valid = item.validate(); !valid.has_value()) return tev::Err(Error::invalid_configuration(valid.error()));

  tev_model_item::Item out;
  out.metadata.id = item.id;
  out.metadata.category = item_category::to_server_category(item.category);
  out.metadata.version = item.version;
  out.metadata.created_at = 0;
  out.metadata.updated_at = 0;

  // Only values that are not read again are moved out. The sections, fields and files must stay
  // whole, since section_into_internal and the last loop still read them.
  out.overview.title = std::move(item.title);
  out.overview.tags = std::move(item.tags);
  for (Website& site : item.websites) {
    out.overview.urls.push_back(
        tev_model_item::ItemUrl{std::move(site.url), std::move(site.label), url_mode(site.autofill_behavior), {}});
  }

  if (!item.notes.empty()) out.details.notes = std::move(item.notes);
  if (item.document.has_value()) {
    TEV_ASSIGN_OR_RETURN(tev_model_item::DocumentAttributes document,
                         find_document_attributes(*item.document, uploaded));
    out.details.document = std::move(document);
  }
  for (const ItemSection& section : item.sections) {
    TEV_ASSIGN_OR_RETURN(tev_model_item::Section converted, section_into_internal(section, item, uploaded));
    out.details.sections.push_back(std::move(converted));
  }

  // Built-in fields live outside the sections. The category decides where "password" goes: Login
  // adds a login field, Password fills details.password, and both record the strength. Login
  // fields keep the order of item.fields.
  for (const ItemField& field : item.fields) {
    if (field.section_id.has_value()) continue;
    if (item.category == ItemCategory::Login && field.id == "username") {
      out.details.login_fields.push_back(field.to_username_login_field());
    } else if (item.category == ItemCategory::Login && field.id == "password") {
      out.details.login_fields.push_back(field.to_password_login_field());
      write_password_strength(out.overview, field.value);
    } else if (item.category == ItemCategory::Password && field.id == "password") {
      out.details.password = field.value;
      write_password_strength(out.overview, field.value);
    }
  }
  return out;
}

}  // namespace tev_sdk_core::model::item

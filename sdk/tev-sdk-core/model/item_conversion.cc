/*
 * Matches a host file record to the attributes of its upload, and detects stored content that a
 * host record cannot carry. Both are plain scans that change nothing: the first returns a copy of
 * the first full match or an Internal error, the second stops at the first unsupported value.
 * Section fields are checked before login fields.
 */
#include "sdk/tev-sdk-core/model/item_conversion.h"

#include <algorithm>

#include "sdk/tev-sdk-core/model/item_field.h"

namespace tev_sdk_core::model::item {

namespace {

using tev_model_item::SectionFieldValue;

bool is_unsupported_value(const SectionFieldValue& value) {
  if (value.get_if<SectionFieldValue::FormattedText>() != nullptr ||
      value.get_if<SectionFieldValue::SsoLogin>() != nullptr ||
      value.get_if<SectionFieldValue::ManagedApplication>() != nullptr ||
      value.get_if<SectionFieldValue::Unrecognized>() != nullptr) {
    return true;
  }
  // An e-mail counts by its content, not its kind: only one with a provider is unsupported.
  if (const auto* email = value.get_if<SectionFieldValue::Email>()) return email->provider.has_value();
  return false;
}

// An absent designation equals neither text and so gives false; the comparison is exact, so
// "Password" does too.
bool is_built_in_designation(const std::optional<std::string>& designation) {
  return designation == "username" || designation == "password";
}

}  // namespace

tev::Result<tev_model_item::DocumentAttributes, Error> find_document_attributes(
    const FileAttributes& file, const std::vector<tev_model_item::DocumentAttributes>& uploaded) {
  const auto match = std::find_if(uploaded.begin(), uploaded.end(), [&](const tev_model_item::DocumentAttributes& a) {
    // has_value() must come first, since the id is dereferenced right after it; attributes without
    // an id never match.
    return a.document_id.has_value() && a.document_id->as_str() == file.id.as_str() &&
           a.unencrypted_size == file.size && a.file_name == file.name;
  });
  if (match == uploaded.end()) return tev::Err(Error::internal("the document attributes was not created correctly"));
  return *match;
}

bool item_has_unsupported_fields(const tev_model_item::Item& item) {
  for (const tev_model_item::Section& section : item.details.sections) {
    for (const tev_model_item::SectionField& field : section.fields) {
      // The second check is needed because a date that could not be read looks like an empty date
      // when judged by its value alone.
      if (is_unsupported_value(field.value) || item_field::has_unreadable_stored_value(field)) return true;
    }
  }
  return std::any_of(item.details.login_fields.begin(), item.details.login_fields.end(),
                     [](const tev_model_item::LoginField& f) { return !is_built_in_designation(f.designation); });
}

}  // namespace tev_sdk_core::model::item

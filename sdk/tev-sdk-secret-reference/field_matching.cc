#include "sdk/tev-sdk-secret-reference/field_matching.h"

#include <string>
#include <utility>

#include "foundation/tev-locale-util/lower_case.h"
#include "sdk/tev-sdk-secret-reference/field_attribute.h"

namespace tev_sdk_secret_reference {

namespace {

using tev_model_item::Item;
using tev_model_item::Section;
using tev_model_item::SectionFieldValue;

bool matches(const SecretReferenceType& candidate, std::string_view lower_field) {
  // The id is lower-cased only when the label does not match.
  if (tev_locale_util::full_lower_case(candidate_label(candidate)) == lower_field) return true;
  return tev_locale_util::full_lower_case(candidate_id(candidate)) == lower_field;
}

void append_section_fields(std::vector<SecretReferenceType>& out, const Section& section, const VaultId& vault_id,
                           const ItemId& item_id) {
  for (const auto& field : section.fields) out.push_back(get_section_secret_source(field, vault_id, item_id));
}

// The first-pass candidates, or SshKeyMetadataNotFound at the first SSH-key
// field without its attributes.
tev::Result<std::vector<SecretReferenceType>, Error> first_pass_candidates(const Item& item, const VaultId& vault_id) {
  const auto& details = item.details;
  const ItemId& item_id = item.metadata.id;
  std::vector<SecretReferenceType> out;
  for (const auto& login : details.login_fields) out.push_back(fields::ItemField{fields::ItemField::Login{login}});
  for (const auto& section : details.sections) {
    for (const auto& field : section.fields) {
      const auto* key = field.value.get_if<SectionFieldValue::SshKey>();
      if (key == nullptr) continue;
      if (!key->metadata.has_value()) return tev::Err(Error::ssh_key_metadata_not_found());
      using Which = fields::SshKeyAttribute::Which;
      out.push_back(fields::ItemField{fields::SshKeyAttribute{Which::KeyType, key->metadata->key_type, {}}});
      out.push_back(
          fields::ItemField{fields::SshKeyAttribute{Which::Fingerprint, key->metadata->key_type, key->metadata->fingerprint}});
      out.push_back(
          fields::ItemField{fields::SshKeyAttribute{Which::PublicKey, key->metadata->key_type, key->metadata->public_key}});
    }
  }
  if (details.password.has_value()) out.push_back(fields::ItemField{fields::ItemField::Password{*details.password}});
  if (details.notes.has_value()) out.push_back(fields::ItemField{fields::ItemField::Notes{*details.notes}});
  if (details.document.has_value()) out.push_back(fields::FileAttributes{*details.document, std::nullopt, vault_id, item_id});
  for (const auto& section : details.sections) {
    if (section.title.empty()) append_section_fields(out, section, vault_id, item_id);
  }
  return out;
}

}  // namespace

tev_async::Task<Secret> get_matching_field(std::string lower_field, std::optional<SecretReferenceAttribute> attribute,
                                           std::vector<SecretReferenceType> candidates,
                                           tev_sdk_decrypted_item_api::DecryptedItemApi& items, ItemId item_id) {
  const SecretReferenceType* match = nullptr;
  for (const auto& candidate : candidates) {
    if (!matches(candidate, lower_field)) continue;
    if (match != nullptr) co_return tev::Err(Error::too_many_matching_fields());
    match = &candidate;
  }
  if (match == nullptr) co_return tev::Err(Error::field_not_found());
  if (const auto* file = std::get_if<fields::FileAttributes>(match)) co_return co_await file->fetch_file_content(items);
  const auto& field = std::get<fields::ItemField>(*match);
  if (attribute.has_value()) co_return compute_field_attribute(*attribute, field, item_id);
  auto value = field.get_value();
  if (!value.has_value()) co_return tev::Err(Error::new_internal_error("unable to read value from field"));
  co_return std::move(*value);
}

tev_async::Task<Secret> get_matching_item_field(std::string_view field, std::optional<std::string_view> section,
                                                const Item& item, const VaultId& vault_id,
                                                tev_sdk_decrypted_item_api::DecryptedItemApi& items,
                                                std::optional<SecretReferenceAttribute> attribute) {
  std::string lower_field = tev_locale_util::full_lower_case(field);
  const ItemId& item_id = item.metadata.id;
  if (section.has_value()) {
    const std::string lower_section = tev_locale_util::full_lower_case(*section);
    std::vector<SecretReferenceType> candidates;
    bool any = false;
    for (const auto& s : item.details.sections) {
      if (tev_locale_util::full_lower_case(s.name) != lower_section &&
          tev_locale_util::full_lower_case(s.title) != lower_section) {
        continue;
      }
      any = true;
      append_section_fields(candidates, s, vault_id, item_id);
    }
    if (!any) co_return tev::Err(Error::no_matching_sections());
    co_return co_await get_matching_field(std::move(lower_field), attribute, std::move(candidates), items, item_id);
  }
  auto first = first_pass_candidates(item, vault_id);
  if (!first.has_value()) co_return tev::Err(std::move(first).error());
  Secret result = co_await get_matching_field(lower_field, attribute, std::move(first).value(), items, item_id);
  if (result.has_value() || result.error().kind() != ErrorKind::FieldNotFound) co_return result;
  std::vector<SecretReferenceType> titled;
  for (const auto& s : item.details.sections) {
    if (!s.title.empty()) append_section_fields(titled, s, vault_id, item_id);
  }
  co_return co_await get_matching_field(std::move(lower_field), attribute, std::move(titled), items, item_id);
}

}  // namespace tev_sdk_secret_reference

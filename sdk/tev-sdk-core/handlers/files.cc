/*
 * Adds, reads, removes and replaces files of stored items through the client's item service. The
 * three changing operations first get an UnchangedItem from item_checks, which carries the vault
 * id and the stored item, then edit a copy and pass both to save. Those that bring new content
 * call upload between the checks and save. Reading takes a shorter path: it fetches the item by
 * its ids, finds the wanted attributes in it and downloads with those.
 */
#include "sdk/tev-sdk-core/handlers/files.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "model/tev-model-item/document_attributes.h"
#include "model/tev-model-item/item.h"
#include "sdk/tev-sdk-core/handlers/item_checks.h"
#include "sdk/tev-sdk-core/item_api_error.h"
#include "sdk/tev-sdk-core/model/item_conversion.h"
#include "sdk/tev-sdk-core/model/item_file_uploader.h"

namespace tev_sdk_core::handlers::files {

namespace {

using model::item::Item;
using tev_model_item::SectionFieldValue;
using ItemResult = tev::Result<Item, Error>;

// Wraps one message as an InvalidConfiguration error, the kind used below for input that does not
// fit the stored item.
Error invalid(const char* message) {
  return Error::invalid_configuration(tev_sdk_errors::ValidationErrors::new_with_message(message));
}

// An internal error, kept apart from invalid because no argument of the call can bring it about.
Error no_item_service() { return Error::internal("the client has no item service"); }

// Compares the section's name, which is what callers pass as the section id, and gives the first
// match or null. The pointer goes into the item's own vector, so it must not be used after
// sections are added or the item is moved.
tev_model_item::Section* find_section(tev_model_item::Item& item, const std::string& name) {
  auto& sections = item.details.sections;
  const auto found = std::find_if(sections.begin(), sections.end(),
                                  [&](const tev_model_item::Section& s) { return s.name == name; });
  return found == sections.end() ? nullptr : &*found;
}

// Looks through all sections, because a field id may be used only once in the whole item. With a
// field "host" in section "other", attaching "host" to a new section "fresh" is refused too.
bool has_field_id(const tev_model_item::Item& item, const std::string& field_id) {
  for (const auto& section : item.details.sections)
    for (const auto& field : section.fields)
      if (field.id == field_id) return true;
  return false;
}

// A file value without attributes does not count, so delete_file treats such a field as if it were
// no file field.
bool is_file_with_attributes(const tev_model_item::SectionField& field) {
  const auto* file = field.value.get_if<SectionFieldValue::File>();
  return file != nullptr && file->attributes.has_value();
}

// Uploads for the item's vault through the same path as item creation (the
// content wiped once handed over).
tev_async::Task<tev::Result<tev_model_item::DocumentAttributes, Error>> upload(
    tev_sdk_decrypted_item_api::DecryptedItemApi& items, tev_uuid::Uuid<tev_uuid::Vault> vault, std::string name,
    std::vector<std::uint8_t> content) {
  // The uploader is a local of the coroutine, so it stays alive while the upload is suspended.
  model::item::ItemServiceFileUploader uploader(items, std::move(vault));
  auto uploaded = co_await uploader.upload_file(std::move(name), std::move(content));
  if (!uploaded.has_value()) co_return tev::Err(error_from_item_api(uploaded.error()));
  co_return std::move(uploaded).value();
}

// Saves the edited copy over the stored item and gives the host record of
// what was saved.
tev_async::Task<ItemResult> save(tev_sdk_decrypted_item_api::DecryptedItemApi& items,
                                 item_checks::UnchangedItem unchanged, tev_model_item::Item edited) {
  // The service gets both the edited item and the stored one it was made from. Only stored is
  // moved out of unchanged, which is why vault_id can still be read below.
  auto saved = co_await items.update(unchanged.vault_id, std::move(edited), std::move(unchanged.stored));
  if (!saved.has_value()) co_return tev::Err(error_from_item_api(saved.error()));
  // Converted from what the service returned, not from the edited copy, so the host sees values
  // set by the save, such as a version going from 2 to 3.
  co_return model::item::from_internal(saved.value(), unchanged.vault_id);
}

}  // namespace

tev_async::Task<ItemResult> attach(const Client& client, Item item, model::item::FileCreateParams file) {
  auto unchanged = co_await item_checks::unchanged_item_to_internal(client, std::move(item));
  if (!unchanged.has_value()) co_return tev::Err(std::move(unchanged).error());
  auto* items = client.item_service();
  if (items == nullptr) co_return tev::Err(no_item_service());

  // A copy and not a move: save still needs the stored item next to the edited one.
  tev_model_item::Item edited = unchanged->stored;
  // Works on the local copy only, so a refusal on the next line leaves the stored item as it was.
  edited.add_section(file.section_id, std::string());
  if (has_field_id(edited, file.field_id)) co_return tev::Err(invalid(kFieldIdTakenMessage));

  // Only the name and the content are moved out of file here; its section and field ids are still
  // needed below.
  auto attributes = co_await upload(*items, unchanged->vault_id, std::move(file.name), std::move(file.content));
  if (!attributes.has_value()) co_return tev::Err(std::move(attributes).error());
  // The result is used without a null test, relying on add_section above to have put a section of
  // that name in the copy.
  find_section(edited, file.section_id)
      ->fields.push_back(tev_model_item::SectionField::create(std::move(file.field_id), std::string(),
                                                              SectionFieldValue::File{std::move(attributes).value()}));
  co_return co_await save(*items, std::move(unchanged).value(), std::move(edited));
}

tev_async::Task<tev::Result<tev::SecretBytes, Error>> read(const Client& client, std::string vault_id,
                                                          std::string item_id, model::item::FileAttributes attributes) {
  // When both ids are malformed, the error reported is the item's, since it is parsed first.
  // Neither case reaches the service.
  auto parsed_item = model::item::parse_uuid<tev_uuid::Item>(item_id);
  if (!parsed_item.has_value()) co_return tev::Err(Error::invalid_configuration(parsed_item.error()));
  auto parsed_vault = model::item::parse_uuid<tev_uuid::Vault>(vault_id);
  if (!parsed_vault.has_value()) co_return tev::Err(Error::invalid_configuration(parsed_vault.error()));
  auto* items = client.item_service();
  if (items == nullptr) co_return tev::Err(no_item_service());

  auto stored = co_await items->get_by_uuid(parsed_vault.value(), parsed_item.value(), /*include_archived=*/false);
  if (!stored.has_value()) co_return tev::Err(error_from_item_api(stored.error()));
  std::optional<tev_model_item::DocumentAttributes> wanted;
  // The host's attributes serve only to name a document id. Candidates without an id are skipped,
  // and the first match ends the search.
  for (auto& candidate : item_checks::all_document_attributes(stored.value())) {
    if (candidate.document_id.has_value() && *candidate.document_id == attributes.id) {
      wanted = std::move(candidate);
      break;
    }
  }
  if (!wanted.has_value()) co_return tev::Err(invalid(kDocumentNotFoundMessage));

  // Downloads with the attributes found in the stored item, so a wrong name or size in the host's
  // record has no effect.
  auto content = co_await items->get_file_content(*wanted, parsed_vault.value(), parsed_item.value());
  if (!content.has_value()) co_return tev::Err(error_from_item_api(content.error()));
  co_return std::move(content).value();
}

tev_async::Task<ItemResult> delete_file(const Client& client, Item item, std::string section_id,
                                        std::string field_id) {
  auto unchanged = co_await item_checks::unchanged_item_to_internal(client, std::move(item));
  if (!unchanged.has_value()) co_return tev::Err(std::move(unchanged).error());
  auto* items = client.item_service();
  if (items == nullptr) co_return tev::Err(no_item_service());

  tev_model_item::Item edited = unchanged->stored;
  tev_model_item::Section* section = find_section(edited, section_id);
  if (section == nullptr) co_return tev::Err(invalid(kNoSectionMessage));
  // The id and the kind are tested together, so a text field with the same id does not stop the
  // search: a file field further on can still match.
  const auto field = std::find_if(section->fields.begin(), section->fields.end(), [&](const auto& f) {
    return f.id == field_id && is_file_with_attributes(f);
  });
  if (field == section->fields.end()) co_return tev::Err(invalid(kNoFileFieldMessage));
  // Erases from the copy that section points into. The copy is moved into save only afterwards,
  // when section and field are no longer used.
  section->fields.erase(field);
  co_return co_await save(*items, std::move(unchanged).value(), std::move(edited));
}

tev_async::Task<ItemResult> replace_document(const Client& client, Item item,
                                             model::item::DocumentCreateParams document) {
  // Has to come before the next call, which moves the item away.
  if (item.category != model::item::ItemCategory::Document) co_return tev::Err(invalid(kNotDocumentMessage));
  // A Document item that lost its document can be given one here, although
  // the validator refuses it everywhere else.
  auto unchanged = co_await item_checks::unchanged_item_to_internal(client, std::move(item),
                                                                    item_checks::MissingDocument::Allowed);
  if (!unchanged.has_value()) co_return tev::Err(std::move(unchanged).error());
  auto* items = client.item_service();
  if (items == nullptr) co_return tev::Err(no_item_service());

  // No check of the stored item follows the upload, so from here on only the upload or the save
  // can fail.
  auto attributes = co_await upload(*items, unchanged->vault_id, std::move(document.name), std::move(document.content));
  if (!attributes.has_value()) co_return tev::Err(std::move(attributes).error());
  tev_model_item::Item edited = unchanged->stored;
  // Overwrites the document the item had, or fills the gap when it had none; the other details
  // stay as stored.
  edited.details.document = std::move(attributes).value();
  co_return co_await save(*items, std::move(unchanged).value(), std::move(edited));
}

}  // namespace tev_sdk_core::handlers::files

/*
 * Compares what a caller submits with what the server holds, so that an operation can refuse a
 * record that is stale or was edited by hand. The main path validates the record, fetches the
 * stored item, converts it to the public record type and compares the two in that form. On success
 * it hands back the internal item, not the record, so later edits start from the stored data. The
 * other checks work on values already in memory and send nothing.
 */
#include "sdk/tev-sdk-core/handlers/item_checks.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "sdk/tev-sdk-core/item_api_error.h"
#include "sdk/tev-sdk-core/model/item_conversion.h"

namespace tev_sdk_core::handlers::item_checks {

namespace {

using model::item::Item;
using model::item::ItemFile;

Error invalid(std::string message) {
  return Error::invalid_configuration(tev_sdk_errors::ValidationErrors::new_with_message(std::move(message)));
}

// Field by field, so that a record type that grows a field is not silently
// compared by it here.
bool same_record(const Item& a, const Item& b) {
  // The files are compared in list order, so the same two files swapped count as a change here,
  // though validate_files_unchanged accepts them.
  return a.id == b.id && a.title == b.title && a.category == b.category && a.vault_id == b.vault_id &&
         a.fields == b.fields && a.sections == b.sections && a.notes == b.notes && a.tags == b.tags &&
         a.websites == b.websites && a.version == b.version && a.files == b.files && a.document == b.document &&
         a.created_at == b.created_at && a.updated_at == b.updated_at;
}

// Works on a copy, so the caller's list keeps its order. Entries that share an id stay in their
// given order.
std::vector<ItemFile> sorted_by_file_id(const std::vector<ItemFile>& files) {
  std::vector<ItemFile> sorted = files;
  std::stable_sort(sorted.begin(), sorted.end(), [](const ItemFile& a, const ItemFile& b) {
    return a.attributes.id.as_str() < b.attributes.id.as_str();
  });
  return sorted;
}

// The item validator's checks; a Document item without a document passes
// when that is allowed, as if it had one with a name.
tev::Result<void, tev_sdk_errors::ValidationErrors> validate(const Item& record, MissingDocument missing_document) {
  if (missing_document == MissingDocument::Refused || record.category != model::item::ItemCategory::Document ||
      record.document.has_value()) {
    return record.validate();
  }
  // The placeholder document goes into a copy. The caller's record still has none when it is later
  // compared with the stored item.
  Item with_document = record;
  with_document.document = model::item::FileAttributes{.name = "document"};
  return with_document.validate();
}

}  // namespace

tev_async::Task<tev::Result<UnchangedItem, Error>> unchanged_item_to_internal(const Client& client, Item record,
                                                                              MissingDocument missing_document) {
  if (auto valid = validate(record, missing_document); !valid.has_value()) {
    co_return tev::Err(Error::invalid_configuration(valid.error()));
  }
  auto item_id = model::item::parse_uuid<tev_uuid::Item>(record.id.as_str());
  if (!item_id.has_value()) co_return tev::Err(Error::invalid_configuration(item_id.error()));
  auto vault_id = model::item::parse_uuid<tev_uuid::Vault>(record.vault_id.as_str());
  if (!vault_id.has_value()) co_return tev::Err(Error::invalid_configuration(vault_id.error()));

  auto* items = client.item_service();
  if (items == nullptr) co_return tev::Err(Error::internal("the client has no item service"));
  auto stored = co_await items->get_by_uuid(vault_id.value(), item_id.value(), /*include_archived=*/false);
  if (!stored.has_value()) co_return tev::Err(error_from_item_api(stored.error()));

  auto converted = model::item::from_internal(stored.value(), vault_id.value());
  if (!converted.has_value()) co_return tev::Err(std::move(converted).error());
  if (!same_record(record, converted.value())) co_return tev::Err(invalid(kItemChangedMessage));
  // The stored item is moved out only now, after the conversion and comparison that read it.
  co_return UnchangedItem{std::move(stored).value(), std::move(vault_id).value()};
}

tev::Result<void, Error> has_duplicate_id(std::span<const tev_uuid::Uuid<tev_uuid::Item>> ids) {
  std::unordered_set<std::string_view> seen;
  seen.reserve(ids.size());
  for (const auto& id : ids) {
    // insert reports false when the text is already in the set, so for the ids a, b, b, a the
    // error names b. The set holds views into the caller's ids, not copies.
    if (!seen.insert(id.as_str()).second) {
      return tev::Err(invalid("a duplicate item ID was provided: " + id.to_string()));
    }
  }
  return {};
}

std::vector<tev_model_item::DocumentAttributes> all_document_attributes(const tev_model_item::Item& item) {
  std::vector<tev_model_item::DocumentAttributes> all;
  if (item.details.document.has_value()) all.push_back(*item.details.document);
  for (const auto& section : item.details.sections) {
    for (const auto& field : section.fields) {
      // Null when the field holds some other kind of value; a file field without attributes is
      // skipped as well.
      const auto* file = field.value.get_if<tev_model_item::SectionFieldValue::File>();
      if (file != nullptr && file->attributes.has_value()) all.push_back(*file->attributes);
    }
  }
  return all;
}

tev::Result<void, tev_sdk_errors::ValidationErrors> validate_files_unchanged(const Item& submitted,
                                                                             const Item& stored) {
  // Submitted files b, a against stored a, b both sort to a, b and pass; a renamed file keeps its
  // place but differs as an element, and fails.
  if (sorted_by_file_id(submitted.files) == sorted_by_file_id(stored.files) && submitted.document == stored.document) {
    return {};
  }
  return tev::Err(tev_sdk_errors::ValidationErrors::new_with_message(kFilesChangedMessage));
}

}  // namespace tev_sdk_core::handlers::item_checks

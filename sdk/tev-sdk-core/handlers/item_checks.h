// Checks shared by the item and file operations: that a submitted item
// record is still exactly the stored item, that a list of ids holds no
// repeat, every file an item holds, and that an item edit leaves its files
// and document alone.
//
//   auto unchanged = co_await unchanged_item_to_internal(client, std::move(record));
//   if (!unchanged.has_value()) co_return tev::Err(std::move(unchanged).error());
//   tev_model_item::Item changed = unchanged->stored;  // edit the copy
#ifndef TEV_SDK_TEV_SDK_CORE_HANDLERS_ITEM_CHECKS_H_
#define TEV_SDK_TEV_SDK_CORE_HANDLERS_ITEM_CHECKS_H_

#include <span>
#include <vector>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-uuid/uuid.h"
#include "model/tev-model-item/document_attributes.h"
#include "model/tev-model-item/item.h"
#include "sdk/tev-sdk-core/client.h"
#include "sdk/tev-sdk-core/error.h"
#include "sdk/tev-sdk-core/model/item.h"
#include "sdk/tev-sdk-errors/validation_errors.h"

namespace tev_sdk_core::handlers::item_checks {

inline constexpr const char* kItemChangedMessage = "cannot update items through other functions than Items.Put";
inline constexpr const char* kFilesChangedMessage =
    "cannot modify files or documents through this function. Use the functions under items.files instead.";

// The stored item a submitted record stands for, as fetched, and its vault.
struct UnchangedItem {
  tev_model_item::Item stored;
  tev_uuid::Uuid<tev_uuid::Vault> vault_id;
};

// The stored item behind `record`, provided the record equals it in every
// one of its fourteen fields. In order: the record is validated (not
// repaired; InvalidConfiguration with every message), its id and then its
// vault id parsed (InvalidConfiguration "the provided ID is not in a valid
// format"), the active item fetched (item-service errors mapped: an archived
// or deleted item is ItemApi), converted back to a record (its error
// unchanged) and compared (InvalidConfiguration with kItemChangedMessage).
// The client must outlive the task.
//
// `missing_document` Allowed lets a Document item without a document pass
// the validation (which otherwise refuses it), for the one operation that
// gives it one.
enum class MissingDocument : bool { Refused, Allowed };
tev_async::Task<tev::Result<UnchangedItem, Error>> unchanged_item_to_internal(
    const Client& client, model::item::Item record, MissingDocument missing_document = MissingDocument::Refused);

// Success unless an id repeats an earlier one: then InvalidConfiguration
// with "a duplicate item ID was provided: " and the first repeated id.
[[nodiscard]] tev::Result<void, Error> has_duplicate_id(std::span<const tev_uuid::Uuid<tev_uuid::Item>> ids);

// Copies of every file's attributes the item holds: its own document first,
// then each file field that holds attributes, sections and fields in stored
// order.
std::vector<tev_model_item::DocumentAttributes> all_document_attributes(const tev_model_item::Item& item);

// Success when both records hold the same files (in any order: each list is
// stably sorted by file id and compared element by element) and the same
// document (or none); otherwise the one message kFilesChangedMessage.
[[nodiscard]] tev::Result<void, tev_sdk_errors::ValidationErrors> validate_files_unchanged(
    const model::item::Item& submitted, const model::item::Item& stored);

}  // namespace tev_sdk_core::handlers::item_checks

#endif  // TEV_SDK_TEV_SDK_CORE_HANDLERS_ITEM_CHECKS_H_

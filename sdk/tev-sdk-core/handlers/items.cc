/*
 * Carries out the item operations by calling the client's item service and converting between host
 * records and the internal item form. An operation first takes the service from the client and
 * fails with an internal error if there is none, then checks its parameters, awaits the service
 * and converts the reply. Deleting and archiving one item share set_state, and the two batch
 * operations that take ids share parse_batch. Creating uploads files during conversion and saves
 * afterwards, while put fetches the stored item, compares it with the submitted one and only then
 * writes.
 */
#include "sdk/tev-sdk-core/handlers/items.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

#include "sdk/tev-sdk-core/handlers/item_checks.h"
#include "sdk/tev-sdk-core/item_api_error.h"
#include "sdk/tev-sdk-core/model/item_conversion.h"
#include "sdk/tev-sdk-core/model/item_file_uploader.h"

namespace tev_sdk_core::handlers::items {

namespace {

namespace api = tev_sdk_decrypted_item_api;
using model::item::Item;
using model::item_batch::ItemsGetAllElement;
using model::item_batch::ItemsGetAllError;
using model::item_batch::ItemsDeleteAllResponse;
using model::item_batch::ItemsGetAllResponse;
using model::item_batch::ItemsUpdateAllElement;
using model::item_batch::ItemsUpdateAllResponse;
using model::item_batch::ItemUpdateFailureReason;
using model::item_overview::ItemListFilter;
using model::item_overview::ItemOverview;
using model::item_state::ItemState;
using VaultId = tev_uuid::Uuid<tev_uuid::Vault>;
using ItemId = tev_uuid::Uuid<tev_uuid::Item>;

// Limits get_all and delete_all through parse_batch: 50 ids pass, 51 are refused. Their messages
// spell out the number 50, so they must be changed along with this constant.
constexpr std::size_t kMaxItemsPerBatch = 50;
// Limits create_all, whose message is built from this constant and follows it.
constexpr std::size_t kMaxItemsPerCreate = 100;

// An internal error rather than an invalid configuration, as no parameter of the call is at fault.
Error no_item_service() { return Error::internal("the client has no item service"); }

// Wraps one message in ValidationErrors, so a refusal made here has the same form as one from a
// record's own validation.
Error invalid(std::string message) {
  return Error::invalid_configuration(tev_sdk_errors::ValidationErrors::new_with_message(std::move(message)));
}

// The marker gives vault and item ids different types. A malformed text comes back as an invalid
// configuration carrying the parser's error.
template <class Marker>
tev::Result<tev_uuid::Uuid<Marker>, Error> parse_id(std::string_view text) {
  auto id = model::item::parse_uuid<Marker>(text);
  if (!id.has_value()) return tev::Err(Error::invalid_configuration(id.error()));
  return std::move(id).value();
}

struct VaultAndItem {
  VaultId vault;
  ItemId item;
};

// The vault id is parsed first, so if both are malformed the vault's error is the one reported. As
// a plain function it can use the macros that return early; the coroutines calling it must test
// the result and co_return.
tev::Result<VaultAndItem, Error> parse_vault_and_item(const std::string& vault_id, const std::string& item_id) {
  TEV_ASSIGN_OR_RETURN(auto vault, parse_id<tev_uuid::Vault>(vault_id));
  TEV_ASSIGN_OR_RETURN(auto item, parse_id<tev_uuid::Item>(item_id));
  return VaultAndItem{std::move(vault), std::move(item)};
}

// As filled by parse_batch: at most 50 item ids, in the order requested and without repeats. The
// list may be empty.
struct BatchIds {
  VaultId vault;
  std::vector<ItemId> items;
};

// The vault id, then the limit (before any item id is looked at), then the
// item ids in order, then repeats.
tev::Result<BatchIds, Error> parse_batch(const std::string& vault_id, const std::vector<std::string>& item_ids,
                                         const char* limit_text) {
  TEV_ASSIGN_OR_RETURN(auto vault, parse_id<tev_uuid::Vault>(vault_id));
  if (item_ids.size() > kMaxItemsPerBatch) return tev::Err(invalid(limit_text));
  std::vector<ItemId> items;
  items.reserve(item_ids.size());
  for (const std::string& text : item_ids) {
    TEV_ASSIGN_OR_RETURN(auto id, parse_id<tev_uuid::Item>(text));
    items.push_back(std::move(id));
  }
  // Looks for repeats only once the whole list has parsed, so a malformed id is reported ahead of
  // a repeated one.
  TEV_TRY(item_checks::has_duplicate_id(items));
  return BatchIds{std::move(vault), std::move(items)};
}

// A files list that is present but empty counts as no content; a document alone is enough.
// create_all uses this to decide whether the vault must be checked before uploading.
bool uploads_content(const model::item::ItemCreateParams& params) {
  return (params.files.has_value() && !params.files->empty()) || params.document.has_value();
}

// A filter with neither flag set keeps nothing, and one with both set keeps active and archived
// items alike.
bool keeps(const ItemListFilter& filter, ItemState state) {
  return (filter.by_state.active && state == ItemState::Active) ||
         (filter.by_state.archived && state == ItemState::Archived);
}

// Fetches the item (active or archived) and saves it in `state`. A refusal
// of the item by the server is a failure too.
tev_async::Task<tev::Result<void, Error>> set_state(const Client& client, std::string vault_id, std::string item_id,
                                                    tev_model_item::ItemState state) {
  auto* service = client.item_service();
  if (service == nullptr) co_return tev::Err(no_item_service());
  auto ids = parse_vault_and_item(vault_id, item_id);
  if (!ids.has_value()) co_return tev::Err(std::move(ids).error());
  // The state change below takes whole items, not ids, so the item is fetched first. Archived
  // items are included so that one can still be moved to the trash.
  auto stored = co_await service->get_by_uuid(ids->vault, ids->item, /*include_archived=*/true);
  if (!stored.has_value()) co_return tev::Err(error_from_item_api(stored.error()));
  std::vector<tev_model_item::Item> items;
  items.push_back(std::move(stored).value());
  auto updates = co_await service->update_items_state(std::move(items), ids->vault, state);
  if (!updates.has_value()) co_return tev::Err(error_from_item_api(updates.error()));
  // The request can succeed while the server refuses the item itself, which shows only in its
  // status; without this loop such a refusal would pass for success.
  for (const api::ItemUpdateStatus& status : updates->statuses) {
    if (const auto* reason = status.failure()) {
      co_return tev::Err(error_from_item_api(api::Error::item_update_failed(*reason)));
    }
  }
  co_return tev::Result<void, Error>();
}

}  // namespace

tev_async::Task<tev::Result<Item, Error>> get(const Client& client, std::string vault_id, std::string item_id) {
  auto* service = client.item_service();
  if (service == nullptr) co_return tev::Err(no_item_service());
  auto ids = parse_vault_and_item(vault_id, item_id);
  if (!ids.has_value()) co_return tev::Err(std::move(ids).error());
  // Leaving archived items out makes an archived item an error here, unlike in set_state.
  auto item = co_await service->get_by_uuid(ids->vault, ids->item, /*include_archived=*/false);
  if (!item.has_value()) co_return tev::Err(error_from_item_api(item.error()));
  co_return model::item::from_internal(item.value(), ids->vault);
}

tev_async::Task<tev::Result<std::vector<ItemOverview>, Error>> list(const Client& client, std::string vault_id,
                                                                   std::vector<ItemListFilter> filters) {
  auto* service = client.item_service();
  if (service == nullptr) co_return tev::Err(no_item_service());
  auto vault = parse_id<tev_uuid::Vault>(vault_id);
  if (!vault.has_value()) co_return tev::Err(std::move(vault).error());
  auto listed = co_await service->list_items_overviews(vault.value());
  if (!listed.has_value()) co_return tev::Err(error_from_item_api(listed.error()));
  std::vector<ItemOverview> out;
  out.reserve(listed->size());
  for (api::ItemOverviewResponse& response : listed.value()) {
    // No filter keeps a trashed item: it is left out before conversion,
    // which has no host form for it.
    if (response.state == tev_model_item::ItemState::Deleted) continue;
    auto overview = model::item_overview::from_response(std::move(response));
    // One overview that fails to convert fails the whole listing; there is no element to carry the
    // failure, as there is in the batch operations.
    if (!overview.has_value()) co_return tev::Err(std::move(overview).error());
    const ItemState state = overview->state;
    // The empty case needs its own branch, since all_of over no filters is true and would keep
    // archived items too. Filters combine by "and": with one for active and one for active or
    // archived, only active items pass; with one for active and one for archived, nothing does.
    const bool kept = filters.empty() ? state == ItemState::Active
                                      : std::all_of(filters.begin(), filters.end(),
                                                    [state](const ItemListFilter& f) { return keeps(f, state); });
    if (kept) out.push_back(std::move(overview).value());
  }
  co_return out;
}

// Not a coroutine itself: it moves the strings into set_state's parameters, which live as long as
// the returned task. The item is given the state Deleted.
tev_async::Task<tev::Result<void, Error>> delete_item(const Client& client, std::string vault_id,
                                                      std::string item_id) {
  return set_state(client, std::move(vault_id), std::move(item_id), tev_model_item::ItemState::Deleted);
}

// Works as delete_item does with another target state. An item that is already archived is fetched
// and sent again.
tev_async::Task<tev::Result<void, Error>> archive(const Client& client, std::string vault_id, std::string item_id) {
  return set_state(client, std::move(vault_id), std::move(item_id), tev_model_item::ItemState::Archived);
}

tev_async::Task<tev::Result<Item, Error>> create(const Client& client, model::item::ItemCreateParams params) {
  auto* service = client.item_service();
  if (service == nullptr) co_return tev::Err(no_item_service());
  // Made before params is moved from on the next line, as it needs the vault id. The conversion
  // uploads the files through it, so content is sent before the item is saved.
  model::item::ItemServiceFileUploader uploader(*service, params.vault_id);
  auto created = co_await model::item::from_create_params(std::move(params), uploader);
  if (!created.has_value()) co_return tev::Err(std::move(created).error());
  // Taken before the record is moved into into_internal, since both the save and the conversion of
  // the reply need the vault.
  const VaultId vault = created->first.vault_id;
  auto internal = model::item::into_internal(std::move(created->first), std::move(created->second));
  if (!internal.has_value()) co_return tev::Err(std::move(internal).error());
  auto saved = co_await service->create(vault, std::move(internal).value());
  if (!saved.has_value()) co_return tev::Err(error_from_item_api(saved.error()));
  co_return model::item::from_internal(saved.value(), vault);
}

tev_async::Task<tev::Result<ItemsUpdateAllResponse, Error>> create_all(
    const Client& client, std::string vault_id, std::vector<model::item::ItemCreateParams> params) {
  auto* service = client.item_service();
  if (service == nullptr) co_return tev::Err(no_item_service());
  if (params.size() > kMaxItemsPerCreate) {
    co_return tev::Err(invalid("you can't create more than " + std::to_string(kMaxItemsPerCreate) +
                               " items in one batch"));
  }
  auto vault = parse_id<tev_uuid::Vault>(vault_id);
  if (!vault.has_value()) co_return tev::Err(std::move(vault).error());
  for (const model::item::ItemCreateParams& p : params) {
    // Compares the ids as text with the batch's own vault id. One mismatch refuses the whole batch
    // before the vault check and the uploads.
    if (p.vault_id.as_str() != vault_id) {
      co_return tev::Err(invalid(
          "multiple items can be created at once only within the same vault. one of the specified items had an "
          "inconsistent vault id"));
    }
  }
  // A vault the save would refuse refuses the whole batch before any upload,
  // as that save would without files; an upload refused on its own fails
  // only its entry.
  if (std::any_of(params.begin(), params.end(), uploads_content)) {
    auto usable = co_await service->check_vault(vault.value());
    if (!usable.has_value()) co_return tev::Err(error_from_item_api(usable.error()));
  }
  // One entry per parameters: none while its item waits to be saved, else
  // why it could not be made. Files are uploaded one item after the other.
  std::vector<std::optional<ItemUpdateFailureReason>> entries;
  entries.reserve(params.size());
  std::vector<tev_model_item::Item> waiting;
  model::item::ItemServiceFileUploader uploader(*service, vault.value());
  for (model::item::ItemCreateParams& p : params) {
    auto created = co_await model::item::from_create_params(std::move(p), uploader);
    // Covers a refused upload as well as parameters that do not convert. The entry gets a fixed
    // text, whereas a failure of into_internal below passes on its log text.
    if (!created.has_value()) {
      entries.emplace_back(ItemUpdateFailureReason::internal("failed to convert to Item"));
      continue;
    }
    auto internal = model::item::into_internal(std::move(created->first), std::move(created->second));
    if (!internal.has_value()) {
      entries.emplace_back(ItemUpdateFailureReason::validation_error(log_text(internal.error())));
      continue;
    }
    // An empty entry and a waiting item are added together, so the nth empty entry belongs to the
    // nth waiting item. The loop over entries below relies on this to find each item's status.
    entries.emplace_back(std::nullopt);
    waiting.push_back(std::move(internal).value());
  }
  ItemsUpdateAllResponse response;
  response.individual_responses.reserve(entries.size());
  std::vector<api::ItemUpdateStatus> statuses;
  // If no item could be made, no request is sent and the response holds just the failures. If the
  // save itself fails, the operation fails and the entries gathered so far are dropped.
  if (!waiting.empty()) {
    auto saved = co_await service->create_all(vault.value(), std::move(waiting));
    if (!saved.has_value()) co_return tev::Err(error_from_item_api(saved.error()));
    statuses = std::move(saved).value();
  }
  // Advances only for entries that were sent. If the second of three parameters failed, entries is
  // {none, reason, none} and the server saw two items: status 0 goes to the first element and
  // status 1 to the third.
  std::size_t next_status = 0;
  for (std::optional<ItemUpdateFailureReason>& entry : entries) {
    if (entry.has_value()) {
      response.individual_responses.push_back(ItemsUpdateAllElement::failure(std::move(*entry)));
      continue;
    }
    // Guards the index below when the server returns fewer statuses than items sent. The save has
    // been answered by then, so items may exist although the operation fails.
    if (next_status == statuses.size()) {
      co_return tev::Err(Error::internal("length mismatch when processing results returned by the server"));
    }
    const api::ItemUpdateStatus& status = statuses[next_status++];
    if (const auto* reason = status.failure()) {
      response.individual_responses.push_back(ItemsUpdateAllElement::failure(ItemUpdateFailureReason::from(*reason)));
      continue;
    }
    // Relies on a status without a failure holding an item. An item that was saved but does not
    // convert back gets a failure element with the log text, and the loop goes on.
    auto item = model::item::from_internal(*status.item(), vault.value());
    response.individual_responses.push_back(
        item.has_value() ? ItemsUpdateAllElement::success(std::move(item).value())
                         : ItemsUpdateAllElement::failure(ItemUpdateFailureReason::internal(log_text(item.error()))));
  }
  co_return response;
}

tev_async::Task<tev::Result<ItemsGetAllResponse, Error>> get_all(const Client& client, std::string vault_id,
                                                                 std::vector<std::string> item_ids) {
  auto* service = client.item_service();
  if (service == nullptr) co_return tev::Err(no_item_service());
  auto ids = parse_batch(vault_id, item_ids, "you can only retrieve up to 50 items at once");
  if (!ids.has_value()) co_return tev::Err(std::move(ids).error());
  // Only the item ids are moved out; ids->vault is still needed to convert the reply.
  auto batch = co_await service->get_batch_by_uuids(ids->vault, std::move(ids->items), /*include_archived=*/false);
  if (!batch.has_value()) co_return tev::Err(error_from_item_api(batch.error()));
  ItemsGetAllResponse response;
  response.individual_responses.reserve(batch->size());
  // Each entry of the reply gives one element in its place: {item, none, item} becomes success,
  // itemNotFound, success, provided both items convert.
  for (const std::optional<tev_model_item::Item>& entry : batch.value()) {
    if (!entry.has_value()) {
      response.individual_responses.push_back(ItemsGetAllElement::failure(ItemsGetAllError::item_not_found()));
      continue;
    }
    auto item = model::item::from_internal(*entry, ids->vault);
    response.individual_responses.push_back(
        item.has_value() ? ItemsGetAllElement::success(std::move(item).value())
                         : ItemsGetAllElement::failure(ItemsGetAllError::internal(log_text(item.error()))));
  }
  co_return response;
}

tev_async::Task<tev::Result<ItemsDeleteAllResponse, Error>> delete_all(const Client& client, std::string vault_id,
                                                                       std::vector<std::string> item_ids) {
  auto* service = client.item_service();
  if (service == nullptr) co_return tev::Err(no_item_service());
  auto ids = parse_batch(vault_id, item_ids, "you can only delete up to 50 items at once");
  if (!ids.has_value()) co_return tev::Err(std::move(ids).error());
  // The batch fetch also with no ids: a vault that does not exist, or is
  // not one, fails here as in ItemsGetAll.
  std::vector<tev_model_item::Item> found;
  // The ids are passed without a move, unlike in get_all, because the response at the end is built
  // from the full requested list.
  auto batch = co_await service->get_batch_by_uuids(ids->vault, ids->items, /*include_archived=*/false);
  if (!batch.has_value()) co_return tev::Err(error_from_item_api(batch.error()));
  for (std::optional<tev_model_item::Item>& entry : batch.value()) {
    if (entry.has_value()) found.push_back(std::move(*entry));
  }
  // Must be filled before found is moved into the update. It keeps the order of found, so the
  // statuses can be matched to ids by position.
  std::vector<ItemId> processed;
  processed.reserve(found.size());
  for (const tev_model_item::Item& item : found) processed.push_back(item.metadata.id);
  std::vector<std::optional<api::PatchItemFailedReason>> failures;
  // Nothing found: nothing to change, and no request.
  if (!found.empty()) {
    auto updates = co_await service->update_items_state(std::move(found), ids->vault, tev_model_item::ItemState::Deleted);
    if (!updates.has_value()) co_return tev::Err(error_from_item_api(updates.error()));
    failures.reserve(updates->statuses.size());
    for (const api::ItemUpdateStatus& status : updates->statuses) {
      // A success is recorded as an empty entry to keep positions aligned. With a, b and c
      // requested and b not found, processed is {a, c}; failures of {none, reason} then mean that
      // a was moved and c was refused.
      failures.push_back(status.failure() != nullptr ? std::optional(*status.failure()) : std::nullopt);
    }
  }
  co_return ItemsDeleteAllResponse::from_internal(ids->items, processed, std::move(failures));
}

tev_async::Task<tev::Result<Item, Error>> put(const Client& client, Item item) {
  auto* service = client.item_service();
  if (service == nullptr) co_return tev::Err(no_item_service());
  // Repaired before it is validated, so the form that is checked is also the one compared and
  // saved.
  Item submitted = std::move(item).repaired();
  if (auto valid = submitted.validate(); !valid.has_value()) {
    co_return tev::Err(Error::invalid_configuration(valid.error()));
  }
  // Ids are parsed after validation and the item id before the vault id, the reverse of
  // parse_vault_and_item. That order decides which error is reported when several things are
  // wrong.
  auto item_id = parse_id<tev_uuid::Item>(submitted.id.as_str());
  if (!item_id.has_value()) co_return tev::Err(std::move(item_id).error());
  auto vault = parse_id<tev_uuid::Vault>(submitted.vault_id.as_str());
  if (!vault.has_value()) co_return tev::Err(std::move(vault).error());
  auto stored = co_await service->get_by_uuid(vault.value(), item_id.value(), /*include_archived=*/false);
  if (!stored.has_value()) co_return tev::Err(error_from_item_api(stored.error()));
  // Every reason to refuse the edit, gathered before anything is written.
  auto stored_record = model::item::from_internal(stored.value(), vault.value());
  if (!stored_record.has_value()) co_return tev::Err(std::move(stored_record).error());
  // The four checks below add to this list instead of returning, so a renamed file and an outdated
  // version are reported together in one error.
  tev_sdk_errors::ValidationErrors problems;
  if (auto same_files = item_checks::validate_files_unchanged(submitted, stored_record.value()); !same_files.has_value()) {
    problems.add_errors(std::move(same_files).error());
  }
  // Looks at the stored internal item, not at the submitted record.
  if (model::item::item_has_unsupported_fields(stored.value())) {
    problems.add_error("cannot update item " + std::string(submitted.id.as_str()) +
                       ". Editing is not supported for unsupported fields,");
  }
  if (auto same_category = submitted.validate_item_changes(stored_record.value()); !same_category.has_value()) {
    problems.add_errors(std::move(same_category).error());
  }
  // Keeps an edit based on an older read from overwriting a newer one. The versions must be equal:
  // with 3 stored, a submitted 2 is refused, and so is 4.
  if (static_cast<std::int64_t>(submitted.version) != stored->metadata.version) {
    problems.add_error("The submitted item is not up to date. Refetch the item and retry the request.");
  }
  if (!problems.empty()) co_return tev::Err(Error::invalid_configuration(problems));
  // The file attributes come from the stored item, as files cannot be edited here and were found
  // unchanged above. stored is only read at this point, because the update below still needs it.
  auto edited = model::item::into_internal(std::move(submitted), item_checks::all_document_attributes(stored.value()));
  if (!edited.has_value()) co_return tev::Err(std::move(edited).error());
  // The service receives both the edited item and the one it was checked against. stored is moved
  // here, after its last use.
  auto saved = co_await service->update(vault.value(), std::move(edited).value(), std::move(stored).value());
  if (!saved.has_value()) co_return tev::Err(error_from_item_api(saved.error()));
  co_return model::item::from_internal(saved.value(), vault.value());
}

}  // namespace tev_sdk_core::handlers::items

// Results of the operations that act on many items at once: one outcome per
// element, with the reasons an element can fail. Written only.
#ifndef TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_BATCH_H_
#define TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_BATCH_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/tev-json/json_writer.h"
#include "foundation/tev-uuid/uuid.h"
#include "sdk/tev-sdk-core/model/item.h"
#include "sdk/tev-sdk-core/model/response.h"
#include "sdk/tev-sdk-decrypted-item-api/error.h"

namespace tev_sdk_core::model::item_batch {

// Why one item of ItemsGetAll was not returned.
struct ItemsGetAllError {
  enum class Kind : std::uint8_t { ItemNotFound, Internal };
  Kind kind = Kind::ItemNotFound;
  std::string message;  // Internal only; written even when empty

  static ItemsGetAllError item_not_found() { return {Kind::ItemNotFound, {}}; }
  static ItemsGetAllError internal(std::string message) { return {Kind::Internal, std::move(message)}; }
  friend bool operator==(const ItemsGetAllError&, const ItemsGetAllError&) = default;
};

// Why one item of a batch create or delete failed.
struct ItemUpdateFailureReason {
  enum class Kind : std::uint8_t {
    ItemValidationError,  // with a message
    ItemStatusPermissionError,
    ItemStatusIncorrectItemVersion,
    ItemStatusFileNotFound,
    ItemStatusTooBig,
    ItemNotFound,
    Internal,  // with a message
  };
  Kind kind = Kind::Internal;
  std::string message;  // ItemValidationError and Internal only

  static ItemUpdateFailureReason of(Kind kind) { return {kind, {}}; }
  static ItemUpdateFailureReason validation_error(std::string message) {
    return {Kind::ItemValidationError, std::move(message)};
  }
  static ItemUpdateFailureReason internal(std::string message) { return {Kind::Internal, std::move(message)}; }

  // The host-facing form of the item service's reason for refusing an item.
  static ItemUpdateFailureReason from(tev_sdk_decrypted_item_api::PatchItemFailedReason reason);

  friend bool operator==(const ItemUpdateFailureReason&, const ItemUpdateFailureReason&) = default;
};

std::string_view spelling(ItemsGetAllError::Kind kind);
std::string_view spelling(ItemUpdateFailureReason::Kind kind);

using ItemsGetAllElement = Response<item::Item, ItemsGetAllError>;
using ItemsUpdateAllElement = Response<item::Item, ItemUpdateFailureReason>;
using ItemsDeleteAllElement = Response<Empty, ItemUpdateFailureReason>;

struct ItemsGetAllResponse {
  std::vector<ItemsGetAllElement> individual_responses;
};

struct ItemsUpdateAllResponse {
  std::vector<ItemsUpdateAllElement> individual_responses;
};

// Keyed by item id text; the order of the written members is unspecified.
struct ItemsDeleteAllResponse {
  std::unordered_map<std::string, ItemsDeleteAllElement> individual_responses;

  // One member per requested id: "itemNotFound" when it was not among the
  // processed ids, else the outcome of its status (paired with the processed
  // ids by position; none means success). An id asked for twice appears once.
  static ItemsDeleteAllResponse from_internal(
      const std::vector<tev_uuid::Uuid<tev_uuid::Item>>& requested_ids,
      const std::vector<tev_uuid::Uuid<tev_uuid::Item>>& processed_ids,
      std::vector<std::optional<tev_sdk_decrypted_item_api::PatchItemFailedReason>> failures);
};

void write_json(tev_json::Writer& w, const ItemsGetAllError& error);
void write_json(tev_json::Writer& w, const ItemUpdateFailureReason& reason);
void write_json(tev_json::Writer& w, const ItemsGetAllResponse& response);
void write_json(tev_json::Writer& w, const ItemsUpdateAllResponse& response);
void write_json(tev_json::Writer& w, const ItemsDeleteAllResponse& response);

}  // namespace tev_sdk_core::model::item_batch

#endif  // TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_BATCH_H_

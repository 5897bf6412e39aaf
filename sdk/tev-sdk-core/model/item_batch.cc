#include "sdk/tev-sdk-core/model/item_batch.h"

#include <algorithm>

#include "sdk/tev-sdk-core/model/record_forms.h"

namespace tev_sdk_core::model::item_batch {

namespace {

constexpr std::string_view kGetAllErrorSpellings[] = {"itemNotFound", "internal"};
constexpr std::string_view kFailureSpellings[] = {
    "itemValidationError",    "itemStatusPermissionError", "itemStatusIncorrectItemVersion",
    "itemStatusFileNotFound", "itemStatusTooBig",          "itemNotFound",
    "internal",
};

std::optional<std::string> message_of(bool carries_message, const std::string& message) {
  if (!carries_message) return std::nullopt;
  return message;
}

}  // namespace

std::string_view spelling(ItemsGetAllError::Kind kind) { return internal::spelling_of(kind, kGetAllErrorSpellings); }
std::string_view spelling(ItemUpdateFailureReason::Kind kind) { return internal::spelling_of(kind, kFailureSpellings); }

ItemUpdateFailureReason ItemUpdateFailureReason::from(tev_sdk_decrypted_item_api::PatchItemFailedReason reason) {
  using R = tev_sdk_decrypted_item_api::PatchItemFailedReason;
  switch (reason) {
    case R::SessionExpired: return internal("operation failed due to inactive session");
    case R::BadRequestBody: return internal("bad request sent to the server");
    case R::MissingPermission: return of(Kind::ItemStatusPermissionError);
    case R::ServerError: return internal("internal server error");
    case R::ItemVersionConflict: return of(Kind::ItemStatusIncorrectItemVersion);
    case R::FileNotFound: return of(Kind::ItemStatusFileNotFound);
    case R::ItemTooBig: return of(Kind::ItemStatusTooBig);
    case R::UnknownFailure: break;
  }
  return internal("an unknown error occurred");
}

ItemsDeleteAllResponse ItemsDeleteAllResponse::from_internal(
    const std::vector<tev_uuid::Uuid<tev_uuid::Item>>& requested_ids,
    const std::vector<tev_uuid::Uuid<tev_uuid::Item>>& processed_ids,
    std::vector<std::optional<tev_sdk_decrypted_item_api::PatchItemFailedReason>> failures) {
  const std::size_t pairs = std::min(processed_ids.size(), failures.size());
  ItemsDeleteAllResponse out;
  for (const auto& id : requested_ids) {
    std::size_t i = 0;
    while (i < pairs && processed_ids[i] != id) ++i;
    ItemsDeleteAllElement element;
    if (i == pairs) {
      element = ItemsDeleteAllElement::failure(ItemUpdateFailureReason::of(ItemUpdateFailureReason::Kind::ItemNotFound));
    } else if (failures[i].has_value()) {
      element = ItemsDeleteAllElement::failure(ItemUpdateFailureReason::from(*failures[i]));
    } else {
      element = ItemsDeleteAllElement::success(Empty{});
    }
    out.individual_responses.insert_or_assign(id.to_string(), std::move(element));
  }
  return out;
}

void write_json(tev_json::Writer& w, const ItemsGetAllError& error) {
  internal::write_tagged_error(w, spelling(error.kind),
                               message_of(error.kind == ItemsGetAllError::Kind::Internal, error.message));
}

void write_json(tev_json::Writer& w, const ItemUpdateFailureReason& reason) {
  using K = ItemUpdateFailureReason::Kind;
  internal::write_tagged_error(
      w, spelling(reason.kind), message_of(reason.kind == K::ItemValidationError || reason.kind == K::Internal, reason.message));
}

void write_json(tev_json::Writer& w, const ItemsGetAllResponse& response) {
  w.begin_object();
  w.field("individualResponses", response.individual_responses);
  w.end_object();
}

void write_json(tev_json::Writer& w, const ItemsUpdateAllResponse& response) {
  w.begin_object();
  w.field("individualResponses", response.individual_responses);
  w.end_object();
}

void write_json(tev_json::Writer& w, const ItemsDeleteAllResponse& response) {
  w.begin_object();
  w.key("individualResponses");
  internal::write_keyed(w, response.individual_responses);
  w.end_object();
}

}  // namespace tev_sdk_core::model::item_batch

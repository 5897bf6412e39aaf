// The item of an Environment: a vault of type "D" holding at most one item.
// Most server failures become fixed messages here instead of passing on.
#include <optional>
#include <utility>
#include <vector>

#include "sdk/tev-sdk-decrypted-item-api/add_err_context.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypt_item.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_client.h"
#include "sdk/tev-sdk-vq-client/routes/reading_api.h"
#include "vq/tev-vq-schema/vault_type.h"

namespace tev_sdk_decrypted_item_api {
namespace {

using VqKind = tev_sdk_vq_client::Error::Kind;

constexpr const char* kUnexpected = "An unexpected error occurred while processing the request";

// NotFound becomes bad input because the ID came from the caller. Rate limiting goes through the
// shared conversion, which words it for the Environment operation. Any other kind is reduced to
// one fixed text, so the server's own detail is dropped here.
Error vault_read_failure(tev_sdk_vq_client::Error error) {
  switch (error.kind()) {
    case VqKind::NotFound:
      return Error::bad_input("Environment was not found");
    case VqKind::RateLimitExceeded:
      return Error::from_vq_client_error(std::move(error), OperationContext::Environment);
    default:
      return Error::internal(kUnexpected);
  }
}

// Unlike the vault read, an expired session keeps its own kind here. NotFound has no case, so an
// item that disappears between the listing and this read ends as an internal error.
Error item_read_failure(tev_sdk_vq_client::Error error) {
  switch (error.kind()) {
    case VqKind::RateLimitExceeded:
      return Error::from_vq_client_error(std::move(error), OperationContext::Environment);
    case VqKind::DesktopSessionExpired:
      return Error::session_expired();
    default:
      return Error::internal("An unexpected error occured while fetching the Environment");
  }
}

}  // namespace

tev_async::Task<tev::Result<std::optional<tev_model_item::Item>, Error>> DecryptedItemClient::get_environment_item(
    VaultId environment_id) {
  using tev_sdk_vq_client::routes::VaultMetadataAttribute;
  std::vector<VaultMetadataAttribute> attributes;
  // The encrypted vault key is taken from the combined access further down, so the metadata has to
  // be asked for with it.
  attributes.push_back(VaultMetadataAttribute::CombinedAccess);
  auto vault = co_await tev_sdk_vq_client::routes::get_vault_metadata(*client_, environment_id, std::move(attributes));
  if (!vault.has_value()) co_return tev::Err(vault_read_failure(std::move(vault).error()));
  // Checked before any item is listed, so the ID of another type of vault is refused as bad input.
  if (vault.value().type != tev_vq_schema::vault::VaultType::TypeD) {
    co_return tev::Err(Error::bad_input("provided ID does not correspond to an Environment"));
  }

  auto overviews = co_await tev_sdk_vq_client::routes::get_vault_items_overviews(*client_, environment_id);
  if (!overviews.has_value()) co_return tev::Err(Error::internal(kUnexpected));
  // This refers into overviews, which has to stay alive until the item's uuid is used in the fetch
  // below.
  const auto& items = overviews.value().items;
  // A missing list and an empty one both count as success with no item. Returning here also means
  // that an empty Environment is never unlocked.
  if (!items.has_value() || items->empty()) co_return std::optional<tev_model_item::Item>();
  // With two or more items there is no rule for choosing one, so the call fails. Past this point
  // front() is the only item.
  if (items->size() > 1) {
    co_return tev::Err(Error::internal("An unexpected error occurred as the Environment appears to be corrupted"));
  }

  if (!vault.value().combined_access.has_value()) {
    co_return tev::Err(Error::internal("combined access field is missing"));
  }
  std::vector<VaultKeyPair> pairs;
  // The key is moved out of the metadata, so combined_access must not be read for it afterwards.
  pairs.push_back({std::move(vault.value().combined_access->enc_vault_key), environment_id});
  auto unlocked = unlocker::add_err_context(co_await unlock_vaults(std::move(pairs)), "unlocking Environment");
  if (!unlocked.has_value()) co_return tev::Err(std::move(unlocked).error());

  auto fetched = co_await tev_sdk_vq_client::routes::get_vault_item(*client_, environment_id, items->front().uuid);
  if (!fetched.has_value()) co_return tev::Err(item_read_failure(std::move(fetched).error()));
  const auto& record = fetched.value().item;
  // The state is checked on the fetched record, before decryption, so an item marked "Y" or "D" is
  // never decrypted.
  if (record.trashed == "Y" || record.trashed == "D") co_return tev::Err(Error::item_not_in_allowed_state());
  auto item = decrypt_item(environment_id, record, unlocked.value().keychain);
  if (!item.has_value()) co_return tev::Err(std::move(item).error());
  co_return std::optional<tev_model_item::Item>(std::move(item).value());
}

}  // namespace tev_sdk_decrypted_item_api

#include "sdk/tev-sdk-secret-reference/resolve.h"

#include <optional>
#include <utility>

#include "foundation/tev-locale-util/lower_case.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_api.h"

namespace tev_sdk_secret_reference {

namespace {

using tev_sdk_decrypted_item_api::DecryptedItemApi;

constexpr std::string_view kRetrieveVaults = "unable to retrieve vaults";
constexpr std::string_view kRetrieveItem = "unable to retrieve item";

Error converted(tev_sdk_decrypted_item_api::Error error, std::string_view context) {
  return Error::from_tev_sdk_decrypted_item_api_error(std::move(error), context);
}

}  // namespace

tev_async::Task<tev::Result<LocatedItem, Error>> get_item_with_vault_id(DecryptedItemApi& items, VaultId vault_id,
                                                                        std::string_view item_piece) {
  if (is_valid_uuid(item_piece)) {
    auto item = co_await items.get_by_uuid(vault_id, ItemId(item_piece), false);
    if (item.has_value()) co_return LocatedItem{std::move(vault_id), std::move(item).value()};
    Error error = converted(std::move(item).error(), kRetrieveItem);
    if (error.kind() == ErrorKind::ItemNotActive) co_return tev::Err(std::move(error));
  }
  auto overviews = co_await items.list_items_overviews(vault_id);
  if (!overviews.has_value()) co_return tev::Err(converted(std::move(overviews).error(), kRetrieveItem));
  const std::string wanted = tev_locale_util::full_lower_case(item_piece);
  const ItemId* match = nullptr;
  for (const auto& overview : overviews.value()) {
    if (overview.state != tev_model_item::ItemState::Active) continue;
    if (tev_locale_util::full_lower_case(overview.overview.title) != wanted) continue;
    if (match != nullptr) co_return tev::Err(Error::too_many_items());
    match = &overview.item_id;
  }
  if (match == nullptr) co_return tev::Err(Error::no_item_matched());
  auto item = co_await items.get_by_uuid(vault_id, *match, false);
  if (!item.has_value()) co_return tev::Err(converted(std::move(item).error(), kRetrieveItem));
  co_return LocatedItem{std::move(vault_id), std::move(item).value()};
}

tev_async::Task<tev::Result<LocatedItem, Error>> get_item(DecryptedItemApi& items, const SecretReference& reference) {
  if (is_valid_uuid(reference.vault)) {
    auto by_id = co_await get_item_with_vault_id(items, VaultId(reference.vault), reference.item);
    if (by_id.has_value()) co_return by_id;
  }
  auto vaults = co_await items.list_vaults(true);
  if (!vaults.has_value()) co_return tev::Err(converted(std::move(vaults).error(), kRetrieveVaults));
  const std::string wanted = tev_locale_util::full_lower_case(reference.vault);
  const VaultId* match = nullptr;
  bool several = false;
  for (const auto& vault : vaults.value()) {
    if (!vault.attributes.has_value()) {
      co_return tev::Err(Error::new_internal_error("vault attributes are missing for the provided vault"));
    }
    if (!vault.attributes->name.has_value()) {
      co_return tev::Err(Error::new_internal_error("vault name is missing in the vault attributes"));
    }
    if (tev_locale_util::full_lower_case(*vault.attributes->name) != wanted) continue;
    if (match != nullptr) several = true;
    match = &vault.metadata.id;
  }
  if (several) co_return tev::Err(Error::too_many_vaults());
  if (match == nullptr) co_return tev::Err(Error::no_vault_matched());
  co_return co_await get_item_with_vault_id(items, *match, reference.item);
}

tev_async::Task<Secret> resolve(DecryptedItemApi& items, std::string_view reference) {
  auto parsed = parse(reference);
  if (!parsed.has_value()) co_return tev::Err(Error::parsing(parsed.error()));
  const SecretReference& ref = parsed.value();
  auto located = co_await get_item(items, ref);
  if (!located.has_value()) co_return tev::Err(std::move(located).error());
  const std::optional<std::string_view> section =
      ref.section.has_value() ? std::optional<std::string_view>(*ref.section) : std::nullopt;
  co_return co_await get_matching_item_field(ref.field, section, located->item, located->vault_id, items,
                                             ref.attribute);
}

}  // namespace tev_sdk_secret_reference

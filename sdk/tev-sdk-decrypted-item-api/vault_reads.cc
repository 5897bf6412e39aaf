// Reading vaults: the listing, which also fills the vault-key cache, and one
// vault with its access records.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/tev-sdk-decrypted-item-api/add_err_context.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_client.h"
#include "sdk/tev-sdk-decrypted-item-api/vault_record.h"
#include "sdk/tev-sdk-vq-client/routes/reading_api.h"
#include "sdk/tev-sdk-vq-client/routes/vault_api.h"

namespace tev_sdk_decrypted_item_api {

tev_async::Task<tev::Result<std::vector<DecryptedVault>, Error>> DecryptedItemClient::list_vaults(
    bool decrypt_details) {
  auto listed = co_await tev_sdk_vq_client::routes::list_vaults(*client_);
  if (!listed.has_value()) {
    co_return tev::Err(Error::from_vq_client_error(std::move(listed).error(), OperationContext::Vault));
  }
  const tev_sdk_vq_client::routes::vault::VaultListResponse& records = listed.value();

  // First pass: every listed vault's key goes into the cache before anything
  // is decrypted, so a later failure keeps them; an Environment's never does
  // (check_vault_type), so item operations on it are refused after a listing
  // as on a fresh client. Ordered by id text, byte by byte; a later record of
  // the same vault replaces the earlier one.
  std::map<std::string, DecryptedVault, std::less<>> by_id;
  std::vector<VaultKeyPair> to_unlock;
  if (decrypt_details) to_unlock.reserve(records.size());
  std::shared_ptr<VaultKeyCache> cache = vault_keys_;
  for (const auto& record : records) {
    std::optional<tev_crypto_jweb::JweB> key;
    if (record.combined_access.has_value()) {
      key = record.combined_access->enc_vault_key;
    } else {
      auto looked_up = co_await get_vault_enc_key(record.uuid);
      if (!looked_up.has_value()) co_return tev::Err(std::move(looked_up).error());
      key = std::move(looked_up).value();
    }
    tev_async::AsyncMutexGuard guard = co_await cache->mutex.lock();
    if (decrypt_details) to_unlock.push_back({*key, record.uuid});
    if (check_vault_type(record.type).has_value()) cache->keys.insert_or_assign(record.uuid, std::move(*key));
    by_id.insert_or_assign(record.uuid.to_string(),
                           DecryptedVault{std::nullopt, std::nullopt, VaultMetadata::from_vq_vault_metadata(record)});
  }

  if (decrypt_details) {
    auto unlocked = unlocker::add_err_context(co_await unlock_vaults(std::move(to_unlock)),
                                              "unlocking vaults when listing vaults");
    if (!unlocked.has_value()) co_return tev::Err(std::move(unlocked).error());
    // Second pass, in the reply's order.
    for (const auto& record : records) {
      auto attributes = open_vault_attributes(unlocked.value().keychain, record,
                                              "error decrypting vault overview when listing vaults",
                                              "error deserializing vault overview when listing vaults");
      if (!attributes.has_value()) co_return tev::Err(std::move(attributes).error());
      by_id.find(record.uuid.as_str())->second.attributes = std::move(attributes).value();
    }
  }

  std::vector<DecryptedVault> out;
  out.reserve(by_id.size());
  for (auto& [id, vault] : by_id) out.push_back(std::move(vault));
  co_return out;
}

tev_async::Task<tev::Result<DecryptedVault, Error>> DecryptedItemClient::get_vault_by_uuid(
    VaultId vault_id, std::vector<VaultMetadataAttribute> attributes) {
  if (std::find(attributes.begin(), attributes.end(), VaultMetadataAttribute::CombinedAccess) == attributes.end()) {
    attributes.push_back(VaultMetadataAttribute::CombinedAccess);
  }
  auto fetched = co_await tev_sdk_vq_client::routes::get_vault_metadata(*client_, vault_id, std::move(attributes));
  if (!fetched.has_value()) {
    co_return tev::Err(Error::from_vq_client_error(std::move(fetched).error(), OperationContext::Vault));
  }
  auto split = split_vault_record(std::move(fetched).value());
  if (!split.has_value()) co_return tev::Err(std::move(split).error());
  VaultRecordWithAccess& vault = split.value();

  std::vector<VaultKeyPair> pairs;
  pairs.push_back({vault.combined_access.enc_vault_key, vault_id});
  auto unlocked = unlocker::add_err_context(co_await unlock_vaults(std::move(pairs)),
                                            "unlocking vault when retrieving item");
  if (!unlocked.has_value()) co_return tev::Err(std::move(unlocked).error());
  auto decrypted = open_vault_attributes(unlocked.value().keychain, vault.record,
                                         "error decrypting vault overview when retrieving item",
                                         "error deserialzing vault overview when retrieving item");
  if (!decrypted.has_value()) co_return tev::Err(std::move(decrypted).error());
  co_return DecryptedVault{std::move(vault.record.access), std::move(decrypted).value(),
                           VaultMetadata::from_vq_vault_metadata(vault.record)};
}

}  // namespace tev_sdk_decrypted_item_api

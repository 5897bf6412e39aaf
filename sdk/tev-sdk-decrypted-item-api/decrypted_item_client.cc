/*
 * Fetches vault and group records through the shared server client and turns them into keys. A
 * vault-key lookup takes the cache lock first and reads the vault record on a miss; check_vault
 * runs the same lookup for its errors alone. Unlocking is a separate step that does not consult
 * the cache: the caller passes in vault keys it already has, and the account keys come from the
 * unlocker. Failures travel back as Error values, converted where a request or the keychain
 * reports its own error type.
 */
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_client.h"

#include <optional>
#include <string>

#include "foundation/tev-log/loggable.h"
#include "sdk/tev-sdk-decrypted-item-api/vault_record.h"
#include "sdk/tev-sdk-vq-client/routes/reading_api.h"
#include "vq/tev-vq-schema/vault_type.h"

namespace tev_sdk_decrypted_item_api {

DecryptedItemClient::DecryptedItemClient(std::shared_ptr<const tev_sdk_vq_client::AuthenticatedVqClient> client,
                                         std::unique_ptr<Provider> provider)
    : client_(std::move(client)), vault_keys_(std::make_shared<VaultKeyCache>()), unlocker_(std::move(provider)) {}

tev_async::Task<tev::Result<tev_crypto_jweb::JweB, Error>> DecryptedItemClient::get_vault_enc_key(
    VaultUuid vault_id) {
  // Declared before the guard, so it is destroyed after it: the mutex stays alive until the guard
  // has released it.
  std::shared_ptr<VaultKeyCache> cache = vault_keys_;
  tev_async::AsyncMutexGuard guard = co_await cache->mutex.lock();
  if (auto found = cache->keys.find(vault_id); found != cache->keys.end()) co_return found->second;
  auto fetched = co_await get_vault_metadata(vault_id);
  if (!fetched.has_value()) co_return tev::Err(std::move(fetched).error());
  tev_crypto_jweb::JweB key = std::move(fetched).value().combined_access.enc_vault_key;
  // Reached only after a successful fetch. The id is moved only here because the fetch above
  // needed its own copy.
  cache->keys.insert_or_assign(std::move(vault_id), key);
  co_return key;
}

tev_async::Task<tev::Result<void, Error>> DecryptedItemClient::check_vault(VaultUuid vault_id) {
  TEV_CO_TRY(co_await get_vault_enc_key(std::move(vault_id)));
  co_return tev::Result<void, Error>();
}

tev_async::Task<tev::Result<VaultRecordWithAccess, Error>> DecryptedItemClient::get_vault_metadata(
    VaultUuid vault_id) {
  std::vector<tev_sdk_vq_client::routes::VaultMetadataAttribute> attributes;
  attributes.push_back(tev_sdk_vq_client::routes::VaultMetadataAttribute::CombinedAccess);
  auto fetched = co_await tev_sdk_vq_client::routes::get_vault_metadata(*client_, vault_id, std::move(attributes));
  if (!fetched.has_value()) {
    co_return tev::Err(Error::from_vq_client_error(std::move(fetched).error(), OperationContext::Vault));
  }
  co_return split_vault_record(std::move(fetched).value());
}

tev_async::Task<tev::Result<tev_keychain::UnlockResult, Error>> DecryptedItemClient::unlock_vaults(
    std::vector<VaultKeyPair> vault_keys) {
  auto keys = co_await unlocker_.get_vaults_unlock_keys(*client_);
  if (!keys.has_value()) co_return tev::Err(std::move(keys).error());
  std::vector<tev_keychain::EncryptedVaultKey> borrowed;
  borrowed.reserve(vault_keys.size());
  for (const VaultKeyPair& pair : vault_keys) borrowed.push_back({pair.enc_vault_key, pair.vault_id});
  // A copy, since the keychain call consumes its argument while the unlocker's stored keys must
  // still serve later unlocks.
  tev_crypto_muk::Muk muk = keys.value()->muk;
  // A vault key that does not unwrap leaves this call successful; the error branch below is for
  // the keychain as a whole.
  auto unlocked = tev_keychain::Keychain::unlock_with_muk(std::move(muk), keys.value()->keysets, borrowed);
  if (!unlocked.has_value()) co_return tev::Err(Error::internal(tev_log::to_log_string(unlocked.error())));
  co_return std::move(unlocked).value();
}

tev_async::Task<tev::Result<std::vector<GroupKey>, Error>> DecryptedItemClient::get_keys_for_groups(
    std::vector<tev_uuid::Uuid<tev_uuid::Group>> group_ids) {
  using tev_sdk_vq_client::routes::GroupAttribute;
  std::vector<GroupKey> out;
  out.reserve(group_ids.size());
  for (const auto& group_id : group_ids) {
    std::vector<GroupAttribute> attributes;
    attributes.push_back(GroupAttribute::VaultAccess);
    attributes.push_back(GroupAttribute::PubKey);
    auto fetched = co_await tev_sdk_vq_client::routes::get_group(*client_, group_id, std::move(attributes));
    if (!fetched.has_value()) co_return tev::Err(Error::getting_group(fetched.error()));
    tev_vq_types::group::GroupRecord group = std::move(fetched).value();
    if (!group.pub_key.has_value()) co_return tev::Err(Error::internal("missing group pubkey"));
    auto key = tev_crypto_rsa::RsaPublicKey::try_from(*group.pub_key);
    if (!key.has_value()) co_return tev::Err(Error::internal("failed to convert public key"));
    // The record is moved only now, after its pub_key was read for the conversion above.
    out.push_back(GroupKey{std::move(group), std::move(key).value()});
  }
  co_return out;
}

}  // namespace tev_sdk_decrypted_item_api

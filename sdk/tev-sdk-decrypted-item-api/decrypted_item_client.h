// DecryptedItemClient: the item service of one signed-in client.
//
// It keeps, for the client's life, the shared server client, each vault's
// encrypted vault key (fetched once per vault) and the account unlocker.
// Every operation unlocks its own keychain from those; nothing decrypted is
// kept between operations.
//
// Vault-key lookups go through one asynchronous lock held across the vault
// request of a miss: while one operation fetches a vault record every other
// lookup of the client waits, so each vault's record is fetched once.
//
// All tasks borrow the client; it must outlive them.
#ifndef TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_DECRYPTED_ITEM_CLIENT_H_
#define TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_DECRYPTED_ITEM_CLIENT_H_

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "crypto/tev-crypto-jweb/jweb.h"
#include "crypto/tev-crypto-rsa/rsa_keys.h"
#include "crypto/tev-keychain/keychain.h"
#include "foundation/tev-async/async_mutex.h"
#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-uuid/uuid.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_api.h"
#include "sdk/tev-sdk-decrypted-item-api/error.h"
#include "sdk/tev-sdk-decrypted-item-api/unlocker.h"
#include "sdk/tev-sdk-vq-client/authenticated_client.h"
#include "vq/tev-vq-types/group.h"
#include "vq/tev-vq-types/vault_creation.h"
#include "vq/tev-vq-types/vault_item.h"
#include "vq/tev-vq-types/vault_metadata.h"

namespace tev_sdk_decrypted_item_api {

using VaultUuid = tev_uuid::Uuid<tev_uuid::Vault>;

// A vault record with its combined access taken out of it.
struct VaultRecordWithAccess {
  tev_vq_types::vault::metadata::VaultMetadataResponse record;  // combined_access empty
  tev_vq_types::vault::metadata::CombinedAccess combined_access;
};

// A vault's encrypted key and the vault it opens.
struct VaultKeyPair {
  tev_crypto_jweb::JweB enc_vault_key;
  VaultUuid vault_id;
};

// A group record and its public key.
struct GroupKey {
  tev_vq_types::group::GroupRecord group;
  tev_crypto_rsa::RsaPublicKey public_key;
};

class DecryptedItemClient final : public DecryptedItemApi {
 public:
  using Provider = unlocker::AccountUnlocker::Provider;

  DecryptedItemClient(std::shared_ptr<const tev_sdk_vq_client::AuthenticatedVqClient> client,
                      std::unique_ptr<Provider> provider);
  DecryptedItemClient(const DecryptedItemClient&) = delete;
  DecryptedItemClient& operator=(const DecryptedItemClient&) = delete;

  const std::shared_ptr<const tev_sdk_vq_client::AuthenticatedVqClient>& vq_client() const { return client_; }
  unlocker::AccountUnlocker& unlocker() { return unlocker_; }

  // The vault's key as encrypted for this account: from the cache, or from
  // the vault record (then cached). get_vault_metadata's errors pass
  // unchanged and cache nothing. The cache never holds an Environment's key,
  // so one is refused here on every call.
  tev_async::Task<tev::Result<tev_crypto_jweb::JweB, Error>> get_vault_enc_key(VaultUuid vault_id);

  // get_vault_enc_key with the key dropped; see DecryptedItemApi.
  tev_async::Task<tev::Result<void, Error>> check_vault(VaultUuid vault_id) override;

  // GET api/v3/vault/{id}?attrs=combined-access. Server errors are converted
  // for a vault operation; an Environment is refused (check_vault_type,
  // vault_record.h); a record without combined access is Internal "combined
  // access field is missing".
  tev_async::Task<tev::Result<VaultRecordWithAccess, Error>> get_vault_metadata(VaultUuid vault_id);

  // A fresh keychain from the account keys and the given vault keys, in
  // order. A vault key that does not unwrap is listed in the result; a
  // keychain failure is Internal with the keychain error's text.
  tev_async::Task<tev::Result<tev_keychain::UnlockResult, Error>> unlock_vaults(std::vector<VaultKeyPair> vault_keys);

  // Each group's record and public key, in the order of the ids, one request
  // at a time. The first failure ends the call: a failed request is
  // GettingGroup; a record without a key Internal "missing group pubkey"; a
  // key that does not convert Internal "failed to convert public key".
  tev_async::Task<tev::Result<std::vector<GroupKey>, Error>> get_keys_for_groups(
      std::vector<tev_uuid::Uuid<tev_uuid::Group>> group_ids);

  // Reading items (item_reads.cc), vaults (vault_reads.cc) and the
  // Environment item (environment_item.cc); see DecryptedItemApi.
  tev_async::Task<tev::Result<tev_model_item::Item, Error>> get_by_uuid(VaultId vault_id, ItemId item_id,
                                                                      bool include_archived) override;
  tev_async::Task<tev::Result<std::vector<std::optional<tev_model_item::Item>>, Error>> get_batch_by_uuids(
      VaultId vault_id, std::vector<ItemId> item_ids, bool include_archived) override;
  tev_async::Task<tev::Result<std::vector<ItemOverviewResponse>, Error>> list_items_overviews(
      VaultId vault_id) override;
  tev_async::Task<tev::Result<std::vector<DecryptedVault>, Error>> list_vaults(bool decrypt_details) override;
  tev_async::Task<tev::Result<DecryptedVault, Error>> get_vault_by_uuid(
      VaultId vault_id, std::vector<VaultMetadataAttribute> attributes) override;
  tev_async::Task<tev::Result<std::optional<tev_model_item::Item>, Error>> get_environment_item(
      VaultId environment_id) override;
  // Saves: item_writes.cc.
  // Reads the vault record afresh (its key and content version, not through
  // the cache), unlocks the vault (failure: Internal "unlocking vault when
  // updating items: ..."), makes every item's patch in order (the first
  // failure ends the call, nothing is sent) and sends PATCH
  // api/v3/vault/{vault}/{contentVersion}/items. Server errors are converted
  // for a vault operation. Items the server refused are in the reply, not
  // errors. `items` must outlive the task.
  tev_async::Task<tev::Result<tev_vq_types::vault::item::PatchVaultItemsResponse, Error>> update_vault_items(
      VaultUuid vault_id, const std::vector<tev_model_item::Item>& items);
  tev_async::Task<tev::Result<tev_model_item::Item, Error>> update(VaultUuid vault_id, tev_model_item::Item updated,
                                                                  tev_model_item::Item stored) override;
  tev_async::Task<tev::Result<VaultItemUpdates, Error>> update_items_state(std::vector<tev_model_item::Item> items,
                                                                           VaultUuid vault_id,
                                                                           tev_model_item::ItemState state) override;
  tev_async::Task<tev::Result<tev_model_item::Item, Error>> create(VaultUuid vault_id,
                                                                  tev_model_item::Item item) override;
  tev_async::Task<tev::Result<std::vector<ItemUpdateStatus>, Error>> create_all(
      VaultUuid vault_id, std::vector<tev_model_item::Item> items) override;
  // Files (item_files.cc); see DecryptedItemApi.
  tev_async::Task<tev::Result<tev_model_item::DocumentAttributes, Error>> upload_file(
      std::string file_name, tev::SecretBytes content) override;
  tev_async::Task<tev::Result<tev::SecretBytes, Error>> get_file_content(
      const tev_model_item::DocumentAttributes& attributes, VaultUuid vault_id,
      tev_uuid::Uuid<tev_uuid::Item> item_id) override;

  // Shares (item_shares.cc); see DecryptedItemApi.
  tev_async::Task<tev::Result<tev_vq_types::item_share::ShareItemPreflight, Error>> get_item_share_preflight(
      VaultUuid vault_id, tev_uuid::Uuid<tev_uuid::Item> item_id) override;
  tev_async::Task<tev::Result<std::vector<tev_vq_types::item_share::Recipient>, Error>>
  validate_item_share_recipients(const tev_vq_types::item_share::ShareItemPreflight& policy,
                                 const std::vector<std::string>& recipients) override;
  tev_async::Task<tev::Result<tev::SecretString, Error>> create_item_share(
      const tev_model_item::Item& item, tev_vq_types::item_share::ShareItemPreflight policy,
      std::optional<std::vector<tev_vq_types::item_share::Recipient>> recipients, VaultUuid vault_id,
      std::uint32_t expiry, bool one_time_only) override;

  // Vault management (vault_management.cc).
  //
  // A new user-created vault for the signed-in user, with access for the
  // account's mandatory groups and, unless `allow_admins_access` is false,
  // its administrator groups. Returns the creation request as it was sent.
  tev_async::Task<tev::Result<tev_vq_types::vault::VaultCreationRequest, Error>> create_vault(
      std::string title, std::optional<std::string> description, std::optional<bool> allow_admins_access) override;
  // Replaces the vault's title and description when given, re-encrypting its
  // attributes for the attribute version just read. Returns the vault as read
  // (metadata and access list) with its new attributes. Any failure of the
  // update request itself is Internal "vq request failed".
  tev_async::Task<tev::Result<DecryptedVault, Error>> update_vault(VaultUuid vault_id, std::optional<std::string> title,
                                                                  std::optional<std::string> description) override;
  // Deletes a vault; an Environment (type "D") is refused before any deletion.
  tev_async::Task<tev::Result<void, Error>> delete_vault(VaultUuid vault_id) override;
  // Wraps the vault's key to each accessor, in order, and sends the records
  // in one access update. No request is sent when a record cannot be built.
  tev_async::Task<tev::Result<void, Error>> grant_vault_access(VaultUuid vault_id, std::vector<VaultAccess> accesses);
  tev_async::Task<tev::Result<ExportedVaultKey, Error>> get_sym_key_and_sn(VaultUuid vault_id) override;
  // A fresh keychain holding the account keysets and no vault key.
  tev_async::Task<tev::Result<tev_keychain::UnlockResult, Error>> unlock_keysets();

 private:
  struct VaultKeyCache {
    tev_async::AsyncMutex mutex;
    std::unordered_map<VaultUuid, tev_crypto_jweb::JweB> keys;  // guarded by mutex
  };

  std::shared_ptr<const tev_sdk_vq_client::AuthenticatedVqClient> client_;
  std::shared_ptr<VaultKeyCache> vault_keys_;
  unlocker::AccountUnlocker unlocker_;
};

}  // namespace tev_sdk_decrypted_item_api

#endif  // TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_DECRYPTED_ITEM_CLIENT_H_

// DecryptedItemApi: the item service as the operation handlers and the
// secret-reference resolution see it. DecryptedItemClient is its one
// implementation; the item, vault, file, share and Environment operations are
// added here as they are built.
#ifndef TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_DECRYPTED_ITEM_API_H_
#define TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_DECRYPTED_ITEM_API_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-uuid/uuid.h"
#include "model/tev-model-item/document_attributes.h"
#include "model/tev-model-item/item.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_vault.h"
#include "sdk/tev-sdk-decrypted-item-api/error.h"
#include "sdk/tev-sdk-decrypted-item-api/item_overview_response.h"
#include "sdk/tev-sdk-decrypted-item-api/item_updates.h"
#include "sdk/tev-sdk-decrypted-item-api/vault_management.h"
#include "sdk/tev-sdk-vq-client/routes/reading_api.h"
#include "vq/tev-vq-types/item_share.h"
#include "vq/tev-vq-types/vault_creation.h"

namespace tev_sdk_decrypted_item_api {

class DecryptedItemApi {
 public:
  using VaultId = tev_uuid::Uuid<tev_uuid::Vault>;
  using ItemId = tev_uuid::Uuid<tev_uuid::Item>;
  using VaultMetadataAttribute = tev_sdk_vq_client::routes::VaultMetadataAttribute;

  virtual ~DecryptedItemApi() = default;

  // Reading items. A deleted item is never returned, an archived one only
  // when `include_archived` is set (otherwise ItemNotInAllowedState).
  //
  // One item: the vault key first (a cache miss fetches the vault record),
  // then the item request.
  virtual tev_async::Task<tev::Result<tev_model_item::Item, Error>> get_by_uuid(VaultId vault_id, ItemId item_id,
                                                                              bool include_archived) = 0;
  // All ids in one request, sent before the vault key is looked up. One entry
  // per entry of the reply, in its order, none where it holds null; one item
  // in a state not allowed fails the whole call.
  virtual tev_async::Task<tev::Result<std::vector<std::optional<tev_model_item::Item>>, Error>> get_batch_by_uuids(
      VaultId vault_id, std::vector<ItemId> item_ids, bool include_archived) = 0;
  // Every record's overview, in the reply's order, archived and deleted ones
  // included (each with its state); details are never decrypted.
  virtual tev_async::Task<tev::Result<std::vector<ItemOverviewResponse>, Error>> list_items_overviews(
      VaultId vault_id) = 0;

  // Whether item operations may use the vault: its key looked up as they
  // look it up (the vault-key cache; a miss reads the vault record), so that
  // an id that names no vault, or an Environment, is refused with that
  // lookup's error. Operations whose first request needs no vault key (file
  // uploads, the share policy) call it before sending anything.
  virtual tev_async::Task<tev::Result<void, Error>> check_vault(VaultId vault_id) = 0;

  // Reading vaults.
  //
  // Every vault of the listing, ascending by id text, without access records.
  // Each listed vault's key is stored in the vault-key cache before anything
  // is decrypted; the attributes are decrypted only when `decrypt_details`.
  virtual tev_async::Task<tev::Result<std::vector<DecryptedVault>, Error>> list_vaults(bool decrypt_details) = 0;
  // One vault with the attributes asked for (combined access always added at
  // the end), its decrypted attributes and its access records. The cache is
  // neither read nor written.
  virtual tev_async::Task<tev::Result<DecryptedVault, Error>> get_vault_by_uuid(
      VaultId vault_id, std::vector<VaultMetadataAttribute> attributes) = 0;

  // The one item of an Environment (a vault of type "D"), or none when it
  // holds none. The vault record is read on every call.
  virtual tev_async::Task<tev::Result<std::optional<tev_model_item::Item>, Error>> get_environment_item(
      VaultId environment_id) = 0;
  // Saves: each is one vault record read and one PATCH of the vault's items
  // (item_writes.cc). The service must outlive the tasks.

  // Carries `updated` onto `stored` (apply_item_updates, at the current
  // second) and saves it; the result is the stored item with the version the
  // server gave it. A refused item fails with its reason's error.
  virtual tev_async::Task<tev::Result<tev_model_item::Item, Error>> update(tev_uuid::Uuid<tev_uuid::Vault> vault_id,
                                                                          tev_model_item::Item updated,
                                                                          tev_model_item::Item stored) = 0;
  // Sets the state of every item (nothing else changes, their times neither)
  // and saves them: one status per item in list order, refused ones Failed.
  virtual tev_async::Task<tev::Result<VaultItemUpdates, Error>> update_items_state(
      std::vector<tev_model_item::Item> items, tev_uuid::Uuid<tev_uuid::Vault> vault_id,
      tev_model_item::ItemState state) = 0;
  // Stores a new item, both its times set to the current second; the result
  // carries the version the server gave it. A refused item fails with its
  // reason's error.
  virtual tev_async::Task<tev::Result<tev_model_item::Item, Error>> create(tev_uuid::Uuid<tev_uuid::Vault> vault_id,
                                                                          tev_model_item::Item item) = 0;
  // Stores new items in one request, all with one creation time: one status
  // per item in list order, refused ones Failed.
  virtual tev_async::Task<tev::Result<std::vector<ItemUpdateStatus>, Error>> create_all(
      tev_uuid::Uuid<tev_uuid::Vault> vault_id, std::vector<tev_model_item::Item> items) = 0;
  // Files (item_files.cc). A file is protected by its own key, which travels
  // in the item's details; neither operation unlocks a keychain.

  // Encrypts `content` under a new file key and uploads it (POST api/v3/file,
  // the encrypted bytes sent as they are). Checks, in order and before
  // anything is encrypted or sent: the length fits 32 bits (Internal "file
  // content size conversion failed"), at most 50,000,000 bytes
  // (FileTooLarge), a name (FileWithoutName). The attributes carry the
  // server's file id and signing key. A signing key that does not convert
  // leaves the stored blob behind (there is no route to remove it).
  virtual tev_async::Task<tev::Result<tev_model_item::DocumentAttributes, Error>> upload_file(
      std::string file_name, tev::SecretBytes content) = 0;

  // Downloads and decrypts the file the attributes name: FileTooLarge for an
  // announced size above 50,000,000 bytes and Internal "file uuid not found"
  // without a document id, both unsent. A file with a signing key comes from
  // api/v2/file/{vault}/{item}/{file}, any other from api/v3/file/{file}.
  // The integrity hash is checked before the bytes are opened.
  virtual tev_async::Task<tev::Result<tev::SecretBytes, Error>> get_file_content(
      const tev_model_item::DocumentAttributes& attributes, tev_uuid::Uuid<tev_uuid::Vault> vault_id,
      tev_uuid::Uuid<tev_uuid::Item> item_id) = 0;

  // Shares (item_shares.cc). Server failures are converted for a share
  // operation ("sharing an item").

  // The account's sharing policy for the item, as the server sends it; asked
  // for only after check_vault.
  virtual tev_async::Task<tev::Result<tev_vq_types::item_share::ShareItemPreflight, Error>>
  get_item_share_preflight(tev_uuid::Uuid<tev_uuid::Vault> vault_id, tev_uuid::Uuid<tev_uuid::Item> item_id) = 0;

  // The texts as typed recipients of the kinds the policy allows, repeats
  // dropped (the first keeps its place), after the server accepted all of
  // them. A text that is no allowed recipient is BadInput before any
  // request; a list the server rejects in part is BadInput.
  virtual tev_async::Task<tev::Result<std::vector<tev_vq_types::item_share::Recipient>, Error>>
  validate_item_share_recipients(const tev_vq_types::item_share::ShareItemPreflight& policy,
                                 const std::vector<std::string>& recipients) = 0;

  // Stores a copy of the item, encrypted with a new share secret, as a share
  // of the vault's item and returns its link: the server's address, "#" and
  // the secret's text. Recipients (present and not empty) make a share for
  // them alone, otherwise anyone holding the link may open it. Every check
  // that needs no server comes before the first request; nothing is stored
  // unless the final request succeeds.
  virtual tev_async::Task<tev::Result<tev::SecretString, Error>> create_item_share(
      const tev_model_item::Item& item, tev_vq_types::item_share::ShareItemPreflight policy,
      std::optional<std::vector<tev_vq_types::item_share::Recipient>> recipients,
      tev_uuid::Uuid<tev_uuid::Vault> vault_id, std::uint32_t expiry, bool one_time_only) = 0;

  // Vault management (vault_management.cc). The vault's decrypted key as its
  // JWK text, with the serial number of the caller's access to it. The vault
  // record is fetched on every call (the vault-key cache is neither read nor
  // written).
  virtual tev_async::Task<tev::Result<ExportedVaultKey, Error>> get_sym_key_and_sn(VaultId vault_id) = 0;

  // A new user-created vault for the signed-in user, with access for the
  // account's mandatory groups and, unless `allow_admins_access` is false,
  // its administrator groups. Returns the creation request as it was sent.
  virtual tev_async::Task<tev::Result<tev_vq_types::vault::VaultCreationRequest, Error>> create_vault(
      std::string title, std::optional<std::string> description, std::optional<bool> allow_admins_access) = 0;
  // Replaces the vault's title and description when given; returns the vault
  // as read before the change, carrying its new attributes.
  virtual tev_async::Task<tev::Result<DecryptedVault, Error>> update_vault(VaultId vault_id,
                                                                          std::optional<std::string> title,
                                                                          std::optional<std::string> description) = 0;
  // Deletes a vault; an Environment (type "D") is refused before any deletion.
  virtual tev_async::Task<tev::Result<void, Error>> delete_vault(VaultId vault_id) = 0;

 protected:
  DecryptedItemApi() = default;
  DecryptedItemApi(const DecryptedItemApi&) = default;
  DecryptedItemApi& operator=(const DecryptedItemApi&) = default;
};

}  // namespace tev_sdk_decrypted_item_api

#endif  // TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_DECRYPTED_ITEM_API_H_

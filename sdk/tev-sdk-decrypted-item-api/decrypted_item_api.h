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
#include "sdk/tev-sdk-decrypted-item-api/error.h"
#include "vq/tev-vq-types/item_share.h"

namespace tev_sdk_decrypted_item_api {

class DecryptedItemApi {
 public:
  virtual ~DecryptedItemApi() = default;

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

  // The account's sharing policy for the item, as the server sends it.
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

 protected:
  DecryptedItemApi() = default;
  DecryptedItemApi(const DecryptedItemApi&) = default;
  DecryptedItemApi& operator=(const DecryptedItemApi&) = default;
};

}  // namespace tev_sdk_decrypted_item_api

#endif  // TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_DECRYPTED_ITEM_API_H_

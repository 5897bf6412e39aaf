// DecryptedItemApi: the item service as the operation handlers and the
// secret-reference resolution see it. DecryptedItemClient is its one
// implementation; the item, vault, file, share and Environment operations are
// added here as they are built.
#ifndef TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_DECRYPTED_ITEM_API_H_
#define TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_DECRYPTED_ITEM_API_H_

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-uuid/uuid.h"
#include "sdk/tev-sdk-decrypted-item-api/error.h"
#include "sdk/tev-sdk-decrypted-item-api/vault_management.h"

namespace tev_sdk_decrypted_item_api {

class DecryptedItemApi {
 public:
  virtual ~DecryptedItemApi() = default;

  // The vault's decrypted key as its JWK text, with the serial number of the
  // caller's access to it. The vault record is fetched on every call (the
  // vault-key cache is neither read nor written).
  virtual tev_async::Task<tev::Result<ExportedVaultKey, Error>> get_sym_key_and_sn(
      tev_uuid::Uuid<tev_uuid::Vault> vault_id) = 0;

 protected:
  DecryptedItemApi() = default;
  DecryptedItemApi(const DecryptedItemApi&) = default;
  DecryptedItemApi& operator=(const DecryptedItemApi&) = default;
};

}  // namespace tev_sdk_decrypted_item_api

#endif  // TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_DECRYPTED_ITEM_API_H_

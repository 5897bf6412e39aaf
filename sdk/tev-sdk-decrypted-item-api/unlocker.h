// unlocker::AccountUnlocker: the account's keysets and unlock key, computed
// once per client.
//
// The first caller fetches the keysets, then takes the unlock provider out of
// its slot (the slot's lock is held only for that) and turns it into the
// unlock key. Callers arriving meanwhile wait and read the stored value. A
// failed keysets request leaves the provider in place and the cell empty, so
// a later call can finish the job; a provider, once taken, is gone for good.
#ifndef TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_UNLOCKER_H_
#define TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_UNLOCKER_H_

#include <memory>
#include <vector>

#include "crypto/tev-crypto-muk/muk.h"
#include "crypto/tev-keychain/keyset.h"
#include "foundation/tev-async/async_mutex.h"
#include "foundation/tev-async/async_once_cell.h"
#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "sdk/tev-sdk-decrypted-item-api/error.h"
#include "sdk/tev-sdk-vq-client/auth_flow.h"
#include "sdk/tev-sdk-vq-client/authenticated_client.h"

namespace tev_sdk_decrypted_item_api::unlocker {

// What every keychain unlock of the client starts from.
struct VaultsUnlockKeys {
  tev_crypto_muk::Muk muk;
  // In server order.
  std::vector<tev_keychain::EncryptedKeyset> keysets;
};

class AccountUnlocker {
 public:
  using Provider = tev_sdk_vq_client::auth_flow::AccountUnlockProvider;

  // A null provider makes a client that never gets account keys.
  explicit AccountUnlocker(std::unique_ptr<Provider> provider) : provider_(std::move(provider)) {}
  AccountUnlocker(const AccountUnlocker&) = delete;
  AccountUnlocker& operator=(const AccountUnlocker&) = delete;

  // The keys, computed on first use with requests through `client`. Errors:
  // the keysets request's, converted for a vault operation; Internal "no
  // credentials available for unlocking vaults" without a provider; Internal
  // with the provider's message when it fails (the provider is then spent).
  // The unlocker must outlive the task.
  tev_async::Task<tev::Result<const VaultsUnlockKeys*, Error>> get_vaults_unlock_keys(
      const tev_sdk_vq_client::AuthenticatedVqClient& client);

 private:
  tev_async::Task<tev::Result<VaultsUnlockKeys, Error>> compute_keys(
      const tev_sdk_vq_client::AuthenticatedVqClient& client);

  tev_async::AsyncMutex provider_mutex_;
  std::unique_ptr<Provider> provider_;  // guarded by provider_mutex_
  tev_async::AsyncOnceCell<VaultsUnlockKeys> keys_;
};

}  // namespace tev_sdk_decrypted_item_api::unlocker

#endif  // TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_UNLOCKER_H_

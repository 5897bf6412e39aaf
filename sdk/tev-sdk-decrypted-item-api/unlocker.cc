/*
 * Fetches the account's keysets and turns the one-use provider into the unlock key, with a
 * once-cell keeping the result for later calls.
 */
#include "sdk/tev-sdk-decrypted-item-api/unlocker.h"

#include <utility>

#include "sdk/tev-sdk-vq-client/routes/account_api.h"

namespace tev_sdk_decrypted_item_api::unlocker {

tev_async::Task<tev::Result<const VaultsUnlockKeys*, Error>> AccountUnlocker::get_vaults_unlock_keys(
    const tev_sdk_vq_client::AuthenticatedVqClient& client) {
  co_return co_await keys_.get_or_try_init([this, &client] { return compute_keys(client); });
}

tev_async::Task<tev::Result<VaultsUnlockKeys, Error>> AccountUnlocker::compute_keys(
    const tev_sdk_vq_client::AuthenticatedVqClient& client) {
  auto fetched = co_await tev_sdk_vq_client::routes::get_account_keysets(client);
  if (!fetched.has_value()) {
    co_return tev::Err(Error::from_vq_client_error(std::move(fetched).error(), OperationContext::Vault));
  }
  std::vector<tev_keychain::EncryptedKeyset> keysets = std::move(fetched).value().keysets;

  std::unique_ptr<Provider> provider;
  {
    tev_async::AsyncMutexGuard guard = co_await provider_mutex_.lock();
    provider = std::move(provider_);
  }
  // The slot is empty either because no provider was given or because an earlier attempt took it
  // and then failed.
  if (provider == nullptr) co_return tev::Err(Error::internal("no credentials available for unlocking vaults"));

  // The keysets are only viewed here, so they can still be moved into the result afterwards. The
  // order of these two steps must stay.
  auto muk = tev_sdk_vq_client::auth_flow::into_muk(std::move(provider), keysets);
  if (!muk.has_value()) co_return tev::Err(Error::internal(muk.error().display()));
  co_return VaultsUnlockKeys{std::move(muk).value(), std::move(keysets)};
}

}  // namespace tev_sdk_decrypted_item_api::unlocker

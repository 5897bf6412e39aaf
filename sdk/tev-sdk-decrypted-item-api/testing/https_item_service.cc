/*
 * Brings up a loopback server with its account store, signs a client in over the native transport
 * and builds the item service the tests use. The server's service-account token is the source of
 * everything else: it yields the sign-in credentials, and it is read again for each unlock
 * provider. The clients made by new_client() share one signed-in server client but each take their
 * own provider. Vaults and items go straight into the store, so adding them needs no signed-in
 * client.
 */
#include "sdk/tev-sdk-decrypted-item-api/testing/https_item_service.h"

#include <gtest/gtest.h>

#include <utility>

#include "foundation/tev-async/block_on.h"
#include "sdk/tev-sdk-device/device.h"
#include "sdk/tev-sdk-vq-client/auth_flow.h"
#include "sdk/tev-sdk-vq-client/authenticate.h"
#include "sdk/tev-sdk-vq-client/testing/sign_in_fixture.h"
#include "sdk/tev-sdk-vq-client/unauthenticated_client.h"
#include "testing/test-server/keyset_fixture.h"

namespace tev_sdk_decrypted_item_api::testing {

namespace sign_in = tev_sdk_vq_client::testing;

// Counts the call before its outcome is known, so a failed unlock is counted too. The wrapped
// provider is moved out, which makes this wrapper good for one use, as the && qualifier says.
tev::Result<tev_crypto_muk::Muk, tev_sdk_vq_client::Error> CountingUnlockProvider::into_muk(
    std::span<const tev_keychain::EncryptedKeyset> keysets) && {
  ++*uses_;
  return tev_sdk_vq_client::auth_flow::into_muk(std::move(inner_), keysets);
}

HttpsItemService::HttpsItemService() : HttpsItemService(tev_test_server::ProtocolOptions{}) {}

// The members are initialized in the order of their declaration: ca_ comes first because both the
// server and the fetcher are built from it, and the store needs a running server.
HttpsItemService::HttpsItemService(tev_test_server::ProtocolOptions options)
    : server_(std::make_unique<tev_test_server::ProtocolServer>(ca_, std::move(options))),
      store_(std::make_unique<tev_test_server::AccountStore>(*server_)),
      fetcher_(sign_in::fetcher_trusting_only(ca_)) {
  // The sign-in a client makes at creation, with the token's own device and throttle secret.
  auto credentials = sign_in::token_credentials(server_->service_account_token());
  // The device id, the throttle secret and the sign-in address must all be read before
  // `credentials` is moved into `auth` below.
  const tev_sdk_device::device::SdkDevice device(credentials->device_uuid.as_str(), sign_in::client_config());
  std::shared_ptr<tev_sdk_throttle_token::ThrottleTokenSource> throttle;
  if (credentials->throttle_secret.has_value())
    throttle = std::make_shared<tev_sdk_throttle_token::ThrottleTokenSource>(std::move(*credentials->throttle_secret));
  const tev_sdk_vq_client::UnauthenticatedVqClient unauthenticated(credentials->sign_in_address, device, fetcher_, {},
                                                                   std::move(throttle));
  const tev_sdk_vq_client::auth_flow::AuthCredentials auth(std::move(credentials));
  auto signed_in = tev_async::block_on(tev_sdk_vq_client::authenticate(unauthenticated, auth, device));
  // A constructor cannot return an error, so the failure is recorded with the test. Both
  // vq_client_ and client_ stay null, and client() must not be used after it.
  if (!signed_in.has_value()) {
    ADD_FAILURE() << "sign-in failed: " << signed_in.error().display();
    return;
  }
  vq_client_ = std::make_shared<const tev_sdk_vq_client::AuthenticatedVqClient>(std::move(signed_in).value());
  client_ = new_client(token_unlock_provider());
}

// The destructor's body runs before the members are destroyed, so the latched replies are released
// while the store and the server still exist.
HttpsItemService::~HttpsItemService() { store_->release_all_latched(); }

std::unique_ptr<DecryptedItemClient> HttpsItemService::new_client(std::unique_ptr<Provider> provider) const {
  return std::make_unique<DecryptedItemClient>(vq_client_, std::move(provider));
}

std::unique_ptr<Provider> HttpsItemService::token_unlock_provider() const {
  // The credentials are made anew from the token because those of the sign-in were moved away in
  // the constructor.
  return std::make_unique<tev_sdk_vq_client::auth_flow::UnlockCredentials>(
      sign_in::token_credentials(server_->service_account_token()));
}

tev_test_server::VaultKeyFixture HttpsItemService::add_vault(tev_test_server::StoredVault vault,
                                                             tev_test_server::SealedVaultOptions options,
                                                             const std::string& attrs) {
  return store_->add_sealed_vault(std::move(vault), attrs, options);
}

std::string HttpsItemService::add_item(const std::string& vault_uuid, const tev_test_server::SealedItem& item) {
  return store_->add_sealed_item(vault_uuid, item).value_or("");
}

std::string HttpsItemService::group_public_key(const std::string& kid) {
  return tev_test_server::RsaKeyPairFixture(kid).public_jwk();
}

}  // namespace tev_sdk_decrypted_item_api::testing

// Test-only: the item service of one signed-in client over HTTPS.
//
// HttpsItemService starts a loopback protocol server with its account store,
// signs in with the server's service-account token over the native transport
// (a real sign-in: SRP, session MACs and envelopes checked by the server's
// own OpenSSL code) and builds a DecryptedItemClient on the signed-in server
// client with the token's unlock provider. The store's vaults and items are
// made with OpenSSL under keys wrapped to the account's keysets, so every
// decryption the library does is checked against an independent sealing.
//
//   HttpsItemService service;
//   service.add_vault({.uuid = "v1"});
//   service.add_item("v1", {.uuid = "i1", .overview = R"({"title":"Bank"})"});
//   service.store().set_fault(StoreRoute::GetVault, 1, StoreFault::status_code(503));
//   auto key = tev_async::block_on(service.client().get_vault_enc_key(VaultUuid("v1")));
//
// Suites of later operations add their routes' checks to the store and use
// the same harness; one harness per test keeps the store's counts its own.
#ifndef TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_TESTING_HTTPS_ITEM_SERVICE_H_
#define TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_TESTING_HTTPS_ITEM_SERVICE_H_

#include <atomic>
#include <memory>
#include <string>

#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_client.h"
#include "sdk/tev-sdk-native-fetcher/native_fetcher.h"
#include "sdk/tev-sdk-vq-client/authenticated_client.h"
#include "testing/test-server/account_store.h"
#include "testing/test-server/protocol_server.h"
#include "testing/test-server/test_ca.h"

namespace tev_sdk_decrypted_item_api::testing {

using Provider = DecryptedItemClient::Provider;

// Passes the unlock key of the provider it wraps, counting the calls in `uses`.
class CountingUnlockProvider final : public Provider {
 public:
  CountingUnlockProvider(std::unique_ptr<Provider> inner, std::shared_ptr<std::atomic<int>> uses)
      : inner_(std::move(inner)), uses_(std::move(uses)) {}
  tev::Result<tev_crypto_muk::Muk, tev_sdk_vq_client::Error> into_muk(
      std::span<const tev_keychain::EncryptedKeyset> keysets) && override;

 private:
  std::unique_ptr<Provider> inner_;
  std::shared_ptr<std::atomic<int>> uses_;
};

class HttpsItemService {
 public:
  // Starts the server and signs in; a failed sign-in is a test failure and
  // leaves vq_client() null.
  HttpsItemService();
  explicit HttpsItemService(tev_test_server::ProtocolOptions options);
  // Releases every latched reply first, so that no server thread waits on a
  // client that is gone.
  ~HttpsItemService();
  HttpsItemService(const HttpsItemService&) = delete;
  HttpsItemService& operator=(const HttpsItemService&) = delete;

  tev_test_server::ProtocolServer& server() { return *server_; }
  tev_test_server::AccountStore& store() { return *store_; }
  // The transport every request of the harness goes through (its counters).
  const tev_sdk_native_fetcher::NativeHttpFetcher& transport() const { return *fetcher_; }

  // The signed-in server client; it signs in again when a session is refused.
  const std::shared_ptr<const tev_sdk_vq_client::AuthenticatedVqClient>& vq_client() const { return vq_client_; }
  // The item service over vq_client() with the token's unlock provider,
  // made once per harness.
  DecryptedItemClient& client() { return *client_; }
  // Another item service over the same server client (its own unlocker and
  // vault-key cache); a null provider makes one that cannot unlock.
  std::unique_ptr<DecryptedItemClient> new_client(std::unique_ptr<Provider> provider) const;
  // A fresh provider of the token's unlock key (the service account's own).
  std::unique_ptr<Provider> token_unlock_provider() const;

  // A vault whose key is wrapped to the account's keysets, its attributes
  // sealed under that key; the store keeps the key for add_item.
  tev_test_server::VaultKeyFixture add_vault(tev_test_server::StoredVault vault,
                                             tev_test_server::SealedVaultOptions options = {},
                                             const std::string& attrs = R"({"name":"Vault","desc":"","type":"U"})");
  // An item of a vault made by add_vault, its overview and details sealed
  // under the vault's key; returns the stored record (empty for an unknown vault).
  std::string add_item(const std::string& vault_uuid, const tev_test_server::SealedItem& item);
  // A fresh RSA-2048 public JWK (RSA-OAEP-256) with the key id, as a group's "pubKey".
  static std::string group_public_key(const std::string& kid);

 private:
  tev_test_server::TestCa ca_;
  // Declared so that they go in the order: item service, server client,
  // transport, store, server.
  std::unique_ptr<tev_test_server::ProtocolServer> server_;
  std::unique_ptr<tev_test_server::AccountStore> store_;
  std::shared_ptr<tev_sdk_native_fetcher::NativeHttpFetcher> fetcher_;
  std::shared_ptr<const tev_sdk_vq_client::AuthenticatedVqClient> vq_client_;
  std::unique_ptr<DecryptedItemClient> client_;
};

}  // namespace tev_sdk_decrypted_item_api::testing

#endif  // TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_TESTING_HTTPS_ITEM_SERVICE_H_

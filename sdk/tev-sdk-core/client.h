// tev_sdk_core::Client: one signed-in service account, shared by every
// invocation on its id: the signed-in server client and the item service
// built on it, which keeps the account-unlock provider until the account's
// keysets are first unlocked and then the account keys and vault keys for
// the client's life.
#ifndef TEV_SDK_TEV_SDK_CORE_CLIENT_H_
#define TEV_SDK_TEV_SDK_CORE_CLIENT_H_

#include <memory>

#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_client.h"
#include "sdk/tev-sdk-vq-client/auth_flow.h"
#include "sdk/tev-sdk-vq-client/authenticated_client.h"

namespace tev_sdk_core {

class Client {
 public:
  // A null server client makes a client that does not talk to a server
  // (tests): it has no item service, and the provider is dropped.
  Client(std::shared_ptr<const tev_sdk_vq_client::AuthenticatedVqClient> vq_client,
         std::unique_ptr<tev_sdk_vq_client::auth_flow::AccountUnlockProvider> unlock_provider)
      : vq_client_(std::move(vq_client)) {
    if (vq_client_ != nullptr) {
      item_client_ = std::make_shared<tev_sdk_decrypted_item_api::DecryptedItemClient>(vq_client_,
                                                                                       std::move(unlock_provider));
      item_service_ = item_client_;
    }
  }
  // A client without a server client whose item service is `item_service`
  // (tests: a fake of the item service).
  explicit Client(std::shared_ptr<tev_sdk_decrypted_item_api::DecryptedItemApi> item_service)
      : item_service_(std::move(item_service)) {}
  virtual ~Client() = default;
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  const std::shared_ptr<const tev_sdk_vq_client::AuthenticatedVqClient>& vq_client() const { return vq_client_; }
  // The item service, sharing vq_client(); null without a server client.
  const std::shared_ptr<tev_sdk_decrypted_item_api::DecryptedItemClient>& item_client() const { return item_client_; }
  // The item service the operations use: item_client(), or the one the
  // client was made with; null when it has neither.
  tev_sdk_decrypted_item_api::DecryptedItemApi* item_service() const { return item_service_.get(); }

 private:
  std::shared_ptr<const tev_sdk_vq_client::AuthenticatedVqClient> vq_client_;
  std::shared_ptr<tev_sdk_decrypted_item_api::DecryptedItemClient> item_client_;
  std::shared_ptr<tev_sdk_decrypted_item_api::DecryptedItemApi> item_service_;
};

}  // namespace tev_sdk_core

#endif  // TEV_SDK_TEV_SDK_CORE_CLIENT_H_

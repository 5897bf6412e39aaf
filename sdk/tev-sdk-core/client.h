// tev_sdk_core::Client: one signed-in service account, shared by every
// invocation on its id: the signed-in server client (shared with the item
// client) and the account-unlock provider, which hands out the account unlock
// key once, under its lock, when the account's keysets are first unlocked.
#ifndef TEV_SDK_TEV_SDK_CORE_CLIENT_H_
#define TEV_SDK_TEV_SDK_CORE_CLIENT_H_

#include <memory>

#include "foundation/tev-async/async_mutex.h"
#include "sdk/tev-sdk-vq-client/auth_flow.h"
#include "sdk/tev-sdk-vq-client/authenticated_client.h"

namespace tev_sdk_core {

// The unlock provider until it is used (then empty), behind its lock.
struct UnlockProviderSlot {
  tev_async::AsyncMutex mutex;
  std::unique_ptr<tev_sdk_vq_client::auth_flow::AccountUnlockProvider> provider;  // guarded by mutex
};

class Client {
 public:
  // Either part may be null for clients that do not talk to a server (tests).
  Client(std::shared_ptr<const tev_sdk_vq_client::AuthenticatedVqClient> vq_client,
         std::unique_ptr<tev_sdk_vq_client::auth_flow::AccountUnlockProvider> unlock_provider)
      : vq_client_(std::move(vq_client)), unlock_(std::make_shared<UnlockProviderSlot>()) {
    unlock_->provider = std::move(unlock_provider);
  }
  virtual ~Client() = default;
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  const std::shared_ptr<const tev_sdk_vq_client::AuthenticatedVqClient>& vq_client() const { return vq_client_; }
  const std::shared_ptr<UnlockProviderSlot>& unlock_provider() const { return unlock_; }

 private:
  std::shared_ptr<const tev_sdk_vq_client::AuthenticatedVqClient> vq_client_;
  std::shared_ptr<UnlockProviderSlot> unlock_;
};

}  // namespace tev_sdk_core

#endif  // TEV_SDK_TEV_SDK_CORE_CLIENT_H_

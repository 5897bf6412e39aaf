// Test-only: operations of a signed-in client run through the dispatcher
// against the loopback server's account store, whose call log holds every
// request body opened.
//
//   HttpsHandlerHarness h;
//   const auto vault = h.service.add_vault({.uuid = h.id("vault", 1)});
//   Outcome out = h.run(operations::VaultsRevokeGroupPermissions{...});
//   h.store().calls(StoreRoute::RevokeGroupAccess)
#ifndef TEV_SDK_TEV_SDK_CORE_HANDLERS_HTTPS_HANDLER_HARNESS_H_
#define TEV_SDK_TEV_SDK_CORE_HANDLERS_HTTPS_HANDLER_HARNESS_H_

#include <memory>
#include <string>
#include <utility>

#include "foundation/tev-async/block_on.h"
#include "sdk/tev-sdk-core/client.h"
#include "sdk/tev-sdk-core/invocation/dispatch.h"
#include "sdk/tev-sdk-decrypted-item-api/testing/https_item_service.h"

namespace tev_sdk_core::handlers::testing {

struct HttpsHandlerHarness {
  tev_sdk_decrypted_item_api::testing::HttpsItemService service;
  std::shared_ptr<Client> client =
      std::make_shared<Client>(service.vq_client(), service.token_unlock_provider());

  tev_test_server::AccountStore& store() { return service.store(); }

  invocations::Outcome run(AuthenticatedInvocation::Operation operation) {
    return tev_async::block_on(
        invocations::handle_authenticated_invocation(client, AuthenticatedInvocation{std::move(operation)}));
  }

  // A request target without a trailing "?" (how a request without a query
  // goes out).
  static std::string without_empty_query(std::string target) {
    if (!target.empty() && target.back() == '?') target.pop_back();
    return target;
  }

  // A 26-character id: the prefix, zeros, the number.
  static std::string id(const std::string& prefix, int number) {
    const std::string digits = std::to_string(number);
    return prefix + std::string(26 - prefix.size() - digits.size(), '0') + digits;
  }
};

}  // namespace tev_sdk_core::handlers::testing

#endif  // TEV_SDK_TEV_SDK_CORE_HANDLERS_HTTPS_HANDLER_HARNESS_H_

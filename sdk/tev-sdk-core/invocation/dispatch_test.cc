#include "sdk/tev-sdk-core/invocation/dispatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "sdk/tev-sdk-core/client.h"

namespace tev_sdk_core::invocations {
namespace {

// Polls a task once; the handlers here finish without waiting.
Outcome run_to_end(tev_async::Task<Outcome> task) {
  tev_async::PollableTask<Outcome> root(std::move(task));
  const tev_async::Waker waker;
  EXPECT_TRUE(root.poll(waker));
  return root.take_result();
}

// A share of a stand-in owner: the client type is opaque here, only the count matters.
ClientHandle client_share(const std::shared_ptr<int>& owner) { return ClientHandle(owner, nullptr); }

TEST(Dispatch, EachOperationWithoutAClientReachesItsOwnHandler) {
  operations::ValidateSecretReference validate;
  validate.secret_reference = "tev://vault/item/field";
  const Outcome valid = run_to_end(handle_unauthenticated_invocation(UnauthenticatedInvocation{validate}));
  ASSERT_TRUE(valid.has_value()) << valid.error().to_json();
  EXPECT_EQ(valid.value(), "");
  validate.secret_reference = "tev://vault/item";
  const Outcome invalid = run_to_end(handle_unauthenticated_invocation(UnauthenticatedInvocation{validate}));
  ASSERT_FALSE(invalid.has_value());
  EXPECT_EQ(invalid.error().kind(), ErrorKind::ParsingSecretReference);

  operations::GeneratePassword generate;
  generate.recipe = operations::PasswordRecipe{operations::PasswordRecipe::Pin{6}};
  const Outcome password = run_to_end(handle_unauthenticated_invocation(UnauthenticatedInvocation{generate}));
  ASSERT_TRUE(password.has_value()) << password.error().to_json();
  EXPECT_EQ(password.value().size(), std::string("{\"password\":\"123456\"}").size()) << password.value().view();
  EXPECT_EQ(password.value().view().rfind("{\"password\":\"", 0), 0u) << password.value().view();
}

TEST(Dispatch, TheRunningOperationHoldsOneClientShareUntilItsTaskEnds) {
  auto owner = std::make_shared<int>(0);
  {
    auto task = handle_authenticated_invocation(client_share(owner), AuthenticatedInvocation{operations::ItemsGet{}});
    // Nothing has run yet, but the operation already owns its share.
    EXPECT_EQ(owner.use_count(), 2);
  }
  EXPECT_EQ(owner.use_count(), 1);  // dropped before it ran
  {
    // A client that talks to no server: the handler runs on it.
    Client offline(nullptr, nullptr);
    tev_async::PollableTask<Outcome> root(handle_authenticated_invocation(
        ClientHandle(owner, &offline), AuthenticatedInvocation{operations::VaultsRevokeGroupPermissions{}}));
    // Its empty ids are refused before the item service is used: it ends at once.
    EXPECT_TRUE(root.poll(tev_async::Waker()));
    const Outcome refused = root.take_result();
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind(), ErrorKind::InvalidConfiguration);
  }
  EXPECT_EQ(owner.use_count(), 1);
}

}  // namespace
}  // namespace tev_sdk_core::invocations

#include "sdk/tev-sdk-core/invocation/dispatch.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>

namespace tev_sdk_core::invocations {
namespace {

// Polls a task once; the handlers here finish without waiting.
Outcome run_to_end(tev_async::Task<Outcome> task) {
  tev_async::PollableTask<Outcome> root(std::move(task));
  const tev_async::Waker waker;
  EXPECT_TRUE(root.poll(waker));
  return root.take_result();
}

template <class Variant, std::size_t... I>
std::array<Variant, sizeof...(I)> every_operation(std::index_sequence<I...>) {
  return {Variant(std::in_place_index<I>)...};
}
template <class Variant>
auto every_operation() {
  return every_operation<Variant>(std::make_index_sequence<std::variant_size_v<Variant>>{});
}

// A share of a stand-in owner: the client type is opaque here, only the count matters.
ClientHandle client_share(const std::shared_ptr<int>& owner) { return ClientHandle(owner, nullptr); }

void expect_not_available(const Outcome& outcome, std::string_view name) {
  ASSERT_FALSE(outcome.has_value()) << name;
  EXPECT_EQ(outcome.error().kind(), ErrorKind::Internal);
  EXPECT_EQ(outcome.error().detail(), "the handler of " + std::string(name) + " is not available");
}

// The operations whose handlers are written are tested with their handlers.
bool handler_written(const AuthenticatedInvocation& invocation) {
  return std::holds_alternative<operations::SecretsResolve>(invocation.operation) ||
         std::holds_alternative<operations::SecretsResolveAll>(invocation.operation) ||
         std::holds_alternative<operations::VaultsGrantGroupPermissions>(invocation.operation) ||
         std::holds_alternative<operations::VaultsUpdateGroupPermissions>(invocation.operation) ||
         std::holds_alternative<operations::VaultsRevokeGroupPermissions>(invocation.operation) ||
         std::holds_alternative<operations::ItemsSharesGetAccountPolicy>(invocation.operation) ||
         std::holds_alternative<operations::ItemsSharesValidateRecipients>(invocation.operation) ||
         std::holds_alternative<operations::ItemsFilesAttach>(invocation.operation) ||
         std::holds_alternative<operations::ItemsFilesRead>(invocation.operation) ||
         std::holds_alternative<operations::ItemsFilesDelete>(invocation.operation) ||
         std::holds_alternative<operations::ItemsFilesReplaceDocument>(invocation.operation) ||
         std::holds_alternative<operations::ItemsGet>(invocation.operation) ||
         std::holds_alternative<operations::ItemsGetAll>(invocation.operation) ||
         std::holds_alternative<operations::ItemsList>(invocation.operation) ||
         std::holds_alternative<operations::ItemsCreate>(invocation.operation) ||
         std::holds_alternative<operations::ItemsCreateAll>(invocation.operation) ||
         std::holds_alternative<operations::ItemsPut>(invocation.operation) ||
         std::holds_alternative<operations::ItemsDelete>(invocation.operation) ||
         std::holds_alternative<operations::ItemsArchive>(invocation.operation) ||
         std::holds_alternative<operations::ItemsDeleteAll>(invocation.operation) ||
         std::holds_alternative<operations::VaultsList>(invocation.operation) ||
         std::holds_alternative<operations::VaultsGetOverview>(invocation.operation) ||
         std::holds_alternative<operations::VaultsGet>(invocation.operation) ||
         std::holds_alternative<operations::VaultsCreate>(invocation.operation) ||
         std::holds_alternative<operations::VaultsUpdate>(invocation.operation) ||
         std::holds_alternative<operations::VaultsDelete>(invocation.operation) ||
         std::holds_alternative<operations::GroupsGet>(invocation.operation) ||
         std::holds_alternative<operations::EnvironmentsGetVariables>(invocation.operation);
}

TEST(Dispatch, EachOperationOnAClientReachesItsOwnHandler) {
  auto owner = std::make_shared<int>(0);
  for (auto& operation : every_operation<AuthenticatedInvocation::Operation>()) {
    AuthenticatedInvocation invocation{std::move(operation)};
    if (handler_written(invocation)) continue;
    const std::string name(invocation.name());
    expect_not_available(run_to_end(handle_authenticated_invocation(client_share(owner), std::move(invocation))), name);
  }
  EXPECT_EQ(owner.use_count(), 1);
}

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
  EXPECT_EQ(password.value().size(), std::string("{\"password\":\"123456\"}").size()) << password.value();
  EXPECT_EQ(password.value().rfind("{\"password\":\"", 0), 0u) << password.value();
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
    tev_async::PollableTask<Outcome> root(
        handle_authenticated_invocation(client_share(owner), AuthenticatedInvocation{operations::VaultsRevokeGroupPermissions{}}));
    // Its empty ids are refused before the client is used: it ends at once.
    EXPECT_TRUE(root.poll(tev_async::Waker()));
    const Outcome refused = root.take_result();
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind(), ErrorKind::InvalidConfiguration);
  }
  EXPECT_EQ(owner.use_count(), 1);
}

}  // namespace
}  // namespace tev_sdk_core::invocations

// The vault and Environment operations over the item service's test fake,
// through the dispatcher. The server's side of them (requests, their order,
// the item service's refusals) is covered end to end against tev-test-server.
#include "sdk/tev-sdk-core/handlers/vaults.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "sdk/tev-sdk-core/invocation/dispatch.h"
#include "sdk/tev-sdk-core/item_api_error.h"
#include "sdk/tev-sdk-secret-reference/testing/fake_item_service.h"
#include "sdk/tev-sdk-secret-reference/testing/items.h"

namespace tev_sdk_core::handlers {
namespace {

using invocations::Outcome;
using tev_sdk_secret_reference::testing::FakeItemService;
namespace items = tev_sdk_secret_reference::testing;
namespace api = tev_sdk_decrypted_item_api;
using Attribute = tev_sdk_vq_client::routes::VaultMetadataAttribute;
using tev_vq_types::vault::access::VaultAccessRecord;

// A client over a fake service that holds two vaults. The fake is shared with the client, so a
// test can change a stored vault or queue a failure after the client is built and the next run
// sees it.
struct Fixture {
  std::shared_ptr<FakeItemService> service = std::make_shared<FakeItemService>();
  std::shared_ptr<Client> client = std::make_shared<Client>(service);
  tev_uuid::Uuid<tev_uuid::Vault> first, second;

  Fixture() {
    first = service->add_vault("Demo Vault");
    second = service->add_vault("Team");
    for (const auto& id : {first, second}) {
      // A reference into the fake's own record; a copy here would leave the stored vault
      // unchanged.
      auto& vault = service->stored_vault(id);
      // Fixed times keep the expected JSON constant: 0 prints as 1970-01-01T00:00:00Z and 60 as
      // one minute later, the two texts in overview_json.
      vault.metadata.created_at = 0;
      vault.metadata.updated_at = 60;
      vault.metadata.vault_type = tev_vq_schema::vault::VaultType::UserCreated;
    }
  }

  // Blocks until the coroutine is done, so the fake's counters and read log can be checked right
  // after it returns.
  Outcome run(AuthenticatedInvocation::Operation operation) const {
    return tev_async::block_on(
        invocations::handle_authenticated_invocation(client, AuthenticatedInvocation{std::move(operation)}));
  }
};

// The result is compared as exact text, so key order matters. The arguments are pasted in without
// escaping and must hold no quotes or backslashes. The times and zero counts match the vaults that
// Fixture sets up.
std::string overview_json(const std::string& id, const std::string& title, const std::string& description) {
  return R"({"id":")" + id + R"(","title":")" + title + R"(","description":")" + description +
         R"(","vaultType":"userCreated","activeItemCount":0,"contentVersion":0,"attributeVersion":0,)"
         R"("createdAt":"1970-01-01T00:00:00Z","updatedAt":"1970-01-01T00:01:00Z"})";
}

// ASSERT_FALSE leaves this helper before error() is read on a success, but it does not end the
// calling test, which goes on to its next check.
void expect_error(const Outcome& outcome, const Error& expected) {
  ASSERT_FALSE(outcome.has_value());
  EXPECT_EQ(outcome.error().to_json(), expected.to_json());
}

const Error kInvalidId = Error::invalid_configuration(
    tev_sdk_errors::ValidationErrors::new_with_message("the provided ID is not in a valid format"));

// Absent params and params without the flag give different answers: nullopt decrypts, while P{}
// yields the "[Encrypted]" placeholders. A change that treats the two alike fails the third case.
TEST(VaultsList, DecryptsOnlyWithoutParamsOrWithDecryptDetailsTrue) {
  Fixture f;
  const std::string decrypted = "[" + overview_json(f.first.to_string(), "Demo Vault", "") + "," +
                                overview_json(f.second.to_string(), "Team", "") + "]";
  const std::string encrypted = "[" + overview_json(f.first.to_string(), "[Encrypted]", "[Encrypted]") + "," +
                                overview_json(f.second.to_string(), "[Encrypted]", "[Encrypted]") + "]";
  using P = model::vault::VaultListParams;
  const std::pair<std::optional<P>, const std::string*> cases[] = {
      {std::nullopt, &decrypted},       {P{true}, &decrypted},  {P{}, &encrypted},
      {P{false}, &encrypted},
  };
  for (const auto& [params, expected] : cases) {
    const Outcome out = f.run(operations::VaultsList{params});
    ASSERT_TRUE(out.has_value()) << out.error().to_json();
    EXPECT_EQ(out.value(), *expected);
  }
  // One service call for each of the four cases, so no list was answered from an earlier one.
  EXPECT_EQ(f.service->list_vaults_calls(), 4u);
}

TEST(VaultsList, EmptyAccountTimeOutOfRangeAndServiceFailures) {
  auto service = std::make_shared<FakeItemService>();
  auto empty = std::make_shared<Client>(service);
  EXPECT_EQ(tev_async::block_on(invocations::handle_authenticated_invocation(
                                    empty, AuthenticatedInvocation{operations::VaultsList{}}))
                .value(),
            "[]");

  Fixture f;
  // One second past 9999-12-31T23:59:59Z, the last time with a four-digit year. The first vault
  // still converts, so the error also shows that no partial list is returned.
  f.service->stored_vault(f.second).metadata.created_at = 253402300800;
  expect_error(f.run(operations::VaultsList{}), Error::internal("failed to convert to UTC"));

  for (const api::Error& failure : {api::Error::rate_limited("performing a vault operation"),
                                    api::Error::session_expired(), api::Error::internal("broken")}) {
    // The failure applies to the next call, so it is queued again in each round. The second vault
    // still has its bad time, yet the expected error is the service's: it is returned before any
    // vault is converted.
    f.service->fail_next_list_vaults(failure);
    expect_error(f.run(operations::VaultsList{}), error_from_item_api(failure));
  }
}

TEST(VaultsGet, AccessorsOnlyWhenAskedAndAccessFollowsTheReply) {
  Fixture f;
  VaultAccessRecord record;
  record.vault_uuid = f.second;
  record.accessor_type = tev_vq_types::vault::AccessorType::User;
  record.accessor_uuid = tev_uuid::Uuid<tev_uuid::Accessor>("user00000000000000000000001");
  record.acl = 2147483647;
  // Stored before both reads, so the null in the first reply comes from not asking for accessors
  // and not from a lack of data.
  f.service->stored_vault(f.second).access = std::vector<VaultAccessRecord>{record};
  const std::string head = R"({"id":")" + f.second.to_string() +
                           R"(","title":"Team","description":"","vaultType":"userCreated","activeItemCount":0,)"
                           R"("contentVersion":0,"attributeVersion":0,"access":)";

  Outcome without = f.run(operations::VaultsGet{f.second.to_string(), {}});
  ASSERT_TRUE(without.has_value()) << without.error().to_json();
  EXPECT_EQ(without.value(), head + "null}");
  Outcome with = f.run(operations::VaultsGet{f.second.to_string(), {true}});
  ASSERT_TRUE(with.has_value()) << with.error().to_json();
  EXPECT_EQ(with.value(), head + R"([{"vaultUuid":")" + f.second.to_string() +
                              R"(","accessorType":"user","accessorUuid":"user00000000000000000000001",)"
                              R"("permissions":2147483647}]})");
  // The fake logs the attributes asked for with each read. This checks the request itself, which
  // the reply alone would not prove.
  const auto reads = f.service->vault_reads();
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_TRUE(reads[0].second.empty());
  EXPECT_EQ(reads[1].second, std::vector<Attribute>{Attribute::Accessors});

  // 1 << 32 is 4294967296, one more than the largest 32-bit value. The record's acl can hold it
  // but the host's permissions cannot, and the read must fail instead of cutting it down to 0.
  record.acl = std::uint64_t{1} << 32;
  f.service->stored_vault(f.second).access = std::vector<VaultAccessRecord>{record};
  expect_error(f.run(operations::VaultsGet{f.second.to_string(), {true}}),
               Error::internal("u64 value exceeds u32::MAX"));
}

TEST(VaultsGetOverview, OneVaultWithoutAttributesAsked) {
  Fixture f;
  const Outcome out = f.run(operations::VaultsGetOverview{{f.first.to_string()}});
  ASSERT_TRUE(out.has_value()) << out.error().to_json();
  EXPECT_EQ(out.value(), overview_json(f.first.to_string(), "Demo Vault", ""));
  EXPECT_TRUE(f.service->vault_reads().at(0).second.empty());
  // The id here is well formed, so this refusal comes from the service and must reach the host as
  // the service's mapped error, not as kInvalidId.
  const api::Error environment = api::Error::bad_input("ID does not correspond to a vault");
  f.service->fail_next_get_vault(environment);
  expect_error(f.run(operations::VaultsGetOverview{{f.first.to_string()}}), error_from_item_api(environment));
}

TEST(VaultIds, MalformedIdsFailBeforeTheItemService) {
  Fixture f;
  // The lengths 25 and 27 sit on either side of the accepted 26. The last two strings do have 26
  // characters and fail for what they hold: upper case letters, and a '-' at the end.
  const std::string malformed[] = {"", "short", std::string(25, 'a'), std::string(27, 'a'),
                                   "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxy-"};
  for (const auto& id : malformed) {
    expect_error(f.run(operations::VaultsGetOverview{{id}}), kInvalidId);
    expect_error(f.run(operations::VaultsGet{id, {true}}), kInvalidId);
    expect_error(f.run(operations::VaultsUpdate{id, {}}), kInvalidId);
    expect_error(f.run(operations::VaultsDelete{{id}}), kInvalidId);
    expect_error(f.run(operations::EnvironmentsGetVariables{id}), kInvalidId);
    expect_error(f.run(operations::GroupsGet{id, {true}}), kInvalidId);
  }
  // An empty read log shows that the ids were refused by the parser, before any vault or
  // Environment read reached the fake.
  EXPECT_TRUE(f.service->vault_reads().empty());
  EXPECT_TRUE(f.service->environment_reads().empty());
}

TEST(EnvironmentsGetVariables, VariablesOfTheItemOrNone) {
  Fixture f;
  using Value = tev_model_item::SectionFieldValue;
  tev_model_item::Item item = items::titled_item("Demo Env");
  // A text field comes out with masked false and a concealed one with masked true, and the field's
  // title becomes the variable's name. The quote inside the second value checks that the output is
  // escaped.
  item.details.sections.push_back(
      items::section("a", "A", {items::text_field("u", "USER", "admin"), items::field("p", "PASS", Value::Concealed{"s\"3"})}));
  f.service->set_environment(f.first, item);
  // An Environment that exists without an item gives an empty variable list, unlike the unknown id
  // below, which is an error.
  f.service->set_environment(f.second, std::nullopt);

  const Outcome full = f.run(operations::EnvironmentsGetVariables{f.first.to_string()});
  ASSERT_TRUE(full.has_value()) << full.error().to_json();
  EXPECT_EQ(full.value(), R"({"variables":[{"name":"USER","value":"admin","masked":false},)"
                          R"({"name":"PASS","value":"s\"3","masked":true}]})");
  EXPECT_EQ(f.run(operations::EnvironmentsGetVariables{f.second.to_string()}).value(), R"({"variables":[]})");

  // Has the form of an id, so it passes the check on the parameter and the service is the one to
  // refuse it.
  const std::string unknown = "unknownenv0000000000000001";
  expect_error(f.run(operations::EnvironmentsGetVariables{unknown}),
               error_from_item_api(api::Error::environment_not_found()));
  const api::Error limited = api::Error::rate_limited("performing an Environment operation");
  f.service->fail_next_environment(limited);
  const Outcome refused = f.run(operations::EnvironmentsGetVariables{f.first.to_string()});
  expect_error(refused, error_from_item_api(limited));
  // expect_error runs the expected failure through the same mapping as the code under test, so it
  // would accept a wrong mapping. Checking the kind pins the mapping itself.
  EXPECT_EQ(refused.error().kind(), ErrorKind::RateLimitExceeded);
}

}  // namespace
}  // namespace tev_sdk_core::handlers

/*
 * Runs the secret operations through handle_authenticated_invocation against a FakeItemService
 * holding one login item, and compares the JSON or error that comes out. Besides results, the
 * tests follow the ownership of the client: an operation holds its own share while it runs and has
 * to give it up when it finishes or is dropped.
 */
#include "sdk/tev-sdk-core/handlers/secrets.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "sdk/tev-sdk-core/invocation/dispatch.h"
#include "sdk/tev-sdk-secret-reference/testing/fake_item_service.h"
#include "sdk/tev-sdk-secret-reference/testing/items.h"

namespace tev_sdk_core::handlers {
namespace {

using invocations::Outcome;
using tev_sdk_secret_reference::testing::FakeItemService;
namespace items = tev_sdk_secret_reference::testing;
namespace api = tev_sdk_decrypted_item_api;

// vault and login are filled in the constructor body because the service hands out their IDs when
// the entries are added. The default password holds a quote, a backslash and a newline, so reading
// it also exercises the JSON escaping.
struct Fixture {
  std::shared_ptr<FakeItemService> service = std::make_shared<FakeItemService>();
  std::shared_ptr<Client> client = std::make_shared<Client>(service);
  tev_uuid::Uuid<tev_uuid::Vault> vault;
  tev_uuid::Uuid<tev_uuid::Item> login;

  explicit Fixture(std::string password = "p\"a\\ss\nword") {
    vault = service->add_vault("Demo Vault");
    tev_model_item::Item item = items::titled_item("Login");
    item.details.login_fields = {items::login_field("username", "demo-user"),
                                 items::login_field("password", std::move(password))};
    login = service->add_item(vault, std::move(item));
  }
};

Outcome run(const std::shared_ptr<Client>& client, AuthenticatedInvocation::Operation operation) {
  return tev_async::block_on(
      invocations::handle_authenticated_invocation(client, AuthenticatedInvocation{std::move(operation)}));
}
Outcome resolve(const std::shared_ptr<Client>& client, std::string reference) {
  operations::SecretsResolve op;
  op.secret_reference = std::move(reference);
  return run(client, op);
}
Outcome resolve_all(const std::shared_ptr<Client>& client, std::vector<std::string> references) {
  return run(client, operations::SecretsResolveAll{std::move(references)});
}

// The reference says "demo vault" while the vault is called "Demo Vault", so this also shows that
// the vault name is matched without regard to case.
TEST(SecretsResolve, TheValueAsAJsonString) {
  Fixture f;
  const Outcome out = resolve(f.client, "tev://demo vault/Login/password");
  ASSERT_TRUE(out.has_value()) << out.error().to_json();
  EXPECT_EQ(out.value(), R"("p\"a\\ss\nword")");
}

TEST(SecretsResolve, FailuresAreResolvingSecretReferenceAndLeaveTheClientUsable) {
  Fixture f;
  const Outcome malformed = resolve(f.client, "Demo Vault/Login/password");
  ASSERT_FALSE(malformed.has_value());
  EXPECT_EQ(malformed.error().kind(), ErrorKind::ResolvingSecretReference);
  EXPECT_EQ(malformed.error().display(),
            "error resolving secret reference: the secret reference could not be parsed: secret reference is not "
            "prefixed with \"tev://\"");

  // Affects just the next listing of vaults, which is why the last resolve of this test succeeds.
  f.service->fail_next_list_vaults(api::Error::rate_limited("performing a vault operation"));
  const Outcome limited = resolve(f.client, "tev://Demo Vault/Login/password");
  ASSERT_FALSE(limited.has_value());
  EXPECT_EQ(limited.error().to_json(),
            R"({"name":"ResolvingSecretReference","message":"error resolving secret reference: performing a vault )"
            R"(operation: rate limit exceeded"})");
  // The same client answers the next operation.
  EXPECT_EQ(resolve(f.client, "tev://Demo Vault/Login/username").value(), R"("demo-user")");
}

// The bytes 0xff 0xfe are not UTF-8. The resolution itself succeeds and only writing the result
// fails, hence Internal and not ResolvingSecretReference.
TEST(SecretsResolve, AValueTheWriterRefusesIsInternal) {
  Fixture f("\xff\xfe");
  const Outcome out = resolve(f.client, "tev://Demo Vault/Login/password");
  ASSERT_FALSE(out.has_value());
  EXPECT_EQ(out.error().kind(), ErrorKind::Internal);
  EXPECT_EQ(out.error().detail(), "failed to serialize secret");
  // The batch is written as one text, so a single value that cannot be written fails the operation
  // instead of its own element.
  const Outcome batch = resolve_all(f.client, {"tev://Demo Vault/Login/password"});
  ASSERT_FALSE(batch.has_value());
  EXPECT_EQ(batch.error().detail(), "failed to serialize the batch of secrets");
}

TEST(SecretsResolveAll, OneElementPerDistinctText) {
  Fixture f;
  EXPECT_EQ(resolve_all(f.client, {}).value(), R"({"individualResponses":{}})");
  const std::string good = "tev://Demo Vault/Login/username";
  // Elements are keyed by the reference text, so the repeated reference gives one element.
  const Outcome twice = resolve_all(f.client, {good, good});
  ASSERT_TRUE(twice.has_value());
  EXPECT_EQ(twice.value(), R"({"individualResponses":{"tev://Demo Vault/Login/username":{"content":{"secret":)"
                           R"("demo-user","itemId":")" +
                               std::string(f.login.as_str()) + R"(","vaultId":")" + std::string(f.vault.as_str()) +
                               R"("},"error":null}}})");
  // A reference without a field is malformed, but here the error stays in its own element and the
  // good reference still resolves.
  const Outcome mixed = resolve_all(f.client, {good, "tev://Demo Vault/Login"});
  ASSERT_TRUE(mixed.has_value());
  EXPECT_NE(mixed.value().view().find(R"("tev://Demo Vault/Login":{"content":null,"error":{"type":"parsing","message":)"
                               R"("secret reference has invalid format - must be \"tev://<vault>/<item>/)"
                               R"([section/]field[?attribute=<attribute-value>]\""}})"),
            std::string::npos)
      << mixed.value().view();
  EXPECT_NE(mixed.value().view().find(R"("secret":"demo-user")"), std::string::npos);

  // Without the vaults no reference can be resolved, so this failure ends the whole batch.
  f.service->fail_next_list_vaults(api::Error::session_expired());
  const Outcome whole = resolve_all(f.client, {good});
  ASSERT_FALSE(whole.has_value());
  EXPECT_EQ(whole.error().display(), "error resolving secret reference: unable to retrieve vaults: session expired");
}

TEST(SecretsResolve, AnAbandonedOperationReleasesItsClientShare) {
  Fixture f;
  // Keeps the next vault listing waiting, so that the operation below is suspended midway.
  auto gate = f.service->hold_next_list_vaults();
  {
    operations::SecretsResolve op;
    op.secret_reference = "tev://Demo Vault/Login/password";
    tev_async::PollableTask<Outcome> root(
        invocations::handle_authenticated_invocation(f.client, AuthenticatedInvocation{op}));
    // False means not finished: the operation is now waiting at the gate.
    EXPECT_FALSE(root.poll(tev_async::Waker()));
    // One share belongs to the fixture, the other to the suspended operation.
    EXPECT_EQ(f.client.use_count(), 2);
  }
  // Leaving the scope destroyed the unfinished task, and its share of the client went with it.
  EXPECT_EQ(f.client.use_count(), 1);
  // The abandoned wait is gone with it.
  EXPECT_FALSE(gate.send(true));
}

TEST(SecretsResolve, ManyThreadsOnOneClientWhileItIsReleased) {
  Fixture f;
  // Watches the client without counting as an owner.
  std::weak_ptr<Client> weak = f.client;
  std::atomic<int> correct{0};
  std::vector<std::thread> threads;
  {
    // Moving empties f.client, so handle is the only owner left apart from the copies given to the
    // threads.
    std::shared_ptr<Client> handle = std::move(f.client);
    for (int t = 0; t < 16; ++t) {
      // share is a copy per thread and keeps the client alive for it; correct is shared by
      // reference and therefore atomic.
      threads.emplace_back([share = handle, t, &correct] {
        for (int i = 0; i < 20; ++i) {
          // Neighbouring threads ask for different fields at the same step, so a mixed-up result
          // would not match.
          const bool user = (t + i) % 2 == 0;
          const Outcome out =
              resolve(share, user ? "tev://Demo Vault/Login/username" : "tev://Demo Vault/Login/password");
          if (out.has_value() && out.value() == (user ? R"("demo-user")" : R"("p\"a\\ss\nword")")) ++correct;
        }
      });
    }
  }  // the host's own handle is released while the threads run
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(correct.load(), 16 * 20);
  // After the joins no share remains, so neither a thread nor a finished operation has kept the
  // client.
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace tev_sdk_core::handlers

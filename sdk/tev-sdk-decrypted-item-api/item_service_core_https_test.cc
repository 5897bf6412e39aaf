// The item service's core over HTTPS: a signed-in client against the loopback
// server's account store, whose keysets, vault keys and envelopes are made
// with OpenSSL alone and whose route counts show what went over the wire.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "foundation/tev-async/testing/counting_waker.h"
#include "foundation/tev-log/loggable.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_client.h"
#include "sdk/tev-sdk-decrypted-item-api/testing/https_item_service.h"
#include "sdk/tev-sdk-http-fetcher/http_fetcher.h"

namespace tev_sdk_decrypted_item_api {
namespace {

using namespace std::chrono_literals;
using tev_async::block_on;
using tev_test_server::SealedVaultOptions;
using tev_test_server::StoreFault;
using tev_test_server::StoreRoute;
using testing::CountingUnlockProvider;
using testing::HttpsItemService;
using GroupId = tev_uuid::Uuid<tev_uuid::Group>;

std::string text(const Error& e) { return tev_log::to_log_string(e); }

// Fails to hand out a key; counts its uses.
class FailingProvider final : public testing::Provider {
 public:
  explicit FailingProvider(std::shared_ptr<std::atomic<int>> uses) : uses_(std::move(uses)) {}
  // The && qualifier means the call is made on a provider being given up. The use is counted
  // before the error is returned, so a failed attempt counts too.
  tev::Result<tev_crypto_muk::Muk, tev_sdk_vq_client::Error> into_muk(
      std::span<const tev_keychain::EncryptedKeyset>) && override {
    ++*uses_;
    return tev::Err(tev_sdk_vq_client::Error::new_internal_error("unlock key unavailable"));
  }

 private:
  // Shared with the test, because the client owns the provider and the count must stay readable
  // whatever becomes of it.
  std::shared_ptr<std::atomic<int>> uses_;
};

// gtest builds the fixture anew for each test, so the service, its store and the use counter are
// not shared between tests. Faults numbered 1 below rely on that: they are meant for the first
// request the test itself causes.
class ItemServiceCore : public ::testing::Test {
 protected:
  // An item service whose token provider counts its uses in `uses`.
  std::unique_ptr<DecryptedItemClient> counted_client() {
    // The counting provider is built around the service's own unlock provider, so these clients
    // really unlock while their uses are counted.
    return service.new_client(std::make_unique<CountingUnlockProvider>(service.token_unlock_provider(), uses));
  }
  std::size_t count(StoreRoute route) { return service.store().request_count(route); }

  HttpsItemService service;
  std::shared_ptr<std::atomic<int>> uses = std::make_shared<std::atomic<int>>(0);
};

// Sixteen threads share one client whose first keysets reply is held back. They must end up with
// one request and one use of the provider between them, since a provider can't be asked twice.
TEST_F(ItemServiceCore, KeysetsFetchedOncePerClient) {
  auto client = counted_client();
  // The keysets reply is held until every thread has started its first
  // operation, so that they all meet the first fetch under way.
  service.store().set_fault(StoreRoute::GetKeysets, 1, StoreFault::latched());
  constexpr int kThreads = 16;
  std::atomic<int> started{0};
  std::atomic<int> unlocked{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&] {
      // Counted just before the call, so reaching 16 shows that the threads are about to enter
      // unlock_vaults, not that they are waiting inside it.
      ++started;
      auto r = block_on(client->unlock_vaults({}));
      // No vaults are asked for, but the keychain still carries the account's keysets. Checking
      // for both of them shows that the thread got the complete result and not merely a success.
      if (r.has_value() && r->keychain.keysets().size() == 2) ++unlocked;
    });
  }
  ASSERT_TRUE(service.store().wait_for_latched(StoreRoute::GetKeysets, 1, 60s));
  while (started.load() < kThreads) std::this_thread::yield();
  // Gives the threads that have counted themselves time to get into the call. One that is still
  // late finds the keys stored, so the counts below hold either way.
  std::this_thread::sleep_for(50ms);
  service.store().release_latched(StoreRoute::GetKeysets);
  for (auto& t : threads) t.join();
  EXPECT_EQ(unlocked.load(), kThreads);
  EXPECT_EQ(count(StoreRoute::GetKeysets), 1u);
  EXPECT_EQ(uses->load(), 1);

  // The stored keys serve later operations; another client fetches its own.
  ASSERT_TRUE(block_on(client->unlock_vaults({})).has_value());
  EXPECT_EQ(count(StoreRoute::GetKeysets), 1u);
  auto other = counted_client();
  ASSERT_TRUE(block_on(other->unlock_vaults({})).has_value());
  EXPECT_EQ(count(StoreRoute::GetKeysets), 2u);
  EXPECT_EQ(uses->load(), 2);
}

// The provider is spent only once the keysets have arrived. The 429 therefore leaves its uses at
// 0, and the same client can succeed on the next call; had the provider been taken first, the
// retry would have no credentials left.
TEST_F(ItemServiceCore, AFailedKeysetsRequestKeepsTheProviderForARetry) {
  auto client = counted_client();
  // The fault is bound to request 1, so the retry, which is request 2, is answered normally.
  service.store().set_fault(StoreRoute::GetKeysets, 1, StoreFault::status_code(429));
  auto first = block_on(client->unlock_vaults({}));
  ASSERT_FALSE(first.has_value());
  EXPECT_EQ(first.error().kind(), ErrorKind::RateLimited);
  EXPECT_EQ(text(first.error()), "performing a vault operation: rate limit exceeded");
  EXPECT_EQ(uses->load(), 0);

  auto retry = block_on(client->unlock_vaults({}));
  ASSERT_TRUE(retry.has_value()) << text(retry.error());
  EXPECT_EQ(retry->keychain.keysets().size(), 2u);
  EXPECT_EQ(count(StoreRoute::GetKeysets), 2u);
  EXPECT_EQ(uses->load(), 1);
}

// With no provider, the keysets are still requested before the lack is reported, and the failure
// stores nothing, so call 2 makes request 2. A provider that returns an error is used up by it:
// the second call reports missing credentials instead of the provider's own error, and the use
// count stays at 1.
TEST_F(ItemServiceCore, ProvidersThatGiveNoKey) {
  auto without = service.new_client(nullptr);
  for (std::size_t call = 1; call <= 2; ++call) {
    auto r = block_on(without->unlock_vaults({}));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), Error::internal("no credentials available for unlocking vaults"));
    EXPECT_EQ(count(StoreRoute::GetKeysets), call) << "one keysets request per call";
  }

  auto failing = service.new_client(std::make_unique<FailingProvider>(uses));
  auto first = block_on(failing->unlock_vaults({}));
  ASSERT_FALSE(first.has_value());
  EXPECT_EQ(first.error(), Error::internal("unlock key unavailable"));
  auto second = block_on(failing->unlock_vaults({}));
  ASSERT_FALSE(second.has_value());
  EXPECT_EQ(text(second.error()), "no credentials available for unlocking vaults");
  EXPECT_EQ(uses->load(), 1) << "the provider is spent";
}

// One bad key must not spoil the others: the call succeeds, v2 is listed in failed_vaults, and v1
// can be used from the same keychain.
TEST_F(ItemServiceCore, UnlockOpensTheVaultsAndListsTheKeyThatDoesNotUnwrap) {
  const std::string attrs = R"({"name":"Bank","desc":"accounts","type":"U"})";
  service.add_vault({.uuid = "v1"}, {}, attrs);
  service.add_vault({.uuid = "v2"}, SealedVaultOptions{.unwrappable_key = true});
  DecryptedItemClient& client = service.client();
  auto k1 = block_on(client.get_vault_enc_key(VaultUuid("v1")));
  // This succeeds although v2's key can't be opened, because the lookup hands back the key still
  // wrapped. The trouble shows only in unlock_vaults.
  auto k2 = block_on(client.get_vault_enc_key(VaultUuid("v2")));
  ASSERT_TRUE(k1.has_value()) << text(k1.error());
  ASSERT_TRUE(k2.has_value()) << text(k2.error());

  auto unlocked = block_on(client.unlock_vaults({{*k1, VaultUuid("v1")}, {*k2, VaultUuid("v2")}}));
  ASSERT_TRUE(unlocked.has_value()) << text(unlocked.error());
  ASSERT_EQ(unlocked->failed_vaults.size(), 1u);
  EXPECT_EQ(unlocked->failed_vaults[0], VaultUuid("v2"));
  // The opened key is the one the server sealed the attributes with.
  auto record = block_on(client.get_vault_metadata(VaultUuid("v1")));
  ASSERT_TRUE(record.has_value()) << text(record.error());
  auto opened = unlocked->keychain.decrypt_jwe_b(record->record.enc_attrs, tev_keychain::VaultUuid("v1"));
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(std::string(opened->span().begin(), opened->span().end()), attrs);
}

// The second lookup must give the same wrapped key as the first without a request of its own.
TEST_F(ItemServiceCore, VaultKeyCacheFetchesOnce) {
  service.add_vault({.uuid = "v1"});
  DecryptedItemClient& client = service.client();
  auto first = block_on(client.get_vault_enc_key(VaultUuid("v1")));
  auto second = block_on(client.get_vault_enc_key(VaultUuid("v1")));
  ASSERT_TRUE(first.has_value()) << text(first.error());
  ASSERT_TRUE(second.has_value()) << text(second.error());
  EXPECT_EQ(*first, *second);
  EXPECT_EQ(count(StoreRoute::GetVault), 1u);
  const auto calls = service.store().calls(StoreRoute::GetVault);
  ASSERT_EQ(calls.size(), 1u);
  // The query asks for the combined access, which the lookup depends on: a record without it gives
  // the "n1" error in FailedVaultReadsCacheNothing.
  EXPECT_EQ(calls[0].target, "/api/v3/vault/v1?attrs=combined-access");
}

// Eight lookups of an uncached vault must share one request. A thread that arrives after the
// delayed reply finds the key cached, so a count of one is right whatever the timing.
TEST_F(ItemServiceCore, ConcurrentMissesFetchTheVaultOnce) {
  service.add_vault({.uuid = "v1"});
  // The first vault reply is slow, so that the other lookups wait on the cache.
  service.store().set_fault(StoreRoute::GetVault, 1, StoreFault::delayed(300ms));
  DecryptedItemClient& client = service.client();
  constexpr int kThreads = 8;
  std::atomic<int> ok{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&] {
      if (block_on(client.get_vault_enc_key(VaultUuid("v1"))).has_value()) ++ok;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(ok.load(), kThreads);
  EXPECT_EQ(count(StoreRoute::GetVault), 1u);
}

// Destroying a suspended lookup has to release the cache lock it holds, or the next lookup would
// wait for ever. The request count tells the rest: the dropped lookup sent request 1, the later
// one sends request 2, and the last one is served from the cache.
TEST_F(ItemServiceCore, ALookupDroppedWhileItsVaultReplyIsHeldFreesTheCache) {
  service.add_vault({.uuid = "v1"});
  service.store().set_fault(StoreRoute::GetVault, 1, StoreFault::latched());
  DecryptedItemClient& client = service.client();
  {
    // Wrapped so that the test can drive the lookup by hand. A single poll gets it as far as its
    // request, and the end of the inner block destroys it while it is still suspended.
    tev_async::PollableTask<tev::Result<tev_crypto_jweb::JweB, Error>> stuck(
        client.get_vault_enc_key(VaultUuid("v1")));
    tev_async::testing::CountingWaker waker;
    EXPECT_FALSE(stuck.poll(waker.waker));
    // Its request is at the server, its reply held: the lookup holds the cache lock.
    ASSERT_TRUE(service.store().wait_for_latched(StoreRoute::GetVault, 1, 60s));
  }
  // Only request 1 is latched, so this lookup gets its answer while the first reply is still being
  // held.
  auto later = block_on(client.get_vault_enc_key(VaultUuid("v1")));
  ASSERT_TRUE(later.has_value()) << text(later.error());
  EXPECT_EQ(count(StoreRoute::GetVault), 2u) << "the dropped lookup cached nothing";
  // Releasing the old reply after its lookup is gone must leave the cache as it is, so the lookup
  // that follows adds no request.
  service.store().release_latched(StoreRoute::GetVault);
  ASSERT_TRUE(block_on(client.get_vault_enc_key(VaultUuid("v1"))).has_value());
  EXPECT_EQ(count(StoreRoute::GetVault), 2u);
}

// Each failing lookup is made twice, and the second must reach the server again, which shows that
// the error was not cached. v1 and t1 then succeed, because their fault covers a single request;
// d1, n1 and missing fail again, because the cause lies in what the store holds.
TEST_F(ItemServiceCore, FailedVaultReadsCacheNothing) {
  service.add_vault({.uuid = "v1"});
  service.add_vault({.uuid = "d1", .type = "D"});
  service.add_vault({.uuid = "n1"}, SealedVaultOptions{.combined_access = false});
  service.add_vault({.uuid = "t1"});
  service.store().set_fault(StoreRoute::GetVault, 1, StoreFault::status_code(503));
  DecryptedItemClient& client = service.client();
  auto failed = block_on(client.get_vault_enc_key(VaultUuid("v1")));
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(text(failed.error()), "unexpected status code in response: 503 Service Unavailable");
  ASSERT_TRUE(block_on(client.get_vault_enc_key(VaultUuid("v1"))).has_value());
  EXPECT_EQ(service.store().calls(StoreRoute::GetVault).size(), 2u);

  const struct {
    const char* id;
    ErrorKind kind;
    std::string text;
  } cases[] = {
      {"d1", ErrorKind::BadInput, "bad input passed by the user: ID does not correspond to a vault"},
      {"n1", ErrorKind::Internal, "combined access field is missing"},
      {"missing", ErrorKind::VaultNotFound, "vault couldn't be found"},
      {"t1", ErrorKind::Internal, tev_sdk_http_fetcher::kBodyReadFailed},  // its first reply cut short
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // The next vault request has the number before + 1, so the truncation hits t1's first lookup.
    // The four ids ahead of it make two requests each, so before is 8 there, request 9 is cut
    // short and request 10 is answered in full.
    const std::size_t before = count(StoreRoute::GetVault);
    if (std::string(c.id) == "t1") service.store().set_fault(StoreRoute::GetVault, before + 1, StoreFault::truncated());
    auto r = block_on(client.get_vault_enc_key(VaultUuid(c.id)));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind(), c.kind);
    EXPECT_EQ(text(r.error()), c.text);
    auto again = block_on(client.get_vault_enc_key(VaultUuid(c.id)));
    EXPECT_EQ(count(StoreRoute::GetVault), before + 2) << "nothing cached";
    EXPECT_EQ(again.has_value(), std::string(c.id) == "t1");
  }
}

// A slash or a ".." in the id would change the path of the request, so such an id is refused on
// the client's side with an Internal error.
TEST_F(ItemServiceCore, AVaultIdThatIsNotOnePathSegmentIsNeverSent) {
  // Counts requests over the whole server, since a changed path might miss the vault route and so
  // escape that route's own count.
  const std::size_t before = service.server().http().requests().size();
  for (const char* id : {"../x", "a/b"}) {
    SCOPED_TRACE(id);
    auto r = block_on(service.client().get_vault_enc_key(VaultUuid(id)));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind(), ErrorKind::Internal);
  }
  EXPECT_EQ(service.server().http().requests().size(), before);
  EXPECT_EQ(count(StoreRoute::GetVault), 0u);
}

// A refused session is repaired inside the lookup: one new sign-in, then the same request again.
// The caller sees only the key, while the store counts two vault requests, the refused one and the
// answered one.
TEST_F(ItemServiceCore, ARefusedSessionSignsInAgainAndTheLookupGoesThrough) {
  service.add_vault({.uuid = "v1"});
  service.store().set_fault(StoreRoute::GetVault, 1, StoreFault::unauthorized());
  // Read before the lookup, because the service may have signed in already; only the increase by
  // one matters.
  const std::size_t sign_ins = service.server().counters().completed_sign_ins;
  auto key = block_on(service.client().get_vault_enc_key(VaultUuid("v1")));
  ASSERT_TRUE(key.has_value()) << text(key.error());
  EXPECT_EQ(service.server().counters().completed_sign_ins, sign_ins + 1);
  EXPECT_EQ(count(StoreRoute::GetVault), 2u);
}

// The keys come back in the order of the requested ids, g2 before g1 here, and not in the order
// the groups were added. One group that is missing or has no usable key fails the whole call, so
// the caller never gets a shorter list.
TEST_F(ItemServiceCore, GroupKeys) {
  DecryptedItemClient& client = service.client();
  auto none = block_on(client.get_keys_for_groups({}));
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
  EXPECT_TRUE(service.store().calls().empty()) << "no request for no groups";

  service.store().add_group({.uuid = "g1", .pub_key_json = HttpsItemService::group_public_key("gk1")});
  service.store().add_group({.uuid = "g2", .type = "A", .pub_key_json = HttpsItemService::group_public_key("gk2")});
  // This group exists but has no public key, and the next has one that can't be converted. Both
  // can be fetched, so they fail after the request, unlike the unknown id "missing".
  service.store().add_group({.uuid = "nokey"});
  service.store().add_group(
      {.uuid = "badkey", .pub_key_json = R"({"kty":"RSA","kid":"x","alg":"A256GCM","e":"AQAB","n":"AQAB"})"});

  auto both = block_on(client.get_keys_for_groups({GroupId("g2"), GroupId("g1")}));
  ASSERT_TRUE(both.has_value()) << text(both.error());
  ASSERT_EQ(both->size(), 2u);
  EXPECT_EQ((*both)[0].group.uuid.as_str(), "g2");
  EXPECT_EQ((*both)[0].public_key.key_id().text(), "gk2");
  EXPECT_EQ((*both)[1].public_key.key_id().text(), "gk1");
  for (const auto& call : service.store().calls(StoreRoute::GetGroup))
    EXPECT_NE(call.target.find("?attrs=vault-access,pubkey"), std::string::npos) << call.target;

  const struct {
    const char* second;
    const char* text;
    ErrorKind kind;
  } cases[] = {
      {"nokey", "missing group pubkey", ErrorKind::Internal},
      {"badkey", "failed to convert public key", ErrorKind::Internal},
      {"missing", "error getting group: resource not found", ErrorKind::GettingGroup},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    // Cleared so that the count at the end covers this call alone.
    service.store().clear_calls();
    // g1 has a good key, so the error has to come from the second id.
    auto r = block_on(client.get_keys_for_groups({GroupId("g1"), GroupId(c.second)}));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind(), c.kind);
    EXPECT_EQ(text(r.error()), c.text);
    // One request for each id, the failing one included.
    EXPECT_EQ(service.store().calls(StoreRoute::GetGroup).size(), 2u);
  }
}

}  // namespace
}  // namespace tev_sdk_decrypted_item_api

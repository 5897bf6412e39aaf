/*
 * Exercises the client's shared key handling against an in-process fake server: fetching and
 * storing the account keys, caching vault keys, splitting vault records and reading group keys. A
 * request travels from the client through the latching transport to the fake, whose reply callback
 * looks up a scripted status or body by path and encrypts the body with the session's key. Tests
 * script the routes first, run client tasks to completion with block_on, then compare results and
 * request counts. Counts are the main evidence that something was stored or not: a second call
 * that adds no request was served from memory.
 */
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "foundation/tev-async/oneshot.h"
#include "foundation/tev-async/testing/counting_waker.h"
#include "foundation/tev-log/loggable.h"
#include "foundation/tev-url/url.h"
#include "sdk/tev-sdk-decrypted-item-api/testing/account_fixture.h"
#include "sdk/tev-sdk-vq-client/testing/fake_http_fetcher.h"

namespace tev_sdk_decrypted_item_api {
namespace {

namespace fx = tev_crypto_rsa::testing;
using tev_sdk_http_fetcher::HttpRequest;
using tev_sdk_vq_client::testing::FakeHttpFetcher;
using tev_sdk_vq_client::testing::FakeSessionRefresher;
using Reply = FakeHttpFetcher::Reply;

using testing::account;
using testing::vault_reply;

// The key is inserted as raw JSON, so the caller passes a whole object and not a quoted string.
// With nullopt the pubKey member is left out altogether, which is how a group without a key is
// simulated.
std::string group_reply(std::string_view id, std::optional<std::string> pub_key) {
  return R"({"uuid":")" + std::string(id) +
         R"(","type":"U","name":"g","description":"","createdAt":"2024-01-02T03:04:05Z",)"
         R"("updatedAt":"2024-01-02T03:04:05Z","activeKeysetUuid":"gk","attrVersion":1,"state":"A",)"
         R"("permissions":0)" +
         (pub_key ? R"(,"pubKey":)" + *pub_key : std::string()) + "}";
}

// Hands out the account's unlock key (or fails), counting its uses.
class CountingProvider final : public tev_sdk_vq_client::auth_flow::AccountUnlockProvider {
 public:
  // The counters are references to the fixture's atomics, because the provider itself moves into
  // the client and the test can no longer reach it there.
  CountingProvider(std::atomic<int>& uses, std::atomic<int>& keysets_seen, bool fails)
      : uses_(uses), keysets_seen_(keysets_seen), fails_(fails) {}
  // Callable only on an rvalue, so one call uses the provider up. The use is counted before the
  // failure check, so a failing attempt counts as well.
  tev::Result<tev_crypto_muk::Muk, tev_sdk_vq_client::Error> into_muk(
      std::span<const tev_keychain::EncryptedKeyset> keysets) && override {
    ++uses_;
    keysets_seen_ = static_cast<int>(keysets.size());
    if (fails_) return tev::Err(tev_sdk_vq_client::Error::new_internal_error("unlock key unavailable"));
    return account().unlock_key();
  }

 private:
  std::atomic<int>& uses_;
  std::atomic<int>& keysets_seen_;
  bool fails_;
};

// Passes exchanges to the fake; while latched, an exchange waits for a reply
// that the test never sends.
class LatchingFetcher final : public tev_sdk_http_fetcher::HttpFetcher {
 public:
  explicit LatchingFetcher(std::shared_ptr<FakeHttpFetcher> inner) : inner_(std::move(inner)) {}
  // Arms the latch for one exchange: the next request clears the flag as it is caught, and
  // requests after it pass straight through.
  void latch() {
    std::lock_guard<std::mutex> lock(mutex_);
    latched_ = true;
  }
  tev_async::Task<Reply> request(HttpRequest request) override {
    // Lives outside the locked block so that the wait below happens with the mutex released;
    // otherwise a suspended request would block each later one.
    std::optional<tev_async::OneshotReceiver<Reply>> wait;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (latched_) {
        latched_ = false;
        auto [sender, receiver] = tev_async::oneshot<Reply>();
        // The sender is kept for the fetcher's life so the channel stays open and the receiver
        // goes on waiting.
        held_.push_back(std::move(sender));
        wait.emplace(std::move(receiver));
      }
    }
    if (wait.has_value()) {
      std::optional<Reply> never = co_await std::move(*wait);
      if (never.has_value()) co_return std::move(*never);
    }
    co_return co_await inner_->request(std::move(request));
  }

 private:
  std::shared_ptr<FakeHttpFetcher> inner_;
  std::mutex mutex_;
  bool latched_ = false;
  std::vector<tev_async::OneshotSender<Reply>> held_;
};

// The routes of a small server. Each reply is the route's scripted status,
// when one is queued, or its body sealed with the session.
class ItemServiceCoreTest : public ::testing::Test {
 protected:
  ItemServiceCoreTest() {
    tev_sdk_vq_client::UnauthenticatedSession inner("1|SDK|1|d1|||reqlib|2.0|linux|6.1.0|x86_64", "ua", "sdk",
                                                    transport, {});
    // The key is a fixed 32 bytes. Client and fake server share this one session, so the client
    // can open what answer() seals.
    const std::vector<std::uint8_t> raw(32, 7);
    auto key = tev_crypto_session_key::SessionKey::new_key(
                   tev_crypto_session_key::SessionId::try_from("AAAAAAAAAAAAAAAAAAAAAAAAAA").value(), raw)
                   .value();
    session = std::make_shared<tev_sdk_vq_client::AuthenticatedSession>(std::move(key), inner, 100);
    refresher = std::make_shared<FakeSessionRefresher>(
        std::vector<std::shared_ptr<const tev_sdk_vq_client::AuthenticatedSession>>{session});
    vq = std::make_shared<tev_sdk_vq_client::AuthenticatedVqClient>("https://vault.example.test", refresher,
                                                                    tev_sdk_vq_client::HeaderMap{}, nullptr);
    bodies["/api/v2/account/keysets"] = account().keysets_reply();
    fetcher->set_reply([this](const HttpRequest& r, std::size_t) { return answer(r); });
  }
  // The callback captures this fixture, while the fetcher is shared and can be held elsewhere;
  // clearing it ensures that no call reaches a destroyed fixture.
  ~ItemServiceCoreTest() override { fetcher->set_reply(nullptr); }

  // Without with_provider the client receives a null provider, the case of an account with nothing
  // to unlock with; failing then has no effect.
  std::unique_ptr<DecryptedItemClient> make_client(bool with_provider = true, bool failing = false) {
    std::unique_ptr<CountingProvider> provider;
    if (with_provider) provider = std::make_unique<CountingProvider>(provider_uses, keysets_seen, failing);
    return std::make_unique<DecryptedItemClient>(vq, std::move(provider));
  }

  // Statuses queue up per path. Each request takes one from the front, and once the queue is empty
  // the path answers with its body again.
  void fail_next(const std::string& path, std::uint16_t status) {
    std::lock_guard<std::mutex> lock(mutex);
    failures[path].push_back(status);
  }
  void set_body(const std::string& path, std::string body) {
    std::lock_guard<std::mutex> lock(mutex);
    bodies[path] = std::move(body);
  }
  // Compares paths only, so requests that differ in their query count together. It sees what
  // reached the inner fake; an exchange held by the latch is not included.
  int count(const std::string& path) const {
    int n = 0;
    for (const HttpRequest& r : fetcher->requests())
      if (tev_url::Url::parse(r.url).value().path() == path) ++n;
    return n;
  }
  // The question mark is added even when the URL has no query, so such a request reads as its path
  // followed by a bare "?".
  static std::string path_and_query(const HttpRequest& r) {
    const tev_url::Url url = tev_url::Url::parse(r.url).value();
    return std::string(url.path()) + "?" + std::string(url.query().value_or(""));
  }

  // A queued status wins over a body, and a path with neither answers 404. That is why tests can
  // use an id such as "missing" without setting anything up.
  Reply answer(const HttpRequest& r) {
    const std::string path(tev_url::Url::parse(r.url).value().path());
    std::string body;
    {
      std::lock_guard<std::mutex> lock(mutex);
      auto& queued = failures[path];
      if (!queued.empty()) {
        const std::uint16_t code = queued.front();
        queued.erase(queued.begin());
        return tev::Err(tev_sdk_http_fetcher::Error(tev_sdk_http_fetcher::Error::Status{code}));
      }
      auto found = bodies.find(path);
      if (found == bodies.end()) return tev::Err(tev_sdk_http_fetcher::Error(tev_sdk_http_fetcher::Error::Status{404}));
      body = found->second;
    }
    // Called after the lock is released, since a hook may spin until other threads have made
    // progress. Replies that are failures return earlier and do not trigger it.
    if (on_request) on_request(path);
    const std::vector<std::uint8_t> plain(body.begin(), body.end());
    return Reply(session->session_key().aes_key().encrypt(plain).value().to_json().value());
  }

  std::shared_ptr<FakeHttpFetcher> fetcher = std::make_shared<FakeHttpFetcher>();
  // Must stay below fetcher: members are initialised in declaration order, and this initialiser
  // reads it.
  std::shared_ptr<LatchingFetcher> transport = std::make_shared<LatchingFetcher>(fetcher);
  std::shared_ptr<tev_sdk_vq_client::AuthenticatedSession> session;
  std::shared_ptr<FakeSessionRefresher> refresher;
  std::shared_ptr<tev_sdk_vq_client::AuthenticatedVqClient> vq;
  std::atomic<int> provider_uses{0};
  // Starts at -1 so that a provider that was not called differs from one that was handed zero
  // keysets.
  std::atomic<int> keysets_seen{-1};
  std::function<void(const std::string&)> on_request;
  std::mutex mutex;
  std::map<std::string, std::string> bodies;
  std::map<std::string, std::vector<std::uint16_t>> failures;
};

std::string error_text(const Error& e) { return tev_log::to_log_string(e); }

constexpr const char* kKeysets = "/api/v2/account/keysets";

TEST_F(ItemServiceCoreTest, KeysetsFetchedOncePerClient) {
  auto client = make_client();
  // Every thread's first operation arrives while the keysets request is still
  // out: the reply waits until all have started.
  constexpr int kThreads = 16;
  std::atomic<int> started{0};
  on_request = [&](const std::string& path) {
    if (path != kKeysets) return;
    while (started.load() < kThreads) std::this_thread::yield();
  };
  std::vector<std::thread> threads;
  std::atomic<int> unlocked{0};
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&] {
      // Has to rise before the call. The thread whose request is held in the hook must count
      // itself; if it counted afterwards, started would stop at 15 of 16 and the hook would spin
      // forever.
      ++started;
      auto r = tev_async::block_on(client->unlock_vaults({}));
      if (r.has_value()) ++unlocked;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(unlocked.load(), kThreads);
  EXPECT_EQ(count(kKeysets), 1);
  EXPECT_EQ(provider_uses.load(), 1);
  EXPECT_EQ(keysets_seen.load(), 1) << "the provider is handed the fetched keysets";
  // Later operations use the stored keys.
  ASSERT_TRUE(tev_async::block_on(client->unlock_vaults({})).has_value());
  EXPECT_EQ(count(kKeysets), 1);
}

TEST_F(ItemServiceCoreTest, FailedKeysetsRequestKeepsTheProvider) {
  auto client = make_client();
  // The single 429 hits the first keysets request. The provider is consulted only once keysets
  // have arrived, so it is still unused and the second unlock, the second request, can succeed
  // with it.
  fail_next(kKeysets, 429);
  auto first = tev_async::block_on(client->unlock_vaults({}));
  ASSERT_FALSE(first.has_value());
  EXPECT_EQ(first.error().kind(), ErrorKind::RateLimited);
  EXPECT_EQ(error_text(first.error()), "performing a vault operation: rate limit exceeded");
  EXPECT_EQ(provider_uses.load(), 0);
  ASSERT_TRUE(tev_async::block_on(client->unlock_vaults({})).has_value());
  EXPECT_EQ(count(kKeysets), 2);
  EXPECT_EQ(provider_uses.load(), 1);
}

// The keysets are requested before the absence of a provider is noticed, and the failure stores
// nothing. Call 1 therefore leaves a count of 1 and call 2 a count of 2.
TEST_F(ItemServiceCoreTest, WithoutProviderEveryCallFetchesAndFails) {
  auto client = make_client(/*with_provider=*/false);
  for (int i = 1; i <= 2; ++i) {
    auto r = tev_async::block_on(client->unlock_vaults({}));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), Error::internal("no credentials available for unlocking vaults"));
    EXPECT_EQ(count(kKeysets), i);
  }
}

// The provider's own error text surfaces once. The second call finds no provider left and reports
// the same text as a client built without one, with the use count still at 1.
TEST_F(ItemServiceCoreTest, FailingProviderIsSpent) {
  auto client = make_client(true, /*failing=*/true);
  auto first = tev_async::block_on(client->unlock_vaults({}));
  ASSERT_FALSE(first.has_value());
  EXPECT_EQ(first.error(), Error::internal("unlock key unavailable"));
  auto second = tev_async::block_on(client->unlock_vaults({}));
  ASSERT_FALSE(second.has_value());
  EXPECT_EQ(error_text(second.error()), "no credentials available for unlocking vaults");
  EXPECT_EQ(provider_uses.load(), 1);
}

TEST_F(ItemServiceCoreTest, UnlockOpensTheVaultKeysAndListsTheFailedOnes) {
  auto client = make_client();
  const fx::Bytes vault_key = fx::random_bytes(32);
  auto good = tev_crypto_jweb::JweB::from_text(account().vault_key_envelope(vault_key)).value();
  // Sealed to the wrong key: the unlock goes on, the vault is listed.
  auto bad = tev_crypto_jweb::JweB::from_text(fx::oaep_envelope(account().stranger_rsa, "ksA", false,
                                                                fx::as_bytes(fx::symmetric_jwk("vk", vault_key))))
                 .value();
  // One vault key of each kind: the result must be a success naming v2 alone, which shows that a
  // bad vault key does not spoil the good one.
  auto r = tev_async::block_on(client->unlock_vaults({{good, VaultUuid("v1")}, {bad, VaultUuid("v2")}}));
  ASSERT_TRUE(r.has_value()) << error_text(r.error());
  ASSERT_EQ(r->failed_vaults.size(), 1u);
  EXPECT_EQ(r->failed_vaults[0], VaultUuid("v2"));
}

TEST_F(ItemServiceCoreTest, KeychainFailureIsInternalWithItsText) {
  // A well-formed reply with an empty list, so the request succeeds and the failure arises later,
  // in the keychain.
  set_body(kKeysets, R"({"version":1,"keysets":[]})");
  auto client = make_client();
  auto r = tev_async::block_on(client->unlock_vaults({}));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().kind(), ErrorKind::Internal);
  EXPECT_EQ(r.error().text(), "DecryptingAllKeysets") << "the keychain error's text alone";
}

TEST_F(ItemServiceCoreTest, VaultKeyCacheFetchesOnce) {
  const std::string envelope = account().vault_key_envelope(fx::random_bytes(32));
  set_body("/api/v3/vault/v1", vault_reply("v1", "U", envelope));
  auto client = make_client();
  auto first = tev_async::block_on(client->get_vault_enc_key(VaultUuid("v1")));
  auto second = tev_async::block_on(client->get_vault_enc_key(VaultUuid("v1")));
  ASSERT_TRUE(first.has_value()) << error_text(first.error());
  ASSERT_TRUE(second.has_value());
  // The returned key is still the encrypted envelope from the record; the lookup unwraps nothing.
  EXPECT_EQ(*first, tev_crypto_jweb::JweB::from_text(envelope).value());
  EXPECT_EQ(*first, *second);
  EXPECT_EQ(count("/api/v3/vault/v1"), 1);
  for (const HttpRequest& r : fetcher->requests()) {
    EXPECT_EQ(path_and_query(r), "/api/v3/vault/v1?attrs=combined-access");
  }
}

TEST_F(ItemServiceCoreTest, ConcurrentMissesFetchOnce) {
  set_body("/api/v3/vault/v1", vault_reply("v1", "U", account().vault_key_envelope(fx::random_bytes(32))));
  auto client = make_client();
  constexpr int kThreads = 8;
  std::atomic<int> started{0};
  // Holds the first vault reply until all 8 threads have started. One of them owns the cache lock
  // during that time, so the other seven must wait and then find the key stored.
  on_request = [&](const std::string&) {
    while (started.load() < kThreads) std::this_thread::yield();
  };
  std::vector<std::thread> threads;
  std::atomic<int> ok{0};
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&] {
      ++started;
      if (tev_async::block_on(client->get_vault_enc_key(VaultUuid("v1"))).has_value()) ++ok;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(ok.load(), kThreads);
  EXPECT_EQ(count("/api/v3/vault/v1"), 1);
}

TEST_F(ItemServiceCoreTest, DroppedLookupFreesTheCache) {
  set_body("/api/v3/vault/v1", vault_reply("v1", "U", account().vault_key_envelope(fx::random_bytes(32))));
  auto client = make_client();
  // Must come before the poll below, as it catches the next exchange and that has to be the
  // dropped lookup's request.
  transport->latch();
  {
    // The lookup waits for its vault record while holding the cache lock,
    // and is dropped there.
    tev_async::PollableTask<tev::Result<tev_crypto_jweb::JweB, Error>> stuck(
        client->get_vault_enc_key(VaultUuid("v1")));
    auto counter = std::make_shared<tev_async::testing::WakeCounter>();
    // False means the task is still suspended. Leaving the scope destroys it together with the
    // lock guard it holds.
    EXPECT_FALSE(stuck.poll(tev_async::Waker(counter)));
  }
  // Were the cache lock still held, this call would never finish. The latch was used up by the
  // first lookup, so this request goes through to the fake.
  auto later = tev_async::block_on(client->get_vault_enc_key(VaultUuid("v1")));
  ASSERT_TRUE(later.has_value()) << error_text(later.error());
  EXPECT_EQ(count("/api/v3/vault/v1"), 1) << "the dropped lookup never reached the server";
  EXPECT_TRUE(tev_async::block_on(client->get_vault_enc_key(VaultUuid("v1"))).has_value());
  EXPECT_EQ(count("/api/v3/vault/v1"), 1);
}

TEST_F(ItemServiceCoreTest, FailedVaultReadsCacheNothing) {
  auto client = make_client();
  set_body("/api/v3/vault/v1", vault_reply("v1", "U", account().vault_key_envelope(fx::random_bytes(32))));
  // The body is already in place, so only the first read fails. The retry succeeds with a second
  // request, which proves that the 503 was not remembered.
  fail_next("/api/v3/vault/v1", 503);
  auto failed = tev_async::block_on(client->get_vault_enc_key(VaultUuid("v1")));
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(error_text(failed.error()), "unexpected status code in response: 503 Service Unavailable");
  EXPECT_TRUE(tev_async::block_on(client->get_vault_enc_key(VaultUuid("v1"))).has_value());
  EXPECT_EQ(count("/api/v3/vault/v1"), 2);

  const std::string envelope = account().vault_key_envelope(fx::random_bytes(32));
  // The envelope is the same usable one in both replies, so d1 can fail only for its type and n1
  // only for its absent access.
  set_body("/api/v3/vault/d1", vault_reply("d1", "D", envelope));
  set_body("/api/v3/vault/n1", vault_reply("n1", "U", envelope, /*with_access=*/false));
  const struct {
    const char* id;
    ErrorKind kind;
    const char* text;
  } cases[] = {
      {"d1", ErrorKind::BadInput, "bad input passed by the user: ID does not correspond to a vault"},
      {"n1", ErrorKind::Internal, "combined access field is missing"},
      {"missing", ErrorKind::VaultNotFound, "vault couldn't be found"},
  };
  for (const auto& c : cases) {
    const std::string path = std::string("/api/v3/vault/") + c.id;
    // Each id is tried twice and the count must follow the attempt number: had an outcome been
    // stored, the second attempt would leave the count at 1.
    for (int attempt = 1; attempt <= 2; ++attempt) {
      auto r = tev_async::block_on(client->get_vault_enc_key(VaultUuid(c.id)));
      ASSERT_FALSE(r.has_value()) << c.id;
      EXPECT_EQ(r.error().kind(), c.kind) << c.id;
      EXPECT_EQ(error_text(r.error()), c.text);
      EXPECT_EQ(count(path), attempt) << c.id << ": nothing cached";
    }
  }
}

TEST_F(ItemServiceCoreTest, VaultMetadataSplitsTheCombinedAccess) {
  const std::string envelope = account().vault_key_envelope(fx::random_bytes(32));
  set_body("/api/v3/vault/v1", vault_reply("v1", "U", envelope));
  auto client = make_client();
  auto r = tev_async::block_on(client->get_vault_metadata(VaultUuid("v1")));
  ASSERT_TRUE(r.has_value()) << error_text(r.error());
  // The access part is moved out of the record into its own field, so the record's optional must
  // be empty while its other fields are kept.
  EXPECT_FALSE(r->record.combined_access.has_value());
  EXPECT_EQ(r->record.active_item_count, 2u);
  EXPECT_EQ(r->combined_access.enc_vault_key, tev_crypto_jweb::JweB::from_text(envelope).value());
  EXPECT_EQ(r->combined_access.encrypted_by, "ksA");
}

TEST_F(ItemServiceCoreTest, GroupKeys) {
  auto client = make_client();
  auto none = tev_async::block_on(client->get_keys_for_groups({}));
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
  // An empty list of ids is a success that sends no request.
  EXPECT_TRUE(fetcher->requests().empty());

  set_body("/api/v2/group/g1", group_reply("g1", account().stranger_rsa.public_jwk("gk1", "RSA-OAEP")));
  set_body("/api/v2/group/g2", group_reply("g2", account().rsa.public_jwk("gk2", "RSA-OAEP-256")));
  set_body("/api/v2/group/nokey", group_reply("nokey", std::nullopt));
  // Valid JSON with an algorithm that is not an RSA one: the group record is still read, and the
  // error comes from the key conversion.
  set_body("/api/v2/group/badkey",
           group_reply("badkey", std::string(R"({"kty":"RSA","kid":"x","alg":"A256GCM","e":"AQAB","n":"AQAB"})")));

  // Asked for as g2 then g1, the reverse of their names, so a result sorted by id would fail the
  // checks below.
  auto both = tev_async::block_on(client->get_keys_for_groups({tev_uuid::Uuid<tev_uuid::Group>("g2"),
                                                               tev_uuid::Uuid<tev_uuid::Group>("g1")}));
  ASSERT_TRUE(both.has_value()) << error_text(both.error());
  ASSERT_EQ(both->size(), 2u);
  EXPECT_EQ((*both)[0].group.uuid.as_str(), "g2");
  EXPECT_EQ((*both)[0].public_key.key_id().text(), "gk2");
  EXPECT_EQ((*both)[1].public_key.key_id().text(), "gk1");
  for (const HttpRequest& r : fetcher->requests()) {
    // The attributes appear in the query in the order in which the client adds them.
    EXPECT_NE(path_and_query(r).find("?attrs=vault-access,pubkey"), std::string::npos) << path_and_query(r);
  }

  const struct {
    const char* second;
    const char* text;
  } cases[] = {
      {"nokey", "missing group pubkey"},
      {"badkey", "failed to convert public key"},
      {"missing", "error getting group: resource not found"},
  };
  // The good group g1 comes first each time, so a key has already been collected when the second
  // id fails; the call must still return the error and no partial list.
  for (const auto& c : cases) {
    auto r = tev_async::block_on(client->get_keys_for_groups(
        {tev_uuid::Uuid<tev_uuid::Group>("g1"), tev_uuid::Uuid<tev_uuid::Group>(c.second)}));
    ASSERT_FALSE(r.has_value()) << c.second;
    EXPECT_EQ(error_text(r.error()), c.text);
  }
  auto r = tev_async::block_on(client->get_keys_for_groups({tev_uuid::Uuid<tev_uuid::Group>("missing")}));
  EXPECT_EQ(r.error().kind(), ErrorKind::GettingGroup);
}

}  // namespace
}  // namespace tev_sdk_decrypted_item_api

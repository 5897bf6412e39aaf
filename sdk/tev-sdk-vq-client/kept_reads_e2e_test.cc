// Reads and writes over the native transport against the test server's
// account store, with the TCP connections counted at the server: reads share
// kept connections whatever their method (the batch item fetch and the
// recipient validation are POSTs), a read whose kept connection died before
// its reply is sent once more signed anew, and a write always takes a new
// connection and goes out once. The server refuses a request id it has seen.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "sdk/tev-sdk-vq-client/routes/item_share_api.h"
#include "sdk/tev-sdk-vq-client/routes/vault_api.h"
#include "sdk/tev-sdk-vq-client/testing/fake_http_fetcher.h"
#include "sdk/tev-sdk-vq-client/testing/sign_in_fixture.h"
#include "testing/test-server/account_store.h"
#include "testing/test-server/protocol_server.h"

namespace tev_sdk_vq_client::routes {
namespace {

using tev_async::block_on;
using tev_test_server::Hangup;
using tev_test_server::RecordedRequest;
using tev_test_server::StoreFault;
using tev_test_server::StoreRoute;
using tev_uuid::Uuid;
namespace share = tev_vq_types::item_share;

const std::string kEnvelope = R"({"cty":"b5+jwk+json","kid":"vk1","enc":"A256GCM","iv":"AAAAAAAAAAAAAAAA","data":"AAAA"})";
constexpr int kItems = 60;

std::string item_id(int i) { return "i" + std::to_string(100 + i); }

std::string item_record(const std::string& id) {
  return R"({"uuid":")" + id + R"(","createdAt":"2024-05-01T10:00:00Z","updatedAt":"2024-05-01T10:00:00Z",)"
         R"("trashed":"N","templateUuid":"003","changerUuid":"u1","itemVersion":1,"encOverview":)" +
         kEnvelope + R"(,"encDetails":)" + kEnvelope + "}";
}

// The batch of `count` ids from the `first`.
vault::VaultItemsBatchRequest batch_of(int first, int count) {
  vault::VaultItemsBatchRequest request;
  for (int i = first; i < first + count; ++i) request.item_uuids.emplace_back(item_id(i % kItems));
  return request;
}

// The request id of a signed request ("v1|<id>|<tag>"), or 0.
std::uint64_t request_id(const RecordedRequest& r) {
  const std::string mac = r.header("X-Norvane-MAC").value_or("");
  const std::size_t first = mac.find('|'), second = mac.find('|', first + 1);
  if (first == std::string::npos || second == std::string::npos) return 0;
  return std::stoull(mac.substr(first + 1, second - first - 1));
}

tev_test_server::ProtocolOptions closing_idle_after(std::chrono::seconds idle) {
  tev_test_server::ProtocolOptions options;
  options.server.idle_timeout = idle;
  return options;
}

class KeptReads : public ::testing::Test {
 protected:
  explicit KeptReads(std::chrono::seconds idle = std::chrono::seconds(30)) : server(ca, closing_idle_after(idle)) {
    store.add_vault({.uuid = "v1",
                     .enc_attrs_json = kEnvelope,
                     .combined_access_json =
                         R"({"vaultUuid":"v1","accessorType":"user","accessorUuid":"u1","accessVersion":1,"acl":3,)"
                         R"("leaseTimeout":0,"vaultKeySN":1,"encVaultKey":)" +
                         kEnvelope + R"(,"encryptedBy":"ks1"})"});
    for (int i = 0; i < kItems; ++i) store.add_item("v1", item_record(item_id(i)));
    store.set_vault_checks(false);
  }

  // A session the server opened, its first request id 1.
  std::shared_ptr<AuthenticatedSession> open_session() {
    const tev_test_server::OpenedSession opened = server.open_session();
    auto key = tev_crypto_session_key::SessionKey::new_key(
                   tev_crypto_session_key::SessionId::try_from(opened.id).value(), opened.key)
                   .value();
    UnauthenticatedSession inner("1|SDK|1|d1|||reqlib|2.0|linux|6.1.0|x86_64", "agent", "sdk agent", fetcher, {});
    return std::make_shared<AuthenticatedSession>(std::move(key), std::move(inner), 1);
  }

  // A batch fetch of 50 items that must succeed.
  void fetch_batch(int first = 0) {
    auto batch = block_on(get_vault_items(client, VaultId("v1"), batch_of(first, 50)));
    ASSERT_TRUE(batch.has_value()) << batch.error().display();
    ASSERT_EQ(batch->items.size(), 50u);
    EXPECT_EQ(batch->items[0]->uuid.as_str(), item_id(first % kItems));
  }
  // A GET read that must succeed.
  void list() {
    auto listed = block_on(list_vaults(client));
    ASSERT_TRUE(listed.has_value()) << listed.error().display();
  }
  // The server's requests of a path ending in `suffix`, oldest first.
  std::vector<RecordedRequest> received(const std::string& suffix) {
    std::vector<RecordedRequest> out;
    for (const RecordedRequest& r : server.http().requests())
      if (r.path.size() >= suffix.size() && r.path.compare(r.path.size() - suffix.size(), suffix.size(), suffix) == 0)
        out.push_back(r);
    return out;
  }
  std::set<int> ports() {
    std::set<int> out;
    for (const RecordedRequest& r : server.http().requests()) out.insert(r.remote_port);
    return out;
  }

  tev_test_server::TestCa ca;
  tev_test_server::ProtocolServer server;
  tev_test_server::AccountStore store{server};
  std::shared_ptr<tev_sdk_native_fetcher::NativeHttpFetcher> fetcher = testing::fetcher_trusting_only(ca);
  std::shared_ptr<AuthenticatedSession> session = open_session();
  std::shared_ptr<testing::FakeSessionRefresher> refresher = std::make_shared<testing::FakeSessionRefresher>(
      std::vector<std::shared_ptr<const AuthenticatedSession>>{session});
  AuthenticatedVqClient client{server.origin(), refresher, {}, nullptr};
};

TEST_F(KeptReads, PostReadsTakeTheConnectionOfAGet) {
  list();
  fetch_batch();
  auto valid = block_on(validate_recipients(client, {{share::Recipient::email("a@b.test")}}));
  ASSERT_TRUE(valid.has_value()) << valid.error().display();
  const auto sent = server.http().requests();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1].method, "POST");
  EXPECT_EQ(sent[1].remote_port, sent[0].remote_port);
  EXPECT_EQ(sent[2].remote_port, sent[0].remote_port);
  EXPECT_EQ(server.http().connection_count(), 1u);
  EXPECT_EQ(fetcher->connections_opened(), 1u);
}

TEST_F(KeptReads, TenBatchFetchesInARowOpenOneConnection) {
  for (int i = 0; i < 10; ++i) fetch_batch(i * 5);
  EXPECT_EQ(received("/items/batch").size(), 10u);
  EXPECT_EQ(server.http().connection_count(), 1u);
  EXPECT_EQ(fetcher->connections_opened(), 1u);
  EXPECT_EQ(store.request_count(StoreRoute::GetItemsBatch), 10u);
}

// A connection that dies as the batch fetch arrives on it, before any reply
// byte: the fetch goes out once more on a new connection, under the next
// request id and in a new envelope of the same body, and succeeds. The store
// did not act on the first send.
TEST_F(KeptReads, BatchFetchWhoseKeptConnectionDiesUnansweredIsSentOnceMoreSignedAnew) {
  const struct {
    const char* name;
    Hangup hangup;
  } cases[] = {{"TCP reset", Hangup::Reset}, {"plain close", Hangup::Close}, {"TLS close_notify", Hangup::CloseNotify}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    list();  // a kept connection
    server.http().clear_log();
    store.clear_calls();
    store.set_fault(StoreRoute::GetItemsBatch, store.request_count(StoreRoute::GetItemsBatch) + 1,
                    StoreFault::hangup_before(c.hangup));
    const std::uint64_t next_id = session->next_request_id();
    fetch_batch();
    const auto sends = received("/items/batch");
    ASSERT_EQ(sends.size(), 2u);
    EXPECT_NE(sends[1].remote_port, sends[0].remote_port);
    EXPECT_EQ(request_id(sends[0]), next_id);
    EXPECT_EQ(request_id(sends[1]), next_id + 1);
    EXPECT_NE(sends[1].body, sends[0].body);  // sealed anew
    EXPECT_EQ(session->next_request_id(), next_id + 2);
    const auto answered = store.calls(StoreRoute::GetItemsBatch);
    ASSERT_FALSE(answered.empty());
    EXPECT_EQ(answered.back().plaintext, tev_json::to_json_string(batch_of(0, 50)).value());
    EXPECT_TRUE(server.rejections().empty());
  }
}

// A kept connection that the server closed while it was idle is never used:
// the batch fetch after it goes out once, on a new connection, and succeeds.
class IdleClosedReads : public KeptReads {
 protected:
  IdleClosedReads() : KeptReads(std::chrono::seconds(1)) {}
};

TEST_F(IdleClosedReads, BatchFetchAfterTheServerClosedTheIdleConnectionSucceeds) {
  constexpr std::chrono::milliseconds kIdle{150};
  const struct {
    const char* name;
    std::optional<Hangup> after_reply;  // none: the server's own idle timeout (close_notify)
    std::chrono::milliseconds pause;
  } cases[] = {
      {"plain close", Hangup::Close, std::chrono::milliseconds(450)},
      {"TLS close_notify", Hangup::CloseNotify, std::chrono::milliseconds(450)},
      {"the server's idle timeout", std::nullopt, std::chrono::milliseconds(2600)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fetch_batch();
    if (c.after_reply)
      store.set_fault(StoreRoute::GetItemsBatch, store.request_count(StoreRoute::GetItemsBatch) + 1,
                      StoreFault::hangup_when_idle(*c.after_reply, kIdle));
    fetch_batch(5);
    const auto before = received("/items/batch");
    const int kept = before.back().remote_port;
    ASSERT_EQ(before[before.size() - 2].remote_port, kept);  // the second fetch kept the first's connection
    std::this_thread::sleep_for(c.pause);                      // the server closes it meanwhile
    server.http().clear_log();
    const std::uint64_t next_id = session->next_request_id();
    fetch_batch(10);
    const auto sends = received("/items/batch");
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_NE(sends[0].remote_port, kept);
    EXPECT_EQ(request_id(sends[0]), next_id);
    EXPECT_TRUE(server.rejections().empty());
  }
}

// A write after reads opens a new connection and goes out once; when the
// connection dies after the server acted, the caller gets the transfer error,
// never a second send.
TEST_F(KeptReads, WriteAfterReadsTakesANewConnectionAndGoesOutOnce) {
  const struct {
    const char* name;
    std::optional<StoreFault> fault;
    bool stored;
  } cases[] = {
      {"answered", std::nullopt, true},
      {"reset after the server acted", StoreFault::reset_after(), true},
      {"reset before the server acted", StoreFault::reset_before(), false},
      {"plain close after the server acted", StoreFault::hangup_after(Hangup::Close), true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tev_vq_types::vault::item::ItemPatch patch;
    patch.uuid = Uuid<tev_uuid::Item>("new" + std::to_string(++n));
    patch.enc_overview = tev_crypto_jweb::JweB::from_text(kEnvelope).value();
    patch.enc_details = patch.enc_overview;
    patch.template_uuid = Uuid<tev_uuid::Template>("003");
    const std::vector<tev_vq_types::vault::item::ItemPatch> patches = {patch};
    list();
    fetch_batch();
    const std::set<int> read_ports = ports();
    server.http().clear_log();
    const std::size_t items_before = store.vault("v1")->items.size();
    const std::size_t saves_before = store.request_count(StoreRoute::PatchItems);
    if (c.fault) store.set_fault(StoreRoute::PatchItems, saves_before + 1, *c.fault);
    const std::uint32_t version = store.vault("v1")->content_version;
    auto saved = block_on(patch_vault_items(client, VaultId("v1"), version, patches));
    EXPECT_EQ(saved.has_value(), !c.fault.has_value());
    if (c.fault) {
      ASSERT_FALSE(saved.has_value());
      EXPECT_EQ(saved.error().kind(), Error::Kind::RequestLibrary) << saved.error().display();
    }
    EXPECT_EQ(store.request_count(StoreRoute::PatchItems), saves_before + 1);
    const auto writes = received("/items");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].method, "PATCH");
    EXPECT_EQ(read_ports.count(writes[0].remote_port), 0u);
    EXPECT_EQ(store.vault("v1")->content_version, c.stored ? version + 1 : version);
    EXPECT_EQ(store.vault("v1")->items.size(), items_before + (c.stored ? 1 : 0));
  }
}

}  // namespace
}  // namespace tev_sdk_vq_client::routes

// The read operations of the item service over HTTPS against the test
// server's account store, which checks sessions, MACs and envelopes with its
// own OpenSSL code and counts every call by route.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-log/loggable.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_client.h"
#include "sdk/tev-sdk-decrypted-item-api/testing/https_item_service.h"
#include "testing/test-server/account_store.h"
#include "testing/test-server/keyset_fixture.h"

namespace tev_sdk_decrypted_item_api {
namespace {

using tev_async::block_on;
using tev_model_item::ItemState;
using tev_test_server::StoreFault;
using tev_test_server::StoreRoute;
using tev_test_server::StoredVault;
using tev_test_server::VaultKeyFixture;
using ItemId = tev_uuid::Uuid<tev_uuid::Item>;
using Attribute = tev_sdk_vq_client::routes::VaultMetadataAttribute;

// Tests compare this text whole, so a changed context prefix or a reworded message fails them even
// when the error kind stays the same.
std::string error_text(const Error& e) { return tev_log::to_log_string(e); }

// The call's error, none when it succeeded.
template <class T>
std::optional<Error> failure(tev::Result<T, Error> r) {
  // A success value is dropped here, which lets the case tables hold calls with different result
  // types behind one std::function signature.
  if (r.has_value()) return std::nullopt;
  // The cast to an rvalue moves the error out of the by-value parameter instead of copying it.
  return std::move(r).error();
}

// The title is pasted in without JSON escaping, so a quote or backslash in it would break the
// document. titled("Bank") gives {"title":"Bank"}.
std::string titled(const std::string& title) { return R"({"title":")" + title + R"("})"; }

// The uuid inside the sealed attributes is "x" whatever the vault, so a test that reads a vault's
// id back must be getting it from the record's metadata, not from here. The name is pasted in
// unescaped, as in titled.
std::string attrs(const std::string& name) { return R"({"uuid":"x","name":")" + name + R"(","desc":"","type":"U"})"; }

// GoogleTest builds a new fixture for each test, so accounts and call counts don't leak between
// tests. Within one test the server's counts run on across clients; a test that needs the cost of
// one call takes the count before it and subtracts.
class ItemServiceReads : public ::testing::Test {
 protected:
  // A freshly signed-in client: no keys, nothing cached.
  std::unique_ptr<DecryptedItemClient> new_client() { return service.new_client(service.token_unlock_provider()); }

  // Type "U" is an ordinary vault in these tests and "D" an Environment. With listed_with_access
  // false, the vault listing leaves out the combined access, and the client has to read the
  // vault's own record to get its key.
  void add_vault(const std::string& id, const std::string& type = "U", bool listed_with_access = true) {
    StoredVault v{.uuid = id, .type = type};
    v.listed_without_combined_access = !listed_with_access;
    service.add_vault(std::move(v), {}, attrs("vault " + id));
  }
  // An item sealed under its vault's key.
  void add_item(const std::string& vault, const std::string& id, const std::string& trashed,
                const std::string& overview, const std::string& details = R"({"sections":[]})") {
    // An empty return is taken as a failed insert. The ASSERT leaves this helper alone, not the
    // calling test, so after a failure the test runs on without the item. The state strings used
    // below are "N" and "" for active, "Y" for archived and "D" for deleted.
    ASSERT_FALSE(service.add_item(vault, {.uuid = id,
                                          .overview = overview,
                                          .details = details,
                                          .trashed = trashed,
                                          .item_version = 3,
                                          .updated_at = "2024-05-02T10:00:00Z"})
                     .empty());
  }

  // Counts requests the server has received on the route since the test began, from whichever
  // client.
  std::size_t count(StoreRoute route) const { return store.calls(route).size(); }
  std::size_t total() const { return store.calls().size(); }
  // The route's next call answers with `fault`.
  void fail_next(StoreRoute route, StoreFault fault) { store.set_fault(route, store.request_count(route) + 1, fault); }

  // Must stay declared before store, because members are initialised in declaration order and the
  // reference below is taken from this object.
  testing::HttpsItemService service;
  tev_test_server::AccountStore& store = service.store();
};

// Being at namespace scope, it can be named inside the lambdas of the case tables that capture
// nothing.
const VaultUuid kV1("v1");

// The include-archived flag widens the allowed states from active to active and archived; a
// deleted item is refused either way, and an unknown id gives a different error kind from a
// forbidden state.
TEST_F(ItemServiceReads, GetByUuidChecksTheState) {
  add_vault("v1");
  add_item("v1", "active", "N", titled("Bank"), R"({"notesPlain":"n1"})");
  add_item("v1", "archived", "Y", titled("Old"));
  add_item("v1", "deleted", "D", titled("Gone"));
  auto client = new_client();

  auto item = block_on(client->get_by_uuid(kV1, ItemId("active"), false));
  ASSERT_TRUE(item.has_value()) << error_text(item.error());
  EXPECT_EQ(item->overview.title, "Bank");
  EXPECT_EQ(item->details.notes, std::optional<std::string>("n1"));
  // The version is the 3 that add_item stores, which shows that metadata comes through along with
  // the decrypted parts.
  EXPECT_EQ(item->metadata.version, 3);

  auto archived = block_on(client->get_by_uuid(kV1, ItemId("archived"), false));
  ASSERT_FALSE(archived.has_value());
  EXPECT_EQ(archived.error().kind(), ErrorKind::ItemNotInAllowedState);
  EXPECT_EQ(error_text(archived.error()), "item is not in an active state");
  auto allowed = block_on(client->get_by_uuid(kV1, ItemId("archived"), true));
  ASSERT_TRUE(allowed.has_value()) << error_text(allowed.error());
  EXPECT_EQ(allowed->metadata.state, ItemState::Archived);

  for (bool include_archived : {false, true}) {
    auto deleted = block_on(client->get_by_uuid(kV1, ItemId("deleted"), include_archived));
    ASSERT_FALSE(deleted.has_value());
    EXPECT_EQ(error_text(deleted.error()), "item is not in an active state");
  }
  auto unknown = block_on(client->get_by_uuid(kV1, ItemId("nobody"), true));
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error().kind(), ErrorKind::ItemNotFound);
  EXPECT_EQ(error_text(unknown.error()), "item couldn't be found");
  // Six reads on one client have run by now, four of them failing, and they share a single fetch
  // of the vault key.
  EXPECT_EQ(count(StoreRoute::GetVault), 1u) << "the vault key is fetched once";
}

// Pins the order of a cold read: the vault record comes first, and when it fails neither the item
// nor the keysets are requested.
TEST_F(ItemServiceReads, GetByUuidLooksUpTheVaultKeyFirst) {
  add_vault("v1");
  add_item("v1", "active", "N", titled("Bank"));
  auto client = new_client();
  fail_next(StoreRoute::GetVault, StoreFault::status_code(503));
  auto r = block_on(client->get_by_uuid(kV1, ItemId("active"), false));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(error_text(r.error()), "unexpected status code in response: 503 Service Unavailable");
  EXPECT_EQ(count(StoreRoute::GetItem), 0u);
  EXPECT_EQ(count(StoreRoute::GetKeysets), 0u);
}

TEST_F(ItemServiceReads, BatchKeepsTheReplysShape) {
  add_vault("v1");
  add_item("v1", "a", "N", titled("A"));
  // An empty trashed string counts as active, so this item passes below with archived items
  // disallowed.
  add_item("v1", "b", "", titled("B"));
  add_item("v1", "ar", "Y", titled("Old"));
  auto client = new_client();

  auto three = block_on(client->get_batch_by_uuids(kV1, {ItemId("a"), ItemId("missing"), ItemId("b")}, false));
  ASSERT_TRUE(three.has_value()) << error_text(three.error());
  ASSERT_EQ(three->size(), 3u);
  EXPECT_EQ((*three)[0]->overview.title, "A");
  // An id the server doesn't know leaves an empty slot at its position instead of an error, so
  // callers can match results to the ids they asked for by index.
  EXPECT_FALSE((*three)[1].has_value());
  EXPECT_EQ((*three)[2]->overview.title, "B");
  EXPECT_EQ(store.calls(StoreRoute::GetItemsBatch).back().plaintext, R"({"itemUuids":["a","missing","b"]})");

  // One archived item among active ones fails the whole batch; the two readable items are not
  // returned. The same archived item is accepted below once the flag is set.
  auto mixed = block_on(client->get_batch_by_uuids(kV1, {ItemId("a"), ItemId("ar"), ItemId("b")}, false));
  ASSERT_FALSE(mixed.has_value());
  EXPECT_EQ(mixed.error().kind(), ErrorKind::ItemNotInAllowedState);
  auto with_archived = block_on(client->get_batch_by_uuids(kV1, {ItemId("a"), ItemId("ar")}, true));
  ASSERT_TRUE(with_archived.has_value()) << error_text(with_archived.error());
  EXPECT_EQ((*with_archived)[1]->metadata.state, ItemState::Archived);
}

// An empty id list takes no shortcut: the request goes out with an empty array, and the vault key
// and keysets are fetched too. This keeps failures, such as a refused vault, the same with and
// without ids.
TEST_F(ItemServiceReads, EmptyBatchStillAsksAndUnlocks) {
  add_vault("v1");
  auto client = new_client();
  auto none = block_on(client->get_batch_by_uuids(kV1, {}, false));
  ASSERT_TRUE(none.has_value()) << error_text(none.error());
  EXPECT_TRUE(none->empty());
  ASSERT_EQ(count(StoreRoute::GetItemsBatch), 1u);
  EXPECT_EQ(store.calls(StoreRoute::GetItemsBatch)[0].plaintext, R"({"itemUuids":[]})");
  EXPECT_EQ(count(StoreRoute::GetVault), 1u);
  EXPECT_EQ(count(StoreRoute::GetKeysets), 1u);
}

TEST_F(ItemServiceReads, BatchFaultsFailTheWholeCall) {
  add_vault("v1");
  add_item("v1", "a", "N", titled("A"));
  auto client = new_client();
  const struct {
    StoreFault fault;
    ErrorKind kind;
    const char* text;
  } cases[] = {
      {StoreFault::status_code(429), ErrorKind::RateLimited, "performing an item operation: rate limit exceeded"},
      {StoreFault::truncated(), ErrorKind::Internal, "Unexpected error when retrieving response contents"},
      {StoreFault::status_code(404), ErrorKind::ItemNotFound, "item couldn't be found"},
  };
  // One client runs the three cases. Each fault ends the call before the vault key is looked up,
  // so the GetVault count is still zero after the last case.
  for (const auto& c : cases) {
    // A 404 for the batch request itself is an ItemNotFound error, unlike a missing id inside a
    // good reply, which yields an empty slot.
    fail_next(StoreRoute::GetItemsBatch, c.fault);
    auto r = block_on(client->get_batch_by_uuids(kV1, {ItemId("a")}, false));
    ASSERT_FALSE(r.has_value()) << c.text;
    EXPECT_EQ(r.error().kind(), c.kind) << c.text;
    EXPECT_EQ(error_text(r.error()), c.text);
  }
  EXPECT_EQ(count(StoreRoute::GetVault), 0u) << "the batch request comes first";
}

TEST_F(ItemServiceReads, OverviewsListEveryStateInReplyOrder) {
  add_vault("v1");
  // The ids are inserted as z, a, m, so a client that sorted them would give a, m, z and fail. The
  // three states also show that this listing filters nothing out, unlike the item reads.
  add_item("v1", "z-archived", "Y", titled("Old"));
  add_item("v1", "a-active", "N", titled("Bank"));
  add_item("v1", "m-deleted", "D", titled("Gone"));
  auto client = new_client();
  auto r = block_on(client->list_items_overviews(kV1));
  ASSERT_TRUE(r.has_value()) << error_text(r.error());
  ASSERT_EQ(r->size(), 3u);
  const struct {
    const char* id;
    const char* title;
    ItemState state;
  } expected[] = {{"z-archived", "Old", ItemState::Archived},
                  {"a-active", "Bank", ItemState::Active},
                  {"m-deleted", "Gone", ItemState::Deleted}};
  for (std::size_t i = 0; i < 3; ++i) {
    const ItemOverviewResponse& o = (*r)[i];
    EXPECT_EQ(o.item_id.as_str(), expected[i].id);
    EXPECT_EQ(o.overview.title, expected[i].title);
    EXPECT_EQ(o.state, expected[i].state);
    EXPECT_EQ(o.vault_id, kV1);
    EXPECT_EQ(o.template_id.as_str(), "001");
    EXPECT_EQ(o.created_at, 1714557600);
    // add_item sets the update time to 2024-05-02T10:00:00Z, one day of 86400 seconds after the
    // creation time expected above. The template id and creation time are not set by add_item and
    // come from defaults on the test server's side.
    EXPECT_EQ(o.updated_at, 1714557600 + 86400);
  }
}

// Two stages can fail for an overview: opening its envelope and parsing what was inside. Either
// one fails the listing as a whole, even with a readable item beside it, and each has its own
// message.
TEST_F(ItemServiceReads, OneBadOverviewFailsTheListing) {
  add_vault("v1");
  add_item("v1", "good", "N", titled("Bank"));
  // Calls the service directly because the add_item helper can't choose the envelope's form; this
  // overview is sealed under a key that isn't the vault's.
  service.add_item("v1", {.uuid = "sealed-elsewhere", .overview_form = tev_test_server::EnvelopeForm::OtherKey});
  add_vault("v2");
  // This overview is sealed correctly and is valid JSON, but an array where an object is expected,
  // so it decrypts and then fails to deserialize.
  add_item("v2", "array", "N", "[1,2]");
  auto client = new_client();

  auto undecryptable = block_on(client->list_items_overviews(kV1));
  ASSERT_FALSE(undecryptable.has_value());
  EXPECT_EQ(undecryptable.error(), Error::internal("error decrypting item overview when listing items"));
  auto not_an_object = block_on(client->list_items_overviews(VaultUuid("v2")));
  ASSERT_FALSE(not_an_object.has_value());
  EXPECT_EQ(not_an_object.error(), Error::internal("error deserializing item during item listing"));
}

// A rate limit met while fetching the keysets surfaces as an Internal error, not as RateLimited;
// the cause remains in the text only. For list_items_overviews the full text is "unlocking vault
// when listing items: performing a vault operation: rate limit exceeded".
TEST_F(ItemServiceReads, KeysetsFailureCarriesEachCallsContext) {
  add_vault("v1");
  add_item("v1", "a", "N", titled("A"));
  add_vault("env", "D");
  add_item("env", "e", "N", titled("E"));
  const std::string rate_limited = ": performing a vault operation: rate limit exceeded";
  const struct {
    const char* context;
    std::function<std::optional<Error>(DecryptedItemClient&)> call;
  } cases[] = {
      {"unlocking vault when retrieving item",
       [](DecryptedItemClient& c) { return failure(block_on(c.get_by_uuid(kV1, ItemId("a"), false))); }},
      {"unlocking vault when retrieving items",
       [](DecryptedItemClient& c) { return failure(block_on(c.get_batch_by_uuids(kV1, {ItemId("a")}, false))); }},
      {"unlocking vault when listing items",
       [](DecryptedItemClient& c) { return failure(block_on(c.list_items_overviews(kV1))); }},
      {"unlocking vaults when listing vaults",
       [](DecryptedItemClient& c) { return failure(block_on(c.list_vaults(true))); }},
      {"unlocking vault when retrieving item",
       [](DecryptedItemClient& c) { return failure(block_on(c.get_vault_by_uuid(kV1, {}))); }},
      {"unlocking Environment",
       [](DecryptedItemClient& c) { return failure(block_on(c.get_environment_item(VaultUuid("env")))); }},
  };
  for (const auto& c : cases) {
    // A client that already holds its keysets doesn't ask for them again, so a reused client could
    // miss the fault. A new one per case makes sure the request is sent.
    auto client = new_client();
    fail_next(StoreRoute::GetKeysets, StoreFault::status_code(429));
    const std::optional<Error> e = c.call(*client);
    ASSERT_TRUE(e.has_value()) << c.context;
    EXPECT_EQ(e->kind(), ErrorKind::Internal) << c.context;
    EXPECT_EQ(error_text(*e), c.context + rate_limited);
  }
}

TEST_F(ItemServiceReads, ListingWithoutDetailsFillsTheCacheWithoutUnlocking) {
  add_vault("v1");
  add_item("v1", "a", "N", titled("A"));
  auto client = new_client();
  auto listed = block_on(client->list_vaults(false));
  ASSERT_TRUE(listed.has_value()) << error_text(listed.error());
  ASSERT_EQ(listed->size(), 1u);
  // Without details, attributes stay empty because reading the name would need the keys. The
  // active item count is still there, as it is plain metadata.
  EXPECT_FALSE((*listed)[0].attributes.has_value());
  EXPECT_EQ((*listed)[0].metadata.active_item_count, 1u);
  EXPECT_EQ(count(StoreRoute::GetKeysets), 0u);
  EXPECT_EQ(store.calls(StoreRoute::ListVaults)[0].target, "/api/v1/vaults?attrs=combined-access");

  // The item read does the unlocking that the listing skipped, but takes the vault's key from what
  // the listing cached.
  auto item = block_on(client->get_by_uuid(kV1, ItemId("a"), false));
  ASSERT_TRUE(item.has_value()) << error_text(item.error());
  EXPECT_EQ(count(StoreRoute::GetVault), 0u) << "the listing cached the vault key";
}

TEST_F(ItemServiceReads, ListingIsOrderedByIdText) {
  // Added in the order b, a, ab so that insertion order and text order differ; a prefix sorts
  // first, giving a, ab, b.
  for (const char* id : {"b", "a", "ab"}) add_vault(id);
  auto client = new_client();
  auto listed = block_on(client->list_vaults(true));
  ASSERT_TRUE(listed.has_value()) << error_text(listed.error());
  std::vector<std::string> ids, names;
  for (const DecryptedVault& v : *listed) {
    ids.push_back(v.metadata.id.to_string());
    names.push_back(v.attributes.value().name.value_or(""));
    // Accessors were not requested by the listing, whose only attribute is the combined access, so
    // access stays empty.
    EXPECT_FALSE(v.access.has_value());
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "ab", "b"}));
  EXPECT_EQ(names, (std::vector<std::string>{"vault a", "vault ab", "vault b"}));
  // One keysets request serves the three vaults, and as their listing entries carry the combined
  // access, no vault record is read.
  EXPECT_EQ(count(StoreRoute::GetKeysets), 1u);
  EXPECT_EQ(count(StoreRoute::GetVault), 0u);
}

// With details requested, the unlock happens even when there is no vault to decrypt, so a keysets
// failure fails an empty listing as well.
TEST_F(ItemServiceReads, EmptyListingStillUnlocks) {
  auto client = new_client();
  auto listed = block_on(client->list_vaults(true));
  ASSERT_TRUE(listed.has_value()) << error_text(listed.error());
  EXPECT_TRUE(listed->empty());
  EXPECT_EQ(count(StoreRoute::GetKeysets), 1u);
  fail_next(StoreRoute::GetKeysets, StoreFault::status_code(503));
  // The first client already has its keysets and would not run into the fault, hence a second one.
  auto fresh = new_client();
  EXPECT_FALSE(block_on(fresh->list_vaults(true)).has_value());
}

TEST_F(ItemServiceReads, ListedVaultWithoutAccessTakesItsKeyFromTheCacheOrItsRecord) {
  add_vault("v1", "U", /*listed_with_access=*/false);
  add_item("v1", "a", "N", titled("A"));
  add_vault("v2");
  auto client = new_client();
  auto listed = block_on(client->list_vaults(true));
  ASSERT_TRUE(listed.has_value()) << error_text(listed.error());
  EXPECT_EQ(listed->size(), 2u);
  // Just v1 needs its record read; v2 brings its access in the listing. The second listing below
  // needs no record, as v1's key was cached by the first.
  ASSERT_EQ(count(StoreRoute::GetVault), 1u);
  EXPECT_EQ(store.calls(StoreRoute::GetVault)[0].target, "/api/v3/vault/v1?attrs=combined-access");
  ASSERT_TRUE(block_on(client->list_vaults(true)).has_value());
  EXPECT_EQ(count(StoreRoute::GetVault), 1u) << "cached by then";

  auto fresh = new_client();
  // The new client has no cached key for v1, so it must read the record. The 404 then fails the
  // whole listing, v2 included, even though no details were asked for.
  fail_next(StoreRoute::GetVault, StoreFault::status_code(404));
  auto missing = block_on(fresh->list_vaults(false));
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(error_text(missing.error()), "vault couldn't be found");
}

TEST_F(ItemServiceReads, ListingFailingInItsSecondPassKeepsTheKeys) {
  add_vault("v1");
  add_item("v1", "a", "N", titled("A"));
  // v2's attributes are sealed under a key that is not v2's.
  service.add_vault({.uuid = "v2", .enc_attrs_json = VaultKeyFixture::create().seal(attrs("v2"))}, {}, "");
  // The listing works in two passes: the first caches the vaults' keys, the second decrypts their
  // attributes. v2 fails in the second, by which time v1's key is already stored, so the item read
  // below needs no vault request.
  auto client = new_client();
  auto listed = block_on(client->list_vaults(true));
  ASSERT_FALSE(listed.has_value());
  EXPECT_EQ(listed.error(), Error::internal("error decrypting vault overview when listing vaults"));
  ASSERT_TRUE(block_on(client->get_by_uuid(kV1, ItemId("a"), false)).has_value());
  EXPECT_EQ(count(StoreRoute::GetVault), 0u) << "the first pass cached v1's key";
}

TEST_F(ItemServiceReads, UnreadableAttributesFailTheListing) {
  // These attributes open under the vault's key but aren't JSON, so the error is about
  // deserializing, where the previous test's wrong key gave one about decrypting.
  service.add_vault({.uuid = "v1"}, {}, "not json");
  // The temporary client lives until the end of this full expression, which covers the whole of
  // block_on.
  auto listed = block_on(new_client()->list_vaults(true));
  ASSERT_FALSE(listed.has_value());
  EXPECT_EQ(listed.error(), Error::internal("error deserializing vault overview when listing vaults"));
}

// The client adds combined-access at the end of the caller's list when it is missing, and leaves
// the list alone when it is present, so it appears once and the caller's order holds. Access is
// returned only when Accessors was asked for.
TEST_F(ItemServiceReads, GetVaultByUuidAlwaysAsksForTheCombinedAccess) {
  add_vault("v1");
  auto client = new_client();
  const struct {
    std::vector<Attribute> asked;
    const char* target;
    bool with_access;
  } cases[] = {
      {{}, "/api/v3/vault/v1?attrs=combined-access", false},
      {{Attribute::Accessors}, "/api/v3/vault/v1?attrs=accessors,combined-access", true},
      {{Attribute::CombinedAccess, Attribute::Accessors}, "/api/v3/vault/v1?attrs=combined-access,accessors", true},
  };
  for (const auto& c : cases) {
    auto vault = block_on(client->get_vault_by_uuid(kV1, c.asked));
    ASSERT_TRUE(vault.has_value()) << error_text(vault.error());
    EXPECT_EQ(store.calls(StoreRoute::GetVault).back().target, c.target);
    EXPECT_EQ(vault->attributes.value().name, std::optional<std::string>("vault v1"));
    EXPECT_EQ(vault->metadata.id, kV1);
    EXPECT_EQ(vault->access.has_value(), c.with_access) << c.target;
  }
  // The item doesn't exist, but its vault key is still looked up, and that lookup is what matters.
  // Three vault reads plus this one make 4; had the vault reads filled the cache, the count would
  // be 3.
  EXPECT_FALSE(block_on(client->get_by_uuid(kV1, ItemId("none"), false)).has_value());
  EXPECT_EQ(count(StoreRoute::GetVault), 4u) << "the vault read neither reads nor fills the cache";
}

TEST_F(ItemServiceReads, GetVaultByUuidFailures) {
  add_vault("d1", "D");
  service.add_vault({.uuid = "wrong", .enc_attrs_json = VaultKeyFixture::create().seal(attrs("w"))}, {}, "");
  service.add_vault({.uuid = "text"}, {}, "not json");
  const struct {
    const char* id;
    ErrorKind kind;
    const char* text;
  } cases[] = {
      {"d1", ErrorKind::BadInput, "bad input passed by the user: ID does not correspond to a vault"},
      {"wrong", ErrorKind::Internal, "error decrypting vault overview when retrieving item"},
      {"text", ErrorKind::Internal, "error deserialzing vault overview when retrieving item"},
      {"missing", ErrorKind::VaultNotFound, "vault couldn't be found"},
  };
  for (const auto& c : cases) {
    auto client = new_client();
    // The server's count carries over from earlier cases, so the check below compares against the
    // value just before this call.
    const std::size_t keysets_before = count(StoreRoute::GetKeysets);
    auto r = block_on(client->get_vault_by_uuid(VaultUuid(c.id), {}));
    ASSERT_FALSE(r.has_value()) << c.id;
    EXPECT_EQ(r.error().kind(), c.kind) << c.id;
    EXPECT_EQ(error_text(r.error()), c.text);
    // The two Internal cases fail on the attributes, which can't be reached without the keys. A
    // wrong type or a missing vault is known from the record alone, so those calls must leave the
    // keysets count unchanged.
    if (c.kind != ErrorKind::Internal) {
      EXPECT_EQ(count(StoreRoute::GetKeysets), keysets_before) << c.id << ": refused before any unlock";
    }
  }
}

TEST_F(ItemServiceReads, EnvironmentItem) {
  add_vault("env", "D");
  add_item("env", "vars", "N", titled("Production"), R"({"sections":[{"name":"s"}]})");
  auto client = new_client();
  auto item = block_on(client->get_environment_item(VaultUuid("env")));
  ASSERT_TRUE(item.has_value()) << error_text(item.error());
  // There are two layers to check: the result says whether the call worked, the optional inside it
  // whether the Environment has an item.
  ASSERT_TRUE(item->has_value());
  EXPECT_EQ((*item)->overview.title, "Production");
  EXPECT_EQ((*item)->metadata.id.as_str(), "vars");
  EXPECT_EQ(store.calls(StoreRoute::GetVault)[0].target, "/api/v3/vault/env?attrs=combined-access");
  ASSERT_TRUE(block_on(client->get_environment_item(VaultUuid("env"))).has_value());
  EXPECT_EQ(count(StoreRoute::GetVault), 2u) << "the vault record is read on every call";

  add_vault("empty", "D");
  auto fresh = new_client();
  auto none = block_on(fresh->get_environment_item(VaultUuid("empty")));
  ASSERT_TRUE(none.has_value()) << error_text(none.error());
  // An Environment without an item is a success with an empty optional, not an error.
  EXPECT_FALSE(none->has_value());
  EXPECT_EQ(count(StoreRoute::GetKeysets), 1u) << "no unlock for an empty Environment";
  // Both item reads belong to the first client's two calls; the call on the empty Environment
  // added none.
  EXPECT_EQ(count(StoreRoute::GetItem), 2u);
}

// The request counts show how far each call gets: 1 stops at the vault record, 2 at the item
// overviews, and 4 means the keysets and the item were requested as well. Two items are rejected
// from the overviews alone, while an archived item is refused only after it has been read.
TEST_F(ItemServiceReads, EnvironmentFailures) {
  add_vault("plain", "U");
  add_vault("two", "D");
  add_item("two", "x", "N", titled("X"));
  add_item("two", "y", "N", titled("Y"));
  add_vault("archived", "D");
  add_item("archived", "x", "Y", titled("X"));
  add_vault("one", "D");
  add_item("one", "x", "N", titled("X"));

  const std::string unexpected = "An unexpected error occurred while processing the request";
  const struct {
    const char* id;
    // When empty, no fault is set and the stored data alone causes the failure; status is then
    // ignored.
    std::optional<StoreRoute> faulty;
    int status;
    // The same 429 maps differently by route: RateLimited for the vault record and the item, but
    // Internal with the general text for the overviews.
    ErrorKind kind;
    std::string text;
    std::size_t requests;  // by this call, keysets included
  } cases[] = {
      {"plain", {}, 0, ErrorKind::BadInput,
       "bad input passed by the user: provided ID does not correspond to an Environment", 1},
      {"missing", {}, 0, ErrorKind::BadInput, "bad input passed by the user: Environment was not found", 1},
      {"two", {}, 0, ErrorKind::Internal, "An unexpected error occurred as the Environment appears to be corrupted", 2},
      {"archived", {}, 0, ErrorKind::ItemNotInAllowedState, "item is not in an active state", 4},
      {"one", StoreRoute::GetVault, 429, ErrorKind::RateLimited,
       "performing an Environment operation: rate limit exceeded", 1},
      {"one", StoreRoute::GetVault, 500, ErrorKind::Internal, unexpected, 1},
      {"one", StoreRoute::GetItemOverviews, 429, ErrorKind::Internal, unexpected, 2},
      {"one", StoreRoute::GetItem, 429, ErrorKind::RateLimited,
       "performing an Environment operation: rate limit exceeded", 4},
      {"one", StoreRoute::GetItem, 500, ErrorKind::Internal,
       "An unexpected error occured while fetching the Environment", 4},
      {"one", StoreRoute::GetItem, 404, ErrorKind::Internal,
       "An unexpected error occured while fetching the Environment", 4},
  };
  for (const auto& c : cases) {
    auto client = new_client();
    if (c.faulty) fail_next(*c.faulty, StoreFault::status_code(c.status));
    const std::size_t before = total();
    auto r = block_on(client->get_environment_item(VaultUuid(c.id)));
    ASSERT_FALSE(r.has_value()) << c.text;
    EXPECT_EQ(r.error().kind(), c.kind) << c.text;
    EXPECT_EQ(error_text(r.error()), c.text);
    EXPECT_EQ(total() - before, c.requests) << c.id << ": " << c.text;
  }
}

// An Environment is no vault for item operations: each is refused alike on a
// fresh client and after listings that saw the Environment with its key,
// before any share request and without a save; its variables are still read,
// and the listed vault's key is still cached.
TEST_F(ItemServiceReads, AnEnvironmentIsRefusedByItemOperationsWhateverCameBefore) {
  add_vault("v1");
  add_item("v1", "a", "N", titled("A"));
  add_vault("env", "D");
  add_item("env", "e", "N", titled("E"), R"({"sections":[]})");
  const VaultUuid env("env");
  const auto policy = tev_json::from_text<tev_vq_types::item_share::ShareItemPreflight>(
      R"({"allowedTypes":["P"],"allowedRecipientTypes":[],"maxExpiry":86400,"defaultExpiry":86400,)"
      R"("files":{"allowed":false,"maxSize":0}})");
  // Must come before the table below is run, since create_item_share dereferences the policy.
  ASSERT_TRUE(policy.has_value());
  tev_model_item::Item shared;
  shared.metadata.id = ItemId("e");
  shared.overview.title = "E";

  using Call = std::function<std::optional<Error>(DecryptedItemClient&)>;
  // The lambdas capture env, shared and policy by reference, so those locals have to outlive this
  // table.
  const struct {
    const char* name;
    Call call;
  } calls[] = {
      {"get_by_uuid", [&](DecryptedItemClient& c) { return failure(block_on(c.get_by_uuid(env, ItemId("e"), true))); }},
      {"get_batch_by_uuids",
       [&](DecryptedItemClient& c) { return failure(block_on(c.get_batch_by_uuids(env, {ItemId("e")}, false))); }},
      {"get_batch_by_uuids, no ids",
       [&](DecryptedItemClient& c) { return failure(block_on(c.get_batch_by_uuids(env, {}, false))); }},
      {"list_items_overviews", [&](DecryptedItemClient& c) { return failure(block_on(c.list_items_overviews(env))); }},
      {"check_vault", [&](DecryptedItemClient& c) { return failure(block_on(c.check_vault(env))); }},
      {"get_item_share_preflight",
       [&](DecryptedItemClient& c) { return failure(block_on(c.get_item_share_preflight(env, ItemId("e")))); }},
      {"create_item_share",
       [&](DecryptedItemClient& c) {
         return failure(block_on(c.create_item_share(shared, *policy, std::nullopt, env, 3600, false)));
       }},
      {"create", [&](DecryptedItemClient& c) { return failure(block_on(c.create(env, shared))); }},
  };
  const struct {
    const char* name;
    // These lambdas must return void because ASSERT_TRUE expands to a plain return. A failed
    // listing is recorded, but the loop still goes on to the call under test.
    std::function<void(DecryptedItemClient&)> before;
  } histories[] = {
      {"fresh", [](DecryptedItemClient&) {}},
      {"after list_vaults(false)",
       [](DecryptedItemClient& c) { ASSERT_TRUE(block_on(c.list_vaults(false)).has_value()); }},
      {"after list_vaults(true)", [](DecryptedItemClient& c) { ASSERT_TRUE(block_on(c.list_vaults(true)).has_value()); }},
  };
  for (const auto& history : histories) {
    for (const auto& c : calls) {
      SCOPED_TRACE(std::string(c.name) + ", " + history.name);
      // A new client for each pair of history and call keeps the history the sole influence: 3
      // histories times 8 calls give 24 runs.
      auto client = new_client();
      history.before(*client);
      const std::optional<Error> e = c.call(*client);
      ASSERT_TRUE(e.has_value());
      EXPECT_EQ(e->kind(), ErrorKind::BadInput);
      EXPECT_EQ(error_text(*e), "bad input passed by the user: ID does not correspond to a vault");
    }
    auto client = new_client();
    history.before(*client);
    const std::size_t vault_reads = count(StoreRoute::GetVault);
    EXPECT_TRUE(block_on(client->get_by_uuid(kV1, ItemId("a"), false)).has_value());
    // A fresh client has to fetch v1's key once. After either listing it is already cached, so
    // refusing the Environment must not have cost the ordinary vault its entry.
    EXPECT_EQ(count(StoreRoute::GetVault) - vault_reads, std::string(history.name) == "fresh" ? 1u : 0u);
    auto variables = block_on(client->get_environment_item(env));
    ASSERT_TRUE(variables.has_value()) << error_text(variables.error());
    EXPECT_EQ(variables->value().metadata.id.as_str(), "e");
  }
  // The counts cover the whole test, so zero here means that none of the 24 refused calls reached
  // the share or save routes.
  EXPECT_EQ(count(StoreRoute::SharePreflight), 0u);
  EXPECT_EQ(count(StoreRoute::CreateShare), 0u);
  EXPECT_EQ(count(StoreRoute::PatchItems), 0u);
}

// Requests the server receives for each call: warm (keys and cache filled by
// earlier calls of the same client) and cold (a freshly signed-in client).
TEST_F(ItemServiceReads, RequestCountsAreMinimal) {
  add_vault("v1");
  // Several items show that the batch and the overview listing cost one request however many items
  // they return.
  for (int i = 0; i < 3; ++i) add_item("v1", "i" + std::to_string(i), "N", titled("T"));
  add_vault("v2", "U", /*listed_with_access=*/false);
  add_vault("env", "D");
  add_item("env", "e", "N", titled("E"));
  add_vault("empty-env", "D");

  using Call = std::function<bool(DecryptedItemClient&)>;
  // A cold item read costs 3: the vault record, the keysets and the item. Warm, the item request
  // alone is left. get_vault_by_uuid saves only the keysets when warm, and get_environment_item
  // still sends 3 because it reads the record and the overviews anew.
  const struct {
    const char* name;
    Call call;
    std::size_t warm;
    std::size_t cold;
  } cases[] = {
      {"get_by_uuid", [](DecryptedItemClient& c) { return block_on(c.get_by_uuid(kV1, ItemId("i1"), false)).has_value(); },
       1, 3},
      {"get_batch_by_uuids",
       [](DecryptedItemClient& c) {
         return block_on(c.get_batch_by_uuids(kV1, {ItemId("i0"), ItemId("i2")}, false)).has_value();
       },
       1, 3},
      {"list_items_overviews", [](DecryptedItemClient& c) { return block_on(c.list_items_overviews(kV1)).has_value(); },
       1, 3},
      // v2 is listed without its combined access and is not cached yet.
      {"list_vaults(false)", [](DecryptedItemClient& c) { return block_on(c.list_vaults(false)).has_value(); }, 1,
       2},
      {"list_vaults(true)", [](DecryptedItemClient& c) { return block_on(c.list_vaults(true)).has_value(); }, 1, 3},
      {"get_vault_by_uuid", [](DecryptedItemClient& c) { return block_on(c.get_vault_by_uuid(kV1, {})).has_value(); },
       1, 2},
      {"get_environment_item",
       [](DecryptedItemClient& c) { return block_on(c.get_environment_item(VaultUuid("env"))).has_value(); }, 3, 4},
      {"get_environment_item, no item",
       [](DecryptedItemClient& c) { return block_on(c.get_environment_item(VaultUuid("empty-env"))).has_value(); }, 2,
       2},
  };
  for (const auto& c : cases) {
    auto client = new_client();
    std::size_t before = total();
    ASSERT_TRUE(c.call(*client)) << c.name;
    EXPECT_EQ(total() - before, c.cold) << c.name << " (cold)";
    // The first call on this client has loaded the keys and the cache, so repeating it measures
    // the warm cost. The baseline is taken again to leave out the cold requests.
    before = total();
    ASSERT_TRUE(c.call(*client)) << c.name;
    EXPECT_EQ(total() - before, c.warm) << c.name << " (warm)";
  }
  // The listing without details never asks for the keysets.
  auto client = new_client();
  // Taken after the loop, where other clients have already fetched keysets, so the check is that
  // the count doesn't rise.
  const std::size_t keysets = count(StoreRoute::GetKeysets);
  ASSERT_TRUE(block_on(client->list_vaults(false)).has_value());
  EXPECT_EQ(count(StoreRoute::GetKeysets), keysets);
}

}  // namespace
}  // namespace tev_sdk_decrypted_item_api

// The saves of the item service over HTTPS: a signed-in client against the
// loopback server's account store, which opens every envelope with the vault
// key, checks every file reference's signature with its own OpenSSL code and
// logs every request.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "crypto/tev-crypto-item-keys/item_keys.h"
#include "foundation/tev-async/block_on.h"
#include "foundation/tev-json/json_document.h"
#include "foundation/tev-log/loggable.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_client.h"
#include "sdk/tev-sdk-decrypted-item-api/testing/https_item_service.h"
#include "testing/test-server/jwe_envelope.h"
#include "testing/test-server/server_crypto.h"

namespace tev_sdk_decrypted_item_api {
namespace {

using tev_async::block_on;
using tev_json::Json;
using tev_model_item::Item;
using tev_model_item::LoginField;
using tev_model_item::SectionField;
using tev_model_item::SectionFieldValue;
using tev_test_server::PatchScript;
using tev_test_server::SealedItem;
using tev_test_server::StoreFault;
using tev_test_server::StoreRoute;
using testing::HttpsItemService;
using ItemId = tev_uuid::Uuid<tev_uuid::Item>;

// Must name the vault that the fixture's constructor adds.
const VaultUuid kVault("v1");

std::string text(const Error& e) { return tev_log::to_log_string(e); }

Json parse(const std::string& text) { return tev_json::Document::parse(text).value().json(); }

// A new item as a host record converts to one: made in memory.
Item new_item(const std::string& id, const std::string& title) {
  Item item;
  item.metadata.id = ItemId(id);
  item.metadata.category = tev_vq_schema::categories::Category::from("001");
  item.overview.title = title;
  item.details.login_fields.push_back(LoginField{std::nullopt, "alice", "username", "username", "T", "username"});
  return item;
}

// GoogleTest builds a new fixture for each test, so each one starts with its own server, an empty
// vault v1 and a client that hasn't fetched the account keys. Tests write through the client and
// then look at the store directly with record() and document(), so a save isn't judged by the
// client's own reading of it.
class ItemServiceWrites : public ::testing::Test {
 protected:
  ItemServiceWrites() : key(service.add_vault({.uuid = "v1"})) {}

  tev_test_server::AccountStore& store() { return service.store(); }
  DecryptedItemClient& client() { return service.client(); }

  // The stored record of an item, or null.
  Json record(const std::string& id) {
    // Dereferenced below without a check, which holds because the constructor added v1.
    const std::optional<tev_test_server::StoredVault> vault = store().vault("v1");
    for (const auto& [item_id, text] : vault->items)
      if (item_id == id) return parse(text);
    return Json();
  }
  // One of the record's envelopes, opened by the server's OpenSSL code.
  Json document(const std::string& id, const char* member) {
    auto opened = tev_test_server::open_envelope(key.key, key.kid, record(id).at(member).dump());
    // An envelope that the vault key doesn't open gives null, which then fails the comparison in
    // the test.
    if (!std::holds_alternative<std::string>(opened)) return Json();
    return parse(std::get<std::string>(opened));
  }
  // The item as the server now holds it (archived ones too).
  Item read(const std::string& id) {
    // This goes through the client, so it adds requests to the server's log. Tests that compare
    // routes() clear the log after reading.
    auto item = block_on(client().get_by_uuid(kVault, ItemId(id), true));
    EXPECT_TRUE(item.has_value()) << text(item.error());
    return std::move(item).value();
  }
  // The routes of the calls since the last look.
  std::vector<StoreRoute> routes() {
    std::vector<StoreRoute> out;
    for (const auto& call : store().calls()) out.push_back(call.route);
    // Emptying the log makes each look cover only the calls made since the one before.
    store().clear_calls();
    return out;
  }
  // A first save, so that the account keys are fetched before a test counts.
  void warm_up() {
    // The item "warm" stays in the vault afterwards, at no cost to tests that look items up by id.
    ASSERT_TRUE(block_on(client().create(kVault, new_item("warm", "Warm"))).has_value());
    store().clear_calls();
  }

  // Must be declared before `key`: members are initialised in declaration order, and key's
  // initialiser calls service.add_vault.
  HttpsItemService service;
  tev_test_server::VaultKeyFixture key;
};

// What a save costs once the account keys are held: read the vault record, then send one PATCH.
// Unlocking adds no request.
const std::vector<StoreRoute> kSave = {StoreRoute::GetVault, StoreRoute::PatchItems};

TEST_F(ItemServiceWrites, RefusedItemIsReportedPerItem) {
  // The server refuses "b" with code 2, which the client reports as MissingPermission. Its
  // neighbours "a" and "c" must still be written.
  store().set_patch_script(PatchScript{.refusals = {{"b", 2}}});
  std::vector<Item> items;
  for (const char* id : {"a", "b", "c"}) items.push_back(new_item(id, id));
  auto statuses = block_on(client().create_all(kVault, std::move(items)));
  ASSERT_TRUE(statuses.has_value()) << text(statuses.error());
  ASSERT_EQ(statuses->size(), 3u);
  ASSERT_TRUE((*statuses)[0].is_updated());
  EXPECT_EQ((*statuses)[0].item()->metadata.version, 1);
  ASSERT_NE((*statuses)[1].failure(), nullptr);
  EXPECT_EQ(*(*statuses)[1].failure(), PatchItemFailedReason::MissingPermission);
  ASSERT_TRUE((*statuses)[2].is_updated());
  EXPECT_FALSE(record("a").is_null());
  EXPECT_TRUE(record("b").is_null());
  EXPECT_FALSE(record("c").is_null());

  // One item alone: the refusal is the call's error.
  const struct {
    // The table covers the ways a single save can fail inside a successful reply: refused, refused
    // while also listed as updated (the refusal wins), left out, or no list of updated items at
    // all.
    PatchScript script;
    const char* error;
  } cases[] = {
      {{.refusals = {{"a", 4}}},
       "data conflict occurred on the server: race condition when updating items in the same vault"},
      {{.refusals = {{"a", 2}}, .refusals_also_updated = true},
       "you do not have the right permissions to perform this action: not sufficient permissions for the item "
       "update operation"},
      {{.omitted = {"a"}}, "item was not found in the server response"},
      {{.without_updated_items = true}, "updated items were not found in the server response"},
  };
  for (const auto& c : cases) {
    store().set_patch_script(c.script);
    // Read again in each round, so the save starts from the version the server holds at that
    // moment and the scripted reply is the only cause of failure.
    Item stored = read("a");
    Item edit = stored;
    edit.overview.title = "edited";
    auto updated = block_on(client().update(kVault, std::move(edit), std::move(stored)));
    ASSERT_FALSE(updated.has_value()) << c.error;
    EXPECT_EQ(text(updated.error()), c.error);
  }
}

TEST_F(ItemServiceWrites, SaveKeepsUnknownKeys) {
  // Holds keys the edit below won't carry, such as x-overview and ps, to show that a save keeps
  // them.
  const std::string overview = R"({"title":"Bank","ainfo":"alice","x-overview":{"k":[1,2]},"ps":50})";
  const std::string details =
      R"({"fields":[{"value":"alice","id":"username","name":"username","type":"T","designation":"username","x-login":true},)"
      R"("not a login field",{"value":"pw","id":"password","name":"password","type":"P","designation":"password"}],)"
      R"("sections":[{"name":"s1","title":"Extra","fields":[)"
      R"({"t":"pin","n":"pin1","k":"concealed","v":"1111","a":{"guarded":"yes"},"inputTraits":{"keyboard":"NumberPad"}}]}],)"
      R"("documentAttributes":"unreadable","x-details":7})";
  service.add_item("v1", SealedItem{.uuid = "i1", .overview = overview, .details = details});
  const Json before = record("i1");

  // The edit as the host sends it: a new title and one new value.
  Item stored = read("i1");
  // Built from scratch and not copied from `stored`, so it has none of the extra keys. If they are
  // in the saved record, they can only have come from the merge with `stored`.
  Item edit = new_item("i1", "Bank 2");
  edit.details.login_fields.push_back(LoginField{std::nullopt, "pw", "password", "password", "P", "password"});
  tev_model_item::Section section = tev_model_item::Section::create("s1", "Extra");
  section.fields.push_back(SectionField::create("pin1", "pin", SectionFieldValue::Concealed{"2222"}));
  edit.details.sections.push_back(std::move(section));
  auto updated = block_on(client().update(kVault, std::move(edit), std::move(stored)));
  ASSERT_TRUE(updated.has_value()) << text(updated.error());
  EXPECT_EQ(updated->metadata.version, 2);

  Json expected_overview = parse(overview);
  expected_overview["title"] = "Bank 2";
  Json saved_overview = document("i1", "encOverview");
  // The saved value of ainfo is copied into the expectation, so the comparison covers every other
  // key and leaves this one open.
  expected_overview["ainfo"] = saved_overview.value("ainfo", Json());
  EXPECT_EQ(saved_overview.dump(), expected_overview.dump());
  Json expected_details = parse(details);
  // The expectation is the original text with one nested value changed from 1111 to 2222. So the
  // stray string among the login fields, x-login, inputTraits and the unreadable
  // documentAttributes must all come back where they were.
  expected_details["sections"][0]["fields"][0]["v"] = "2222";
  EXPECT_EQ(document("i1", "encDetails").dump(), expected_details.dump());

  const Json after = record("i1");
  EXPECT_EQ(after["itemVersion"], 2);
  // An update keeps the creation time and moves only the update time.
  EXPECT_EQ(after["createdAt"], before["createdAt"]);
  EXPECT_NE(after["updatedAt"], before["updatedAt"]);
}

TEST_F(ItemServiceWrites, ApplyItemUpdatesKeepsWhatTheEditDoesNotCarry) {
  const std::string overview = R"({"title":"Login","ps":61,"pbe":40.5,"pgrng":true})";
  const std::string details =
      R"({"fields":[{"value":"pw","id":"password","name":"password","type":"P","designation":"password"}]})";
  service.add_item("v1", SealedItem{.uuid = "i1", .overview = overview, .details = details, .fave_index = 5});
  warm_up();

  // Same password: no history, the stored strength stays.
  Item edit = new_item("i1", "Login 2");
  edit.details.login_fields = {LoginField{std::nullopt, "pw", "password", "password", "P", "password"}};
  // Differs from the stored 61 so that the test can tell which one was used: 61 must stay while
  // the password is the same, and 10 must win once it changes.
  edit.overview.ps = 10;
  // The edit's favourite flag and state are set against the stored ones on purpose. Update must
  // ignore both, so faveIndex stays 5 and trashed stays "N".
  edit.metadata.favorite = false;
  edit.metadata.state = tev_model_item::ItemState::Archived;
  // The edit is passed as a copy because the second half of the test uses it again.
  auto same = block_on(client().update(kVault, edit, read("i1")));
  ASSERT_TRUE(same.has_value()) << text(same.error());
  EXPECT_EQ(same->metadata.version, 2);
  store().clear_calls();
  Json saved = document("i1", "encOverview");
  EXPECT_EQ(saved["ps"], 61);
  EXPECT_EQ(saved["pgrng"], true);
  EXPECT_FALSE(document("i1", "encDetails").contains("passwordHistory"));
  EXPECT_EQ(record("i1")["faveIndex"], 5);
  EXPECT_EQ(record("i1")["trashed"], "N");

  // A new password: one history entry at the second of the save.
  edit.details.login_fields[0].value = "pw2";
  // Read after the first save, so it carries version 2 and the next save gives 3. The earlier copy
  // would be out of date.
  Item stored = read("i1");
  store().clear_calls();
  auto changed = block_on(client().update(kVault, edit, std::move(stored)));
  ASSERT_TRUE(changed.has_value()) << text(changed.error());
  EXPECT_EQ(routes(), kSave);
  EXPECT_EQ(changed->metadata.version, 3);
  EXPECT_TRUE(changed->metadata.favorite);
  EXPECT_EQ(changed->metadata.state, tev_model_item::ItemState::Active);
  const Json history = document("i1", "encDetails")["passwordHistory"];
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0]["value"], "pw");
  // The history entry and updatedAt come from the single clock reading in update, so once the text
  // is parsed to Unix seconds the two must be equal.
  const auto updated_at = tev_time::Rfc3339Timestamp::parse(record("i1")["updatedAt"].get<std::string>());
  EXPECT_EQ(history[0]["time"], updated_at.value().unix_seconds());
  EXPECT_EQ(document("i1", "encOverview")["ps"], 10);
  EXPECT_EQ(read("i1").metadata.version, 3);
}

TEST_F(ItemServiceWrites, StateChangeWritesOnlyTheTrashedLetter) {
  // The dash outside ASCII and the unknown key "x" are there to show that content passes unchanged
  // through being opened and sealed again.
  service.add_item("v1", SealedItem{.uuid = "i1", .overview = R"({"title":"Old","ainfo":"—"})",
                                    .details = R"({"notesPlain":"n","x":[1]})", .trashed = "Y"});
  const Json before = record("i1");
  const Json overview_before = document("i1", "encOverview");
  const Json details_before = document("i1", "encDetails");
  // Fetches the account keys now, so that the state change below costs exactly kSave.
  warm_up();

  std::vector<Item> items;
  items.push_back(read("i1"));
  store().clear_calls();
  auto statuses = block_on(client().update_items_state(items, kVault, tev_model_item::ItemState::Deleted));
  ASSERT_TRUE(statuses.has_value()) << text(statuses.error());
  EXPECT_EQ(routes(), kSave);
  ASSERT_EQ(statuses->statuses.size(), 1u);
  EXPECT_EQ(statuses->statuses[0].item()->metadata.version, 2);
  // The result carries the vault's content version as it stands after the write.
  EXPECT_EQ(statuses->content_version, store().vault("v1")->content_version);

  Json after = record("i1");
  // The item went from "Y" to "D", the letter for Deleted. Its timestamps stay because
  // update_items_state sets only the state.
  EXPECT_EQ(after["trashed"], "D");
  EXPECT_EQ(after["updatedAt"], before["updatedAt"]);
  EXPECT_EQ(after["createdAt"], before["createdAt"]);
  // Compares the opened documents and not the sealed envelopes.
  EXPECT_EQ(document("i1", "encOverview"), overview_before);
  EXPECT_EQ(document("i1", "encDetails"), details_before);

  // An empty list is a success with no statuses, yet its request is still sent, with "[]" as the
  // body.
  auto none = block_on(client().update_items_state({}, kVault, tev_model_item::ItemState::Archived));
  ASSERT_TRUE(none.has_value()) << text(none.error());
  EXPECT_TRUE(none->statuses.empty());
  const auto calls = store().calls(StoreRoute::PatchItems);
  // routes() emptied the log after the first save, so the one PATCH counted here is the empty one.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].plaintext, "[]");
}

TEST_F(ItemServiceWrites, CreatedItemsShareOneTimeAndTakeTheServersVersions) {
  // No warm_up() first: this test needs the cold client to see the keyset request.
  auto one = block_on(client().create(kVault, new_item("solo", "Solo")));
  ASSERT_TRUE(one.has_value()) << text(one.error());
  EXPECT_EQ(one->metadata.version, 1);
  EXPECT_EQ(one->metadata.created_at, one->metadata.updated_at);
  // Cold: the account keys are fetched once, between the vault record and the save.
  EXPECT_EQ(routes(), (std::vector<StoreRoute>{StoreRoute::GetVault, StoreRoute::GetKeysets, StoreRoute::PatchItems}));

  auto warm = block_on(client().create(kVault, new_item("second", "Second")));
  ASSERT_TRUE(warm.has_value()) << text(warm.error());
  EXPECT_EQ(routes(), kSave);

  std::vector<Item> items;
  // A hundred items must still cost one record read and one PATCH, since create_all sends them as
  // a single batch.
  for (int i = 0; i < 100; ++i) items.push_back(new_item("n" + std::to_string(i), "Item " + std::to_string(i)));
  auto statuses = block_on(client().create_all(kVault, std::move(items)));
  ASSERT_TRUE(statuses.has_value()) << text(statuses.error());
  EXPECT_EQ(routes(), kSave);
  ASSERT_EQ(statuses->size(), 100u);
  // The first item's time stands for the whole batch, because create_all reads the clock once.
  const std::int64_t created = (*statuses)[0].item()->metadata.created_at;
  for (std::size_t i = 0; i < statuses->size(); ++i) {
    const Item* item = (*statuses)[i].item();
    ASSERT_NE(item, nullptr) << i;
    // Statuses come back in the order the items were passed in, so index i must hold "n" followed
    // by i.
    EXPECT_EQ(item->metadata.id.as_str(), "n" + std::to_string(i));
    EXPECT_EQ(item->metadata.version, 1);
    EXPECT_EQ(item->metadata.created_at, created);
    EXPECT_EQ(item->metadata.updated_at, created);
    const Json saved = record(item->metadata.id.to_string());
    EXPECT_EQ(saved["createdAt"], saved["updatedAt"]);
    EXPECT_EQ(document(item->metadata.id.to_string(), "encOverview")["title"], "Item " + std::to_string(i));
  }
}

TEST_F(ItemServiceWrites, TheServerChecksVersionsAndFileReferences) {
  const tev_test_server::Bytes signing = tev_test_server::random_bytes(32);
  store().add_file("f1", {.bytes = "x", .signing_key = tev_test_server::FileSigningKey{"f1", signing}});
  // The reference always names key id f1; the file id and the key bytes vary. That lets one batch
  // hold a good reference, one with the wrong key bytes and one to a file the store doesn't have.
  const auto with_file = [](const std::string& id, const std::string& file_id, const tev_test_server::Bytes& k) {
    Item item = new_item(id, id);
    const std::vector<std::uint8_t> nonce(12, 1);
    tev_model_item::DocumentAttributes attributes{.nonce = tev_crypto_nonce::DecryptionNonce::try_from(nonce).value()};
    attributes.file_name = "scan.pdf";
    attributes.document_id = tev_uuid::Uuid<tev_uuid::File>(file_id);
    attributes.signing_key = tev_model_item::DocumentSigningKey(tev_crypto_item_keys::ItemDocumentSigningKey::
        construct_from_item(tev_crypto_kid::KeyId::from_text("f1"), tev::SecretBytes(std::span(k.data(), k.size()))));
    item.details.document = std::move(attributes);
    return item;
  };
  std::vector<Item> items;
  items.push_back(with_file("good", "f1", signing));
  // The file exists but the key bytes are random, so the server's signature check fails and the
  // item is refused as BadRequestBody.
  items.push_back(with_file("forged", "f1", tev_test_server::random_bytes(32)));
  // The key is right but no file f2 was added, so the refusal is FileNotFound.
  items.push_back(with_file("lost", "f2", signing));
  auto statuses = block_on(client().create_all(kVault, std::move(items)));
  ASSERT_TRUE(statuses.has_value()) << text(statuses.error());
  ASSERT_EQ(statuses->size(), 3u);
  EXPECT_TRUE((*statuses)[0].is_updated());
  ASSERT_NE((*statuses)[1].failure(), nullptr);
  EXPECT_EQ(*(*statuses)[1].failure(), PatchItemFailedReason::BadRequestBody);
  ASSERT_NE((*statuses)[2].failure(), nullptr);
  EXPECT_EQ(*(*statuses)[2].failure(), PatchItemFailedReason::FileNotFound);

  // The good one saved again at its old version: a race.
  std::vector<Item> stale;
  // Rebuilt in memory, so it has a new item's version, while the server's copy already counts one
  // save.
  stale.push_back(with_file("good", "f1", signing));
  auto raced = block_on(client().update_items_state(stale, kVault, tev_model_item::ItemState::Archived));
  // The call itself succeeds and the conflict sits in the item's status. The same refusal through
  // update() would be the call's error.
  ASSERT_TRUE(raced.has_value()) << text(raced.error());
  ASSERT_NE(raced->statuses[0].failure(), nullptr);
  EXPECT_EQ(*raced->statuses[0].failure(), PatchItemFailedReason::ItemVersionConflict);
  EXPECT_EQ(record("good")["trashed"], "N");
}

TEST_F(ItemServiceWrites, FaultsLeaveTheServerAsItWas) {
  service.add_item("v1", SealedItem{.uuid = "i1", .overview = R"({"title":"Old"})"});
  warm_up();
  const struct {
    StoreFault fault;
    const char* error;
  } cases[] = {
      {StoreFault::status_code(409), "data conflict occurred on the server: performing a vault operation"},
      {StoreFault::status_code(429), "performing a vault operation: rate limit exceeded"},
      {StoreFault::status_code(503), "unexpected status code in response: 503 Service Unavailable"},
  };
  for (const auto& c : cases) {
    const Json before = record("i1");
    // Faults are set by request number. The count so far plus one hits the next PATCH, whatever
    // warm_up and earlier rounds have sent.
    store().set_fault(StoreRoute::PatchItems, store().request_count(StoreRoute::PatchItems) + 1, c.fault);
    Item edit = read("i1");
    edit.overview.title = "New";
    auto updated = block_on(client().update(kVault, edit, read("i1")));
    ASSERT_FALSE(updated.has_value());
    EXPECT_EQ(text(updated.error()), c.error);
    // With a status fault the server answers without writing, so the record must be identical to
    // the one taken before the save.
    EXPECT_EQ(record("i1"), before);
  }

  // A reply cut short after the write: never a success; a re-read shows the write.
  store().set_fault(StoreRoute::PatchItems, store().request_count(StoreRoute::PatchItems) + 1, StoreFault::truncated());
  Item edit = read("i1");
  edit.overview.title = "Cut";
  auto cut = block_on(client().update(kVault, edit, read("i1")));
  ASSERT_FALSE(cut.has_value());
  EXPECT_EQ(cut.error(), Error::internal("Unexpected error when retrieving response contents"));
  EXPECT_EQ(read("i1").overview.title, "Cut");
  // This was the first save of i1 to take effect. The three status faults before it left the
  // version at 1.
  EXPECT_EQ(read("i1").metadata.version, 2);

  // A patch that cannot be built sends nothing.
  store().clear_calls();
  Item late = new_item("late", "Late");
  // One second past 9999-12-31T23:59:59Z, which is 253402300799. It reaches the patch builder
  // because update_items_state leaves timestamps alone; create_all would have overwritten it.
  late.metadata.updated_at = 253402300800;  // year 10000
  std::vector<Item> batch;
  // This one can be built and comes first, yet it must not be sent either, because the batch stops
  // at the item after it.
  batch.push_back(new_item("early", "Early"));
  batch.push_back(std::move(late));
  auto unbuilt = block_on(client().update_items_state(std::move(batch), kVault, tev_model_item::ItemState::Active));
  ASSERT_FALSE(unbuilt.has_value());
  EXPECT_EQ(unbuilt.error(), Error::internal("timestampt conversion failed"));
  // The vault record is read before the patches are built, so that request is logged. The account
  // keys were already held, and no PATCH follows.
  EXPECT_EQ(routes(), std::vector<StoreRoute>{StoreRoute::GetVault});
}

TEST_F(ItemServiceWrites, KeysetsRateLimitedOnAColdClientSendsNoPatch) {
  // The client is cold, so request 1 for the keysets is made by the create below, between the
  // vault record and the PATCH.
  store().set_fault(StoreRoute::GetKeysets, 1, StoreFault::status_code(429));
  auto created = block_on(client().create(kVault, new_item("i1", "New")));
  ASSERT_FALSE(created.has_value());
  // The unlocking step puts its own context in front of the request's error, which tells this
  // apart from a rate limit on the PATCH itself.
  EXPECT_EQ(created.error(),
            Error::internal("unlocking vault when updating items: performing a vault operation: rate limit exceeded"));
  EXPECT_EQ(store().request_count(StoreRoute::PatchItems), 0u);
  EXPECT_TRUE(record("i1").is_null());
}

}  // namespace
}  // namespace tev_sdk_decrypted_item_api

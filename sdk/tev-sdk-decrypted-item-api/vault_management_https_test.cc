// The item service's vault management over HTTPS: a signed-in client against
// the loopback server's account store, which opens every wrapped vault key
// with the private half of the key it names and every sealed attribute set
// with the vault key, and counts what went over the wire.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-json/json_writer.h"
#include "foundation/tev-log/loggable.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_client.h"
#include "sdk/tev-sdk-decrypted-item-api/testing/https_item_service.h"
#include "testing/test-server/codec.h"
#include "testing/test-server/jwe_envelope.h"

namespace tev_sdk_decrypted_item_api {
namespace {

using tev_async::block_on;
using tev_test_server::SealedVaultOptions;
using tev_test_server::StoreFault;
using tev_test_server::StoredGroup;
using tev_test_server::StoredVault;
using tev_test_server::StoreRoute;
using testing::HttpsItemService;
using Json = nlohmann::ordered_json;

// Errors are compared by their log text, so the strings expected below pin the wording a log would
// show, including any context put in front.
std::string text(const Error& e) { return tev_log::to_log_string(e); }

// The JSON type here keeps members in the order of the text, so comparing these names checks the
// order on the wire as well as the set.
std::vector<std::string> keys_of(const Json& object) {
  std::vector<std::string> out;
  for (const auto& [key, value] : object.items()) out.push_back(key);
  return out;
}

// Each test gets a fresh fixture and with it its own server, account and signed-in client, so the
// counts start from zero and no unlocked key carries over.
class ItemServiceVaultManagement : public ::testing::Test {
 protected:
  // This running count is not reset by clear_calls(), unlike the list that calls() returns. Tests
  // that clear in between must not mix the two.
  std::size_t count(StoreRoute route) { return service.store().request_count(route); }
  tev_test_server::AccountStore& store() { return service.store(); }
  // The id of the keyset the account unlock key opens.
  std::string active_keyset() { return store().keysets().keysets.at(0).uuid; }
  // The opened body of the route's only call.
  std::string only_body(StoreRoute route) {
    // A wrong number of calls is recorded without stopping, as ASSERT cannot be used in a function
    // that returns a value. With no call the result is empty text, which the caller's JSON parse
    // then rejects.
    const auto calls = store().calls(route);
    EXPECT_EQ(calls.size(), 1u);
    return calls.empty() ? std::string() : calls.front().plaintext;
  }
  // Returns the group's public JWK, which the grant tests hand back as the accessor's key. The
  // group's keyset has the group's id with "-ks" added, as in "g-owners-ks".
  std::string add_group(const std::string& uuid, const std::string& type) {
    return store().add_group_with_key(StoredGroup{.uuid = uuid, .type = type, .name = uuid});
  }
  // A vault whose combined access holds `jwk_text` (the key's JWK, in any
  // layout) wrapped to the second keyset, with the serial number.
  void add_vault_wrapping(const std::string& uuid, const tev_test_server::VaultKeyFixture& key,
                          const std::string& jwk_text, std::uint32_t key_sn) {
    // Taking the second keyset means the account unlock key does not open the vault key directly:
    // the client has to open this keyset first and find it by the id in "encryptedBy".
    const auto& keyset = store().keysets().keysets.at(1);
    StoredVault vault{.uuid = uuid};
    vault.enc_attrs_json = key.seal(R"({"name":"V","desc":"","type":"U"})");
    vault.combined_access_json = Json{{"vaultUuid", uuid},
                                      {"accessorType", "user"},
                                      {"accessorUuid", store().user_uuid()},
                                      {"accessVersion", 1},
                                      {"acl", 3},
                                      {"leaseTimeout", 0},
                                      {"vaultKeySN", key_sn},
                                      {"encVaultKey", Json::parse(keyset.rsa.wrap(jwk_text))},
                                      {"encryptedBy", keyset.uuid}}
                                     .dump();
    store().add_vault(vault);
  }
  // value() demands that the key text parses. A key that parses but cannot wrap anything still
  // gets through, which one test below relies on.
  VaultAccess access_for(const std::string& group, const std::string& public_jwk, std::uint32_t acl) {
    return VaultAccess{tev_jose_keys::rsa::JwkRsaPublicKey::from_text(public_jwk).value(),
                       tev_uuid::Uuid<tev_uuid::Accessor>(group), acl, tev_vq_types::vault::AccessorType::Group};
  }

  HttpsItemService service;
};

// Creates a vault with groups of seven types, then follows the result through the posted body, the
// stored record and a listing by the same client.
TEST_F(ItemServiceVaultManagement, CreateVaultSendsTheRequestItReturns) {
  for (const auto& [id, type] : std::vector<std::pair<std::string, std::string>>{
           {"g-owners", "O"}, {"g-recovery", "R"}, {"g-team", "M"}, {"g-managers", "E"}, {"g-custom", "U"},
           {"g-odd", "X"}, {"g-admins", "A"}})
    add_group(id, type);
  // Six groups are mandatory and one is for administrators. The expected records below show that
  // types M, U and X are fetched but get no access record.
  store().set_creation_preflight({"g-owners", "g-recovery", "g-team", "g-managers", "g-custom", "g-odd"},
                                 {"g-admins"});

  auto created = block_on(service.client().create_vault("Finance", "Quarterly", std::nullopt));
  ASSERT_TRUE(created.has_value()) << text(created.error());

  const std::string sent = only_body(StoreRoute::CreateVault);
  // The returned request must serialize to exactly the text the server opened, so the caller holds
  // the same wrapped keys and the same vault id.
  EXPECT_EQ(tev_json::to_json_string(created.value()).value(), sent);
  const Json body = Json::parse(sent);
  EXPECT_EQ(keys_of(body), (std::vector<std::string>{"uuid", "type", "encAttrs", "access"}));
  EXPECT_EQ(body["type"], "U");
  struct Expected {
    std::string type, accessor, encrypted_by;
    std::uint64_t acl;
  };
  // Seven groups lead to five records: the creator first, then O, R and E in the order of the
  // preflight, and the administrators last. The creator's "acl" is 2147483647, which is 2^31 - 1,
  // and a group's depends on its type: 1 for R and 2 for the others here.
  const std::vector<Expected> expected = {
      {"user", store().user_uuid(), active_keyset(), 2147483647},
      {"group", "g-owners", "g-owners-ks", 2},
      {"group", "g-recovery", "g-recovery-ks", 1},
      {"group", "g-managers", "g-managers-ks", 2},
      {"group", "g-admins", "g-admins-ks", 2},
  };
  ASSERT_EQ(body["access"].size(), expected.size()) << sent;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Json& record = body["access"][i];
    SCOPED_TRACE(record.dump());
    EXPECT_EQ(record["vaultUuid"], body["uuid"]);
    EXPECT_EQ(record["accessorType"], expected[i].type);
    EXPECT_EQ(record["accessorUuid"], expected[i].accessor);
    EXPECT_EQ(record["encryptedBy"], expected[i].encrypted_by);
    EXPECT_EQ(record["acl"], expected[i].acl);
    EXPECT_EQ(record["leaseTimeout"], 0);
    // A new vault's key starts with serial number 1 in every record.
    EXPECT_EQ(record["vaultKeySN"], 1);
  }
  // The store opened every wrapped key and the attributes before keeping the vault.
  const auto stored = store().vault(body["uuid"].get<std::string>());
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->type, "U");

  // The new vault lists, and its attributes open with the key the creator's record holds.
  auto listed = block_on(service.client().list_vaults(true));
  ASSERT_TRUE(listed.has_value()) << text(listed.error());
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ(listed->front().metadata.id.as_str(), body["uuid"].get<std::string>());
  ASSERT_TRUE(listed->front().attributes.has_value());
  EXPECT_EQ(listed->front().attributes->name, "Finance");
  EXPECT_EQ(listed->front().attributes->desc, "Quarterly");
  EXPECT_EQ(listed->front().attributes->type, tev_vq_schema::vault::VaultType::UserCreated);
  // Clears the list of calls but not the running counts, which still cover the whole test. The
  // keysets count of 1 therefore also shows that the listing used the keys unlocked for the
  // creation.
  store().clear_calls();

  // Account, preflight, keysets, then one request per listed group.
  EXPECT_EQ(count(StoreRoute::GetAccount), 1u);
  EXPECT_EQ(count(StoreRoute::CreationPreflight), 1u);
  EXPECT_EQ(count(StoreRoute::GetKeysets), 1u);
  EXPECT_EQ(count(StoreRoute::GetGroup), 7u);
  EXPECT_EQ(count(StoreRoute::CreateVault), 1u);
}

// Runs the same creation with the choice refused, given and absent, and expects the absent one to
// behave like the given one.
TEST_F(ItemServiceVaultManagement, AdministratorGroupsOnlyUnlessRefused) {
  add_group("g-owners", "O");
  add_group("g-admins", "A");
  store().set_creation_preflight({"g-owners"}, {"g-admins"});
  for (const std::optional<bool> allow : {std::optional<bool>(false), std::optional<bool>(true), std::optional<bool>()}) {
    SCOPED_TRACE(allow ? (*allow ? "true" : "false") : "absent");
    store().clear_calls();
    auto created = block_on(service.client().create_vault("T", std::nullopt, allow));
    ASSERT_TRUE(created.has_value()) << text(created.error());
    // With false only "g-owners" is fetched, giving one group and two records with the creator's.
    // With true or no value it is two groups and three records.
    const std::size_t groups = allow.value_or(true) ? 2 : 1;
    EXPECT_EQ(store().calls(StoreRoute::GetGroup).size(), groups);
    const Json body = Json::parse(only_body(StoreRoute::CreateVault));
    ASSERT_EQ(body["access"].size(), 1 + groups);
    // Administrator records follow the mandatory ones, so the last record tells whether the
    // administrators were included.
    EXPECT_EQ(body["access"].back()["accessorUuid"], groups == 2 ? "g-admins" : "g-owners");
  }
}

// Each case breaks one step of the creation and checks both the error and whether the create
// request had already gone out.
TEST_F(ItemServiceVaultManagement, CreateVaultFailures) {
  add_group("g-owners", "O");
  add_group("g-team", "M");
  // Added without a key, unlike the groups made by add_group() of the fixture, so fetching it
  // succeeds but yields no public key.
  store().add_group(StoredGroup{.uuid = "g-keyless", .type = "O", .name = "keyless"});
  // A null `error` accepts any message and checks only that the call failed. `posted` says whether
  // the create request reached the server before the failure.
  struct Case {
    const char* name;
    std::vector<std::string> mandatory;
    std::optional<bool> allow;
    StoreRoute fault_route;
    StoreFault fault;
    const char* error;
    bool posted;
  };
  // A delay of zero milliseconds changes nothing, so cases that fail by their data alone can go
  // through the same set_fault() call as the others.
  const StoreFault none = StoreFault::delayed(std::chrono::milliseconds(0));
  const std::vector<Case> cases = {
      {"no group gets a record", {"g-team"}, false, StoreRoute::GetGroup, none,
       "Unable to generate Vault Creation Request", false},
      {"no group at all", {}, false, StoreRoute::GetGroup, none, "Unable to generate Vault Creation Request", false},
      {"group refused", {"g-owners"}, std::nullopt, StoreRoute::GetGroup, StoreFault::status_code(403),
       "error getting group: you don't have the right permissions to access this resource", false},
      {"group without a public key", {"g-owners", "g-keyless"}, std::nullopt, StoreRoute::GetGroup, none,
       "missing group pubkey", false},
      {"preflight unreadable", {"g-owners"}, std::nullopt, StoreRoute::CreationPreflight, StoreFault::malformed(),
       nullptr, false},
      {"account missing", {"g-owners"}, std::nullopt, StoreRoute::GetAccount, StoreFault::status_code(404),
       "account couldn't be found", false},
      {"preflight refused", {"g-owners"}, std::nullopt, StoreRoute::CreationPreflight, StoreFault::status_code(403),
       "you do not have the right permissions to perform this action: performing a vault operation", false},
      {"creation answered 500", {"g-owners"}, std::nullopt, StoreRoute::CreateVault, StoreFault::status_code(500),
       nullptr, true},
      {"creation reply truncated", {"g-owners"}, std::nullopt, StoreRoute::CreateVault, StoreFault::truncated(),
       nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store().set_creation_preflight(c.mandatory, {});
    // The running count goes on from case to case, so the check below uses the difference from
    // this value.
    const std::size_t posts = count(StoreRoute::CreateVault);
    // Faults are placed by request number, counted from 1: after three requests on a route, the
    // next one is number 4.
    store().set_fault(c.fault_route, count(c.fault_route) + 1, c.fault);
    auto created = block_on(service.client().create_vault("T", std::nullopt, c.allow));
    ASSERT_FALSE(created.has_value());
    if (c.error != nullptr) {
      EXPECT_EQ(text(created.error()), c.error);
    }
    EXPECT_EQ(count(StoreRoute::CreateVault) - posts, c.posted ? 1u : 0u);
  }
}

TEST_F(ItemServiceVaultManagement, CreateVaultWithoutAnActiveKeysetSendsNoGroupRequest) {
  add_group("g-owners", "O");
  store().set_creation_preflight({"g-owners"}, {});
  // The unlock key's keyset listed under an id other than its key's: the
  // keyset opens, but no keyset is stored under the active id.
  Json keyset = Json::parse(store().keysets().keysets.at(0).record);
  // The record's id changes while the key inside keeps its own, which is the disagreement
  // create_vault() has to notice before it asks for any group.
  keyset["uuid"] = "renamed";
  store().set_keysets({keyset.dump()});
  auto created = block_on(service.client().create_vault("T", std::nullopt, std::nullopt));
  ASSERT_FALSE(created.has_value());
  EXPECT_EQ(text(created.error()), "Unable to generate Vault Creation Request");
  // Zero group requests show the order of the steps: the active keyset is checked before the first
  // group's key is fetched.
  EXPECT_EQ(count(StoreRoute::GetGroup), 0u);
  EXPECT_EQ(count(StoreRoute::CreateVault), 0u);
}

// Here the server answers with a well-formed reply whose success value is 0. Creating, granting
// and deleting must each treat that as a failure and not as done.
TEST_F(ItemServiceVaultManagement, SuccessZeroIsAnError) {
  add_group("g-owners", "O");
  store().set_creation_preflight({"g-owners"}, {});
  store().set_success_value(0);
  auto created = block_on(service.client().create_vault("T", std::nullopt, std::nullopt));
  ASSERT_FALSE(created.has_value());
  EXPECT_EQ(text(created.error()), "unexpected success response from server");

  // Vaults are put into the store directly and not through a route, so the changed success value
  // does not affect this step.
  service.add_vault({.uuid = "v1"});
  EXPECT_EQ(text(block_on(service.client().grant_vault_access(VaultUuid("v1"), {})).error()),
            "unexpected success response from server");
  EXPECT_EQ(text(block_on(service.client().delete_vault(VaultUuid("v1"))).error()),
            "unexpected success response from server");
}

// The stored attributes, opened with the vault's key.
Json stored_attributes(tev_test_server::AccountStore& store, const tev_test_server::VaultKeyFixture& key,
                       const std::string& vault) {
  // The vault must exist, as its record is used without a check. Opening with the test server's
  // own code keeps this independent of the library that sealed the text.
  const Json envelope = Json::parse(store.vault(vault)->enc_attrs_json);
  auto opened = tev_test_server::open_envelope(key.key, key.kid, envelope.dump());
  EXPECT_TRUE(std::holds_alternative<std::string>(opened));
  // When the envelope does not open, a null value is returned, so the caller's comparison fails as
  // well and the variant is not read as the wrong type.
  return std::holds_alternative<std::string>(opened) ? Json::parse(std::get<std::string>(opened)) : Json();
}

// Updates one vault four times, with each combination of given and absent texts, and compares the
// result, the posted body and the stored attributes.
TEST_F(ItemServiceVaultManagement, UpdateVaultReplacesTheGivenTexts) {
  const std::string stored = R"({"uuid":"v1","name":"Old","desc":"Notes","type":"U","avatar":"a.png","color":"red"})";
  const auto key = service.add_vault({.uuid = "v1", .attr_version = 4}, {}, stored);
  struct Case {
    const char* name;
    std::optional<std::string> title, description;
    const char* expected_name;
    const char* expected_desc;
  };
  // The cases build on each other because they share a vault: the third expects the name "New"
  // that the second one set. The last passes an empty description, which must replace "Other" and
  // not count as absent.
  const std::vector<Case> cases = {
      {"neither", std::nullopt, std::nullopt, "Old", "Notes"},
      {"title", "New", std::nullopt, "New", "Notes"},
      {"description", std::nullopt, "Other", "New", "Other"},
      {"both", "Both", "", "Both", ""},
  };
  // Follows the stored version through the loop. The first update returns and sends 4 and leaves 5
  // in the store, the second starts from 5, and after the fourth the store holds 8.
  std::int64_t version = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // only_body() expects a single call, so the previous case's update has to be cleared from the
    // list first.
    store().clear_calls();
    auto updated = block_on(service.client().update_vault(VaultUuid("v1"), c.title, c.description));
    ASSERT_TRUE(updated.has_value()) << text(updated.error());
    // The vault as read, with the new attributes.
    EXPECT_EQ(updated->metadata.attr_version, version);
    ASSERT_TRUE(updated->attributes.has_value());
    EXPECT_EQ(updated->attributes->name, c.expected_name);
    EXPECT_EQ(updated->attributes->desc, c.expected_desc);
    ASSERT_TRUE(updated->access.has_value());

    const Json body = Json::parse(only_body(StoreRoute::UpdateVaultAttrs));
    EXPECT_EQ(keys_of(body), (std::vector<std::string>{"uuid", "type", "encAttrs", "attrVersion"}));
    EXPECT_EQ(body["type"], "U");
    EXPECT_EQ(body["attrVersion"], version);
    // "avatar" and "color" are not parameters of the update, so finding them here shows that the
    // rest of the stored set was sealed again with the new texts.
    const Json expected = {{"uuid", "v1"},         {"name", c.expected_name}, {"desc", c.expected_desc},
                           {"type", "U"},          {"avatar", "a.png"},       {"color", "red"}};
    EXPECT_EQ(stored_attributes(store(), key, "v1"), expected);
    EXPECT_EQ(store().vault("v1")->attr_version, ++version);
  }
}

// Null members and a nested unknown one must survive a change of the name. Null has to stay
// present as null: a dropped "avatar" would change the list of names compared here.
TEST_F(ItemServiceVaultManagement, UpdateVaultKeepsMembersItDoesNotKnow) {
  const auto key = service.add_vault(
      {.uuid = "v1"}, {}, R"({"uuid":"v1","name":"Old","desc":null,"type":"U","avatar":null,"color":null,"pin":{"x":1}})");
  ASSERT_TRUE(block_on(service.client().update_vault(VaultUuid("v1"), "New", std::nullopt)).has_value());
  const Json attrs = stored_attributes(store(), key, "v1");
  EXPECT_EQ(keys_of(attrs), (std::vector<std::string>{"uuid", "name", "desc", "type", "avatar", "color", "pin"}));
  EXPECT_EQ(attrs["name"], "New");
  EXPECT_EQ(attrs["pin"], Json({{"x", 1}}));
}

// Two types are involved: the request says "U", while the attributes sealed inside keep the
// vault's real type "P". The null description also stays null, as only a title was given.
TEST_F(ItemServiceVaultManagement, UpdateVaultOfAnotherTypeSendsU) {
  const auto key = service.add_vault({.uuid = "p1", .type = "P"}, {}, R"({"name":"Private","desc":null,"type":"P"})");
  auto updated = block_on(service.client().update_vault(VaultUuid("p1"), "Mine", std::nullopt));
  ASSERT_TRUE(updated.has_value()) << text(updated.error());
  EXPECT_EQ(Json::parse(only_body(StoreRoute::UpdateVaultAttrs))["type"], "U");
  const Json attrs = stored_attributes(store(), key, "p1");
  EXPECT_EQ(attrs["type"], "P");
  EXPECT_EQ(attrs["name"], "Mine");
  EXPECT_TRUE(attrs["desc"].is_null());
}

TEST_F(ItemServiceVaultManagement, UpdateVaultRequestsColdAndWarm) {
  service.add_vault({.uuid = "v1"});
  // Counts the calls on all routes since the last clear, while count() covers the whole test. That
  // is why the totals differ after clear_calls().
  const auto requests = [&] { return store().calls().size(); };
  // Cold: the vault read, the vault key's own read on the cache miss, the
  // keysets, the update.
  ASSERT_TRUE(block_on(service.client().update_vault(VaultUuid("v1"), "A", std::nullopt)).has_value());
  EXPECT_EQ(count(StoreRoute::GetVault), 2u);
  EXPECT_EQ(count(StoreRoute::GetKeysets), 1u);
  EXPECT_EQ(requests(), 4u);
  store().clear_calls();
  ASSERT_TRUE(block_on(service.client().update_vault(VaultUuid("v1"), "B", std::nullopt)).has_value());
  // Once the keysets and the vault key are held by the client, an update costs two requests: the
  // read of the vault and the update itself.
  EXPECT_EQ(requests(), 2u);
  EXPECT_EQ(store().calls(StoreRoute::GetVault).size(), 1u);
}

// The client reports one fixed internal error whatever the status, so a caller cannot tell a
// version conflict from a rate limit.
TEST_F(ItemServiceVaultManagement, UpdateVaultFailuresOfTheUpdateAreInternal) {
  const auto key = service.add_vault({.uuid = "v1"});
  // Comparing the sealed text is enough to detect a change: attributes with another name could not
  // give the same envelope.
  const std::string before = store().vault("v1")->enc_attrs_json;
  for (const int status : {409, 429, 500}) {
    SCOPED_TRACE(status);
    // The fault goes on the next update request, counted over the whole test, so each turn of the
    // loop hits its own.
    store().set_fault(StoreRoute::UpdateVaultAttrs, count(StoreRoute::UpdateVaultAttrs) + 1,
                      StoreFault::status_code(status));
    auto updated = block_on(service.client().update_vault(VaultUuid("v1"), "New", std::nullopt));
    ASSERT_FALSE(updated.has_value());
    EXPECT_EQ(updated.error().kind(), ErrorKind::Internal);
    EXPECT_EQ(text(updated.error()), "vq request failed");
    EXPECT_EQ(store().vault("v1")->enc_attrs_json, before);
    EXPECT_EQ(store().vault("v1")->attr_version, 1);
  }
  // A truncated reply is a failure too, though the store took the update.
  store().set_fault(StoreRoute::UpdateVaultAttrs, count(StoreRoute::UpdateVaultAttrs) + 1, StoreFault::truncated());
  EXPECT_EQ(text(block_on(service.client().update_vault(VaultUuid("v1"), "New", std::nullopt)).error()),
            "vq request failed");
  // A vault that cannot be read fails before any update.
  const std::size_t updates = count(StoreRoute::UpdateVaultAttrs);
  EXPECT_EQ(text(block_on(service.client().update_vault(VaultUuid("nowhere"), "New", std::nullopt)).error()),
            "vault couldn't be found");
  EXPECT_EQ(count(StoreRoute::UpdateVaultAttrs), updates);
}

// Covers a plain vault, a record of a type that is not accepted, and an unknown id. In the last
// two the count of delete requests must stay at 1, from the first deletion.
TEST_F(ItemServiceVaultManagement, DeleteVault) {
  service.add_vault({.uuid = "v1"});
  ASSERT_TRUE(block_on(service.client().delete_vault(VaultUuid("v1"))).has_value());
  const auto reads = store().calls(StoreRoute::GetVault);
  ASSERT_EQ(reads.size(), 1u);
  // No attribute query: the path alone.
  EXPECT_EQ(reads[0].target.substr(0, reads[0].target.find('?')), "/api/v3/vault/v1");
  EXPECT_EQ(reads[0].target.find("attrs"), std::string::npos) << reads[0].target;
  EXPECT_EQ(store().calls(StoreRoute::DeleteVault).size(), 1u);
  EXPECT_FALSE(store().vault("v1").has_value());
  // Deleting needs no key, so a client that has not unlocked anything must not ask for the
  // keysets.
  EXPECT_EQ(count(StoreRoute::GetKeysets), 0u);

  // The record can be read, so this refusal comes from the client's check of the type and not from
  // the server.
  service.add_vault({.uuid = "env", .type = "D"});
  auto environment = block_on(service.client().delete_vault(VaultUuid("env")));
  ASSERT_FALSE(environment.has_value());
  EXPECT_EQ(environment.error().kind(), ErrorKind::BadInput);
  EXPECT_EQ(text(environment.error()), "bad input passed by the user: ID does not correspond to a vault");
  EXPECT_TRUE(store().vault("env").has_value());
  EXPECT_EQ(count(StoreRoute::DeleteVault), 1u);

  EXPECT_EQ(text(block_on(service.client().delete_vault(VaultUuid("nowhere"))).error()), "vault couldn't be found");
  EXPECT_EQ(count(StoreRoute::DeleteVault), 1u);
}

// An empty list is still sent as an update with no records. The vault read and the keysets request
// show that the key is exported even though nobody receives it.
TEST_F(ItemServiceVaultManagement, GrantVaultAccessWithNoAccessors) {
  service.add_vault({.uuid = "v1"});
  ASSERT_TRUE(block_on(service.client().grant_vault_access(VaultUuid("v1"), {})).has_value());
  EXPECT_EQ(only_body(StoreRoute::GrantVaultAccess), R"({"vaultaccess":[]})");
  EXPECT_EQ(count(StoreRoute::GetVault), 1u);
  EXPECT_EQ(count(StoreRoute::GetKeysets), 1u);
}

// "g-owners" appears twice with different permissions, so the test also shows that accessors are
// neither merged nor sorted.
TEST_F(ItemServiceVaultManagement, GrantVaultAccessWrapsTheKeyForEachAccessorInOrder) {
  service.add_vault({.uuid = "v1"});
  const std::string owners = add_group("g-owners", "O");
  const std::string team = add_group("g-team", "M");
  std::vector<VaultAccess> accesses;
  accesses.push_back(access_for("g-owners", owners, 2));
  // The largest 32-bit unsigned value, 2^32 - 1, checks that permissions reach the wire without
  // turning negative or being cut.
  accesses.push_back(access_for("g-team", team, 4294967295u));
  accesses.push_back(access_for("g-owners", owners, 5));
  auto granted = block_on(service.client().grant_vault_access(VaultUuid("v1"), std::move(accesses)));
  ASSERT_TRUE(granted.has_value()) << text(granted.error());

  // The store opened every record's key with the group's private half.
  const Json body = Json::parse(only_body(StoreRoute::GrantVaultAccess));
  ASSERT_EQ(body["vaultaccess"].size(), 3u);
  // The expected values are 64 bits wide, so the largest permission is compared as a positive
  // number.
  const std::vector<std::pair<std::string, std::uint64_t>> expected = {
      {"g-owners", 2}, {"g-team", 4294967295u}, {"g-owners", 5}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Json& record = body["vaultaccess"][i];
    EXPECT_EQ(keys_of(record), (std::vector<std::string>{"vaultUuid", "accessorType", "accessorUuid", "acl",
                                                         "leaseTimeout", "vaultKeySN", "encryptedBy", "encVaultKey"}));
    EXPECT_EQ(record["vaultUuid"], "v1");
    EXPECT_EQ(record["accessorType"], "group");
    EXPECT_EQ(record["accessorUuid"], expected[i].first);
    EXPECT_EQ(record["acl"], expected[i].second);
    EXPECT_EQ(record["leaseTimeout"], 0);
    EXPECT_EQ(record["vaultKeySN"], 1);
    EXPECT_EQ(record["encryptedBy"], expected[i].first + "-ks");
  }
  EXPECT_EQ(Json::parse(store().vault("v1")->access_json).size(), 3u);
  // One read of the vault serves all three records, as the key is exported once and then wrapped
  // for each accessor.
  EXPECT_EQ(count(StoreRoute::GetVault), 1u);
}

// The sizes of the wiping buffers released while it is installed, each seen zeroed.
struct WipeLog {
  // The mutex and the list are created on first use and deliberately not destroyed, so a buffer
  // released late, on another thread or during shutdown, cannot reach a dead object.
  static std::mutex& mutex() {
    static std::mutex* m = new std::mutex;
    return *m;
  }
  static std::vector<std::size_t>& sizes() {
    static auto* v = new std::vector<std::size_t>;
    return *v;
  }
  // Records the size when all the bytes are zero, and 0 when they are not. A 200-byte buffer
  // released with its contents would be logged as 0, so saw(200) stays false.
  static void observe(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    const bool zero = std::all_of(bytes, bytes + size, [](std::uint8_t b) { return b == 0; });
    std::lock_guard lock(mutex());
    sizes().push_back(zero ? size : 0);
  }
  // The list is emptied before the observer is installed, so sizes from an earlier use cannot
  // satisfy a later check.
  WipeLog() {
    std::lock_guard lock(mutex());
    sizes().clear();
    tev::internal::set_wipe_observer_for_testing(&WipeLog::observe);
  }
  // The observer is global to the process, so it has to be removed when the log goes, or later
  // tests would keep writing to it.
  ~WipeLog() { tev::internal::set_wipe_observer_for_testing(nullptr); }
  bool saw(std::size_t size) const {
    std::lock_guard lock(mutex());
    return std::find(sizes().begin(), sizes().end(), size) != sizes().end();
  }
};

TEST_F(ItemServiceVaultManagement, GrantVaultAccessWithAnUnusableKeySendsNothing) {
  // A key id of a length no keyset's has, and the key wrapped as a JWK text
  // with line breaks: the buffer of its compact export (exactly the text) has
  // a size no other wiped buffer has.
  auto key = tev_test_server::VaultKeyFixture::create();
  key.kid = "a-vault-key-id-of-its-own-length";
  const std::string compact = tev_test_server::symmetric_jwk(key.kid, key.key);
  // An indent of 0 puts line breaks between the members without other padding, so the wrapped text
  // is longer than `compact`. A wiped buffer of exactly compact.size() bytes must then come from
  // the export and not from unwrapping the stored text.
  add_vault_wrapping("v1", key, Json::parse(compact).dump(0), 1);
  // An optional lets the observer be removed in the middle of the test, once the failure has been
  // checked.
  std::optional<WipeLog> wipes(std::in_place);
  const std::string owners = add_group("g-owners", "O");
  std::vector<VaultAccess> accesses;
  accesses.push_back(access_for("g-owners", owners, 2));
  // The first accessor is usable and this second one is not. Its key parses, so the failure comes
  // when the vault key is wrapped, after a record for "g-owners" could already have been built.
  accesses.push_back(access_for("g-bad", R"({"kty":"RSA","kid":"bad","alg":"RSA-OAEP-256","e":"AQAB","n":"AQAB"})", 2));
  auto granted = block_on(service.client().grant_vault_access(VaultUuid("v1"), std::move(accesses)));
  ASSERT_FALSE(granted.has_value());
  EXPECT_EQ(text(granted.error()), "could not create vault access record");
  EXPECT_EQ(count(StoreRoute::GrantVaultAccess), 0u);
  // The key bytes were zeroed before their memory went back, on this failure too.
  EXPECT_TRUE(wipes->saw(compact.size()));
  // Stops the observation before the next grant, which exports the key again.
  wipes.reset();

  // A refused or failed update is the server's error for a vault operation.
  store().set_fault(StoreRoute::GrantVaultAccess, 1, StoreFault::status_code(409));
  EXPECT_EQ(text(block_on(service.client().grant_vault_access(VaultUuid("v1"), {})).error()),
            "data conflict occurred on the server: performing a vault operation");
}

TEST_F(ItemServiceVaultManagement, GetSymKeyAndSnExportsTheKeyOfTheCombinedAccess) {
  // A combined access whose serial number is not the usual 1.
  const auto key = tev_test_server::VaultKeyFixture::create();
  // Serial number 7 would show up a hard-coded 1, the value that vaults created by the library
  // carry.
  add_vault_wrapping("v1", key, tev_test_server::symmetric_jwk(key.kid, key.key), 7);

  // The second round shows what is kept between calls: the vault is read again, so its count
  // follows `call`, while the keysets count stays at 1.
  for (int call = 1; call <= 2; ++call) {
    auto exported = block_on(service.client().get_sym_key_and_sn(VaultUuid("v1")));
    ASSERT_TRUE(exported.has_value()) << text(exported.error());
    EXPECT_EQ(exported->key_sn, 7u);
    const std::string jwk(exported->jwk_json.span().begin(), exported->jwk_json.span().end());
    // The text is compared whole, which fixes the order of the members and the absence of spaces
    // as well as the key bytes.
    EXPECT_EQ(jwk, R"({"kty":"oct","kid":")" + key.kid + R"(","alg":"A256GCM","k":")" +
                       tev_test_server::base64url_encode(key.key) +
                       R"(","ext":true,"key_ops":["encrypt","decrypt"]})");
    // Fetched fresh on every call; the keysets once per client.
    EXPECT_EQ(count(StoreRoute::GetVault), static_cast<std::size_t>(call));
    EXPECT_EQ(count(StoreRoute::GetKeysets), 1u);
  }
}

TEST_F(ItemServiceVaultManagement, GetSymKeyAndSnFailures) {
  service.add_vault({.uuid = "bad"}, SealedVaultOptions{.unwrappable_key = true});
  auto unwrappable = block_on(service.client().get_sym_key_and_sn(VaultUuid("bad")));
  ASSERT_FALSE(unwrappable.has_value());
  // Only the beginning is compared. It shows that the unlock itself went through and that the
  // failure came from looking the key up in the keychain.
  EXPECT_EQ(text(unwrappable.error()).rfind("finding vault key in keychain: ", 0), 0u) << text(unwrappable.error());

  service.add_vault({.uuid = "env", .type = "D"});
  auto environment = block_on(service.client().get_sym_key_and_sn(VaultUuid("env")));
  ASSERT_FALSE(environment.has_value());
  EXPECT_EQ(environment.error().kind(), ErrorKind::BadInput);

  // A cold client whose keysets request is rate limited.
  service.add_vault({.uuid = "v1"});
  // The harness's own client already holds its unlock keys after the call for "bad", so it would
  // not ask for the keysets again. A new client is needed to meet the fault.
  auto cold = service.new_client(service.token_unlock_provider());
  store().set_fault(StoreRoute::GetKeysets, count(StoreRoute::GetKeysets) + 1, StoreFault::status_code(429));
  auto limited = block_on(cold->get_sym_key_and_sn(VaultUuid("v1")));
  ASSERT_FALSE(limited.has_value());
  EXPECT_EQ(limited.error().kind(), ErrorKind::Internal);
  // The contexts read from the outside in: the step that failed, the operation, then the cause.
  // Adding the context also makes the kind Internal, so the rate limit remains visible only in the
  // text.
  EXPECT_EQ(text(limited.error()), "unlocking vault when getting vault key: performing a vault operation: rate limit exceeded");
}

TEST_F(ItemServiceVaultManagement, ExportedKeyIsWipedWhenReleased) {
  service.add_vault({.uuid = "v1"});
  auto exported = block_on(service.client().get_sym_key_and_sn(VaultUuid("v1")));
  ASSERT_TRUE(exported.has_value());
  // These are static because the observer is a lambda without captures, so it can reach them only
  // as objects that need no capturing.
  static const void* watched = nullptr;
  static bool wiped = false;
  // The buffer is recognized by its address, so releases of other buffers meanwhile are ignored.
  watched = exported->jwk_json.data();
  wiped = false;
  tev::internal::set_wipe_observer_for_testing([](const void* data, std::size_t size) {
    if (data == watched) {
      const auto* bytes = static_cast<const std::uint8_t*>(data);
      wiped = std::all_of(bytes, bytes + size, [](std::uint8_t b) { return b == 0; });
    }
  });
  // The move has to hand over the same buffer for the address to match. Resetting `held` then
  // releases it at a known moment, while the observer is installed.
  std::optional<ExportedVaultKey> held(std::move(exported).value());
  held.reset();
  tev::internal::set_wipe_observer_for_testing(nullptr);
  EXPECT_TRUE(wiped);
}

// A client that has done nothing yet gets both keysets open with a single request. The vault in
// the store must not appear in the keychain, since no vault was asked for.
TEST_F(ItemServiceVaultManagement, UnlockKeysetsOnAColdClient) {
  service.add_vault({.uuid = "v1"});
  auto cold = service.new_client(service.token_unlock_provider());
  auto unlocked = block_on(cold->unlock_keysets());
  ASSERT_TRUE(unlocked.has_value()) << text(unlocked.error());
  EXPECT_EQ(unlocked->keychain.keysets().size(), 2u);
  EXPECT_FALSE(unlocked->keychain.vault_encryption_key(VaultUuid("v1")).has_value());
  EXPECT_TRUE(unlocked->failed_vaults.empty());
  EXPECT_EQ(count(StoreRoute::GetKeysets), 1u);
  EXPECT_EQ(store().calls().size(), 1u);
}

// Time per group of a creation: one group request and one RSA-OAEP wrap each.
TEST_F(ItemServiceVaultManagement, CreateVaultWithTenGroups) {
  std::vector<std::string> ten;
  for (int i = 0; i < 10; ++i) {
    ten.push_back("g" + std::to_string(i));
    // All ten groups have type O, which gets an access record, so each one adds a request and a
    // wrapped key.
    add_group(ten.back(), "O");
  }
  // The clock starts after the preflight is set, so the time covers the creation alone.
  // Administrators are refused so that just the listed groups are counted.
  const auto create_with = [&](std::vector<std::string> groups) {
    store().set_creation_preflight(std::move(groups), {});
    const auto start = std::chrono::steady_clock::now();
    auto created = block_on(service.client().create_vault("T", std::nullopt, false));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(created.has_value());
    return std::chrono::duration<double, std::milli>(elapsed).count();
  };
  create_with({"g0"});  // warms the keysets and the connection
  // The lowest of three rounds is kept for each size, which leaves out rounds slowed by other
  // work. Both start at 1e9 ms so that the first round replaces them.
  double one = 1e9, all = 1e9;
  for (int round = 0; round < 3; ++round) {
    one = std::min(one, create_with({"g0"}));
    all = std::min(all, create_with(ten));
  }
  const auto posted = store().calls(StoreRoute::CreateVault);
  // The last creation posted is one with ten groups: ten group records and the creator's make 11.
  EXPECT_EQ(Json::parse(posted.back().plaintext)["access"].size(), 11u);
  // Ten groups are nine more than one, so the difference is divided by 9: 20 ms for one and 110 ms
  // for ten would give 10 ms per further group.
  std::printf("create_vault: 1 group %.2f ms, 10 groups %.2f ms, %.2f ms per further group\n", one, all,
              (all - one) / 9);
  RecordProperty("ms_per_group", std::to_string((all - one) / 9));
}

}  // namespace
}  // namespace tev_sdk_decrypted_item_api

// The item-sharing operations through the dispatcher against the loopback
// server: the store answers each item's policy as the test set it (values no
// host record can hold included), refuses the recipients it lists, and opens
// every share it is sent with OpenSSL, the share secret included.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "sdk/tev-sdk-core/handlers/https_handler_harness.h"
#include "sdk/tev-sdk-core/handlers/shares.h"
#include "sdk/tev-sdk-core/model/item_conversion.h"
#include "testing/test-server/codec.h"
#include "testing/test-server/keyset_fixture.h"
#include "testing/test-server/server_crypto.h"

namespace tev_sdk_core::handlers {
namespace {

using invocations::Outcome;
using testing::HttpsHandlerHarness;
using tev_test_server::StoreFault;
using tev_test_server::StoreRoute;
using Json = nlohmann::ordered_json;
using model::item_share::ItemShareAccountPolicy;

// Public and Authenticated shares for e-mail and domain recipients, two
// weeks at most, no view limit, no files.
constexpr const char* kPolicy =
    R"({"allowedTypes":["P","A"],"allowedRecipientTypes":["E","D"],"maxExpiry":1209600,"defaultExpiry":86400,)"
    R"("maxViews":null,"files":{"allowed":false,"maxSize":0}})";
// What the host must receive for kPolicy. 1209600 seconds are 14 * 86400 and become FourteenDays,
// 86400 becomes OneDay, and the one-letter types are spelled out. File settings that the server
// left out appear as explicit nulls.
constexpr const char* kHostPolicy =
    R"({"maxExpiry":"FourteenDays","defaultExpiry":"OneDay","maxViews":null,"allowedTypes":["Public","Authenticated"],)"
    R"("allowedRecipientTypes":["Email","Domain"],"files":{"allowed":false,"maxSize":0,"allowedTypes":null,)"
    R"("allowedRecipientTypes":null,"maxExpiry":null,"defaultExpiry":null,"maxViews":null}})";

// Gives each test a server with one vault, where an item without a policy of its own is answered
// with kPolicy. No item is stored under `item`: it is just a well-formed id, which is enough
// because the preflight request does not need the item to be read.
class Shares : public ::testing::Test {
 protected:
  // Members are initialised before this body runs, so `h` and `vault` are ready here although they
  // are declared at the end of the class.
  Shares() {
    h.service.add_vault({.uuid = vault});
    h.store().set_share_policy(kPolicy);
  }
  // The ids go into the operation as plain text, so that malformed ones reach the handler's own
  // check instead of being stopped here.
  Outcome policy_of(std::string vault_id, std::string item_id) {
    operations::ItemsSharesGetAccountPolicy op;
    op.vault_id = std::move(vault_id);
    op.item_id = std::move(item_id);
    return h.run(op);
  }
  // The policy is converted locally from kPolicy, not requested. The server's log therefore holds
  // nothing but what the validation itself sent, and the tests that expect an empty log or a given
  // first entry depend on this.
  Outcome validate(std::vector<std::string> recipients) {
    auto policy = ItemShareAccountPolicy::from_internal(
        tev_json::from_text<tev_vq_types::item_share::ShareItemPreflight>(kPolicy).value());
    return h.run(operations::ItemsSharesValidateRecipients{std::move(policy).value(), std::move(recipients)});
  }

  HttpsHandlerHarness h;
  const std::string vault = HttpsHandlerHarness::id("vault", 1);
  const std::string item = HttpsHandlerHarness::id("item", 1);
};

TEST_F(Shares, PolicyOfAnItemAsTheServerStatesIt) {
  const Outcome out = policy_of(vault, item);
  ASSERT_TRUE(out.has_value()) << out.error().to_json();
  EXPECT_EQ(out.value(), kHostPolicy);
  // Exactly one preflight request is expected, with the vault id before the item id in its path.
  const auto calls = h.store().calls(StoreRoute::SharePreflight);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(HttpsHandlerHarness::without_empty_query(calls[0].target), "/api/v4/itemshare/preflight/" + vault + "/" + item);
  // The item itself is not read.
  EXPECT_EQ(h.store().request_count(StoreRoute::GetItem), 0u);
}

// The cases are a bad item id, a bad vault id, both bad, and a valid id made one character too
// long. The message is the same for all, so the test shows that either id is checked, not which of
// them was refused.
TEST_F(Shares, PolicyIdsAreCheckedBeforeAnyRequest) {
  for (const auto& [vault_id, item_id] : std::vector<std::pair<std::string, std::string>>{
           {vault, "../x"}, {"Vault", item}, {"x", "y"}, {vault, item + "0"}}) {
    const Outcome out = policy_of(vault_id, item_id);
    ASSERT_FALSE(out.has_value());
    EXPECT_EQ(out.error().display(),
              "invalid user input: encountered the following errors: the provided ID is not in a valid format");
  }
  // Checked after the loop, so it covers all four cases at once.
  EXPECT_TRUE(h.store().calls().empty());
}

// Each policy has a single value that cannot be converted while the rest is acceptable, so the
// message tells which field failed. The values are the share type X, the recipient type Q, a
// duration of 3601 seconds, one more than the accepted 3600, and a size of 4294967296, which is
// 2^32 and so one more than a 32-bit unsigned integer holds.
TEST_F(Shares, PolicyValuesNoHostRecordHolds) {
  const struct {
    std::string policy;
    std::string message;
  } cases[] = {
      {R"({"allowedTypes":["P","X"],"allowedRecipientTypes":[],"maxExpiry":3600,"defaultExpiry":3600,"files":{"maxSize":0}})",
       "unknown allowed share type"},
      {R"({"allowedTypes":[],"allowedRecipientTypes":["E","Q"],"maxExpiry":3600,"defaultExpiry":3600,"files":{"maxSize":0}})",
       "unknown allowed recipient type"},
      {R"({"allowedTypes":[],"allowedRecipientTypes":[],"maxExpiry":3601,"defaultExpiry":3600,"files":{"maxSize":0}})",
       "invalid item sharing duration"},
      {R"({"allowedTypes":[],"allowedRecipientTypes":[],"maxExpiry":3600,"defaultExpiry":3600,"files":{"maxSize":4294967296}})",
       "failed to convert to u32"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // A new item id for each case keeps the policy of an earlier case from answering a later one.
    const std::string odd = HttpsHandlerHarness::id("odd", ++n);
    h.store().set_item_share_policy(odd, c.policy);
    const Outcome out = policy_of(vault, odd);
    ASSERT_FALSE(out.has_value()) << c.message;
    // The ids were valid and the server's answer was at fault, hence Internal and not
    // InvalidConfiguration.
    EXPECT_EQ(out.error().kind(), ErrorKind::Internal);
    EXPECT_EQ(out.error().detail(), c.message);
  }
}

// The faults are numbered 1 and 2 to meet the first and the second preflight request of the test.
// Status 429 has an error kind of its own, while 403 becomes the general ItemApi kind.
TEST_F(Shares, PolicyRequestFailuresByTheItemServiceMapping) {
  h.store().set_fault(StoreRoute::SharePreflight, 1, StoreFault::status_code(429));
  EXPECT_EQ(policy_of(vault, item).error().kind(), ErrorKind::RateLimitExceeded);
  h.store().set_fault(StoreRoute::SharePreflight, 2, StoreFault::status_code(403));
  const Outcome refused = policy_of(vault, item);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind(), ErrorKind::ItemApi);
  // Only a fragment of the text is compared: it has to tell the user which action was refused.
  EXPECT_NE(refused.error().display().find("sharing an item"), std::string::npos) << refused.error().display();
}

// The first two texts differ in spaces and case only, so after trimming and lower-casing they are
// one address, sent once. The remaining recipients keep the order in which they were given, and
// the domain is told apart from the address and gets type D.
TEST_F(Shares, RecipientsAreNormalisedAndSentOnce) {
  const Outcome out = validate({" A@Example.com", "a@example.com ", "Example.ORG"});
  ASSERT_TRUE(out.has_value()) << out.error().to_json();
  EXPECT_EQ(out.value(), R"([{"type":"Email","parameters":{"email":"a@example.com"}},)"
                         R"({"type":"Domain","parameters":{"domain":"example.org"}}])");
  EXPECT_EQ(h.store().calls(StoreRoute::ValidateRecipients).at(0).plaintext,
            R"({"recipients":[{"type":"E","email":"a@example.com"},{"type":"D","domain":"example.org"}]})");

  // An empty list is not an error and is not answered locally: it still makes a request, the
  // second in the log, and gives an empty JSON array.
  const Outcome none = validate({});
  ASSERT_TRUE(none.has_value()) << none.error().to_json();
  EXPECT_EQ(none.value(), "[]");
  EXPECT_EQ(h.store().calls(StoreRoute::ValidateRecipients).at(1).plaintext, R"({"recipients":[]})");
}

TEST_F(Shares, RecipientRefusals) {
  // The first text is a good address, but one malformed entry fails the whole list before anything
  // is sent.
  const Outcome malformed = validate({"a@example.com", "not an address"});
  ASSERT_FALSE(malformed.has_value());
  EXPECT_EQ(malformed.error().kind(), ErrorKind::ItemApi);
  EXPECT_EQ(malformed.error().display(),
            "bad input passed by the user: couldn't parse item share recipient. recipient had invalid format");
  EXPECT_TRUE(h.store().calls().empty());

  h.store().set_rejected_recipients({R"({"type":"E","email":"blocked@example.com"})"});
  const Outcome rejected = validate({"a@example.com", "Blocked@example.com"});
  ASSERT_FALSE(rejected.has_value());
  EXPECT_EQ(rejected.error().kind(), ErrorKind::ItemApi);
  EXPECT_EQ(rejected.error().display(),
            "bad input passed by the user: recipient list contained recipients that are not permitted by account "
            "policy");
  // The one request belongs to the rejected list; the malformed list above added none.
  EXPECT_EQ(h.store().request_count(StoreRoute::ValidateRecipients), 1u);
}

namespace share = model::item_share;
using share::ItemShareDuration;
using share::ItemShareParams;
using share::ValidRecipient;

// A Login without files and a Document whose file the store holds.
class SharesCreate : public Shares {
 protected:
  // The base constructor has already added the vault, so the items can go into it here. The Login
  // holds just a password field. The Document describes its file through documentAttributes, and
  // the tests rely on its documentId and fileName; hash, nonce and keys are random bytes.
  SharesCreate() {
    h.service.add_item(vault, {.uuid = login, .overview = R"({"title":"Login"})",
                               .details = R"({"fields":[{"designation":"password","id":"password","name":"password",)"
                                          R"("type":"P","value":"s3cret"}]})"});
    const tev_test_server::Bytes key = tev_test_server::random_bytes(32);
    const Json attributes{{"fileName", "notes.txt"},
                          {"documentId", file},
                          {"unencryptedSize", 5},
                          {"encryptedSize", 21},
                          {"integrityHash", tev_test_server::base64url_encode(tev_test_server::random_bytes(32))},
                          {"nonce", tev_test_server::base64url_encode(tev_test_server::random_bytes(12))},
                          {"encryptionKey", Json::parse(tev_test_server::symmetric_jwk("filekey", key))},
                          {"signingKey", Json::parse(tev_test_server::symmetric_jwk(
                                             file, tev_test_server::random_bytes(32)))}};
    h.service.add_item(vault, {.uuid = document, .overview = R"({"title":"Doc"})",
                               .details = Json{{"documentAttributes", attributes}}.dump(), .template_uuid = "006"});
  }
  // The host record of a stored item.
  model::item::Item record(const std::string& id) {
    // Reading the item from the store gives the tests a record that matches the stored one. A test
    // that needs a difference changes the record afterwards.
    auto stored = tev_async::block_on(h.service.client().get_by_uuid(
        tev_uuid::Uuid<tev_uuid::Vault>(vault), tev_uuid::Uuid<tev_uuid::Item>(id), false));
    EXPECT_TRUE(stored.has_value());
    auto converted = model::item::from_internal(stored.value(), tev_uuid::Uuid<tev_uuid::Vault>(vault));
    EXPECT_TRUE(converted.has_value());
    // The read above is itself a request, so the log is emptied and later checks see what the
    // share operation sent. The request counters are not reset: the Login test expects a GetItem
    // count of 1, and that one is this read.
    h.store().clear_calls();
    return std::move(converted).value();
  }
  // Allows both share types but only e-mail recipients, for at most seven days (604800 seconds)
  // and one day (86400 seconds) by default. Only the permission for files varies. Fields that are
  // not set here keep the defaults of the record.
  static ItemShareAccountPolicy policy(bool files_allowed) {
    ItemShareAccountPolicy p;
    p.max_expiry = ItemShareDuration::SevenDays;
    p.default_expiry = ItemShareDuration::OneDay;
    p.allowed_types = {share::AllowedType::Public, share::AllowedType::Authenticated};
    p.allowed_recipient_types = {share::AllowedRecipientType::Email};
    p.files.allowed = files_allowed;
    p.files.max_size = 1 << 20;
    return p;
  }
  Outcome create(model::item::Item item, ItemShareAccountPolicy p, ItemShareParams params) {
    return h.run(operations::ItemsSharesCreate{std::move(item), std::move(p), std::move(params)});
  }
  // Needs at least one created share, since back() on an empty list is undefined. The tests call
  // it after they have asserted success.
  Json last_body() { return Json::parse(h.store().shares().back().request_json); }

  const std::string login = HttpsHandlerHarness::id("login", 1);
  const std::string document = HttpsHandlerHarness::id("doc", 1);
  const std::string file = HttpsHandlerHarness::id("file", 1);
};

TEST_F(SharesCreate, TheLinkCarriesTheSecretTheServerOpened) {
  const Outcome out = create(record(login), policy(false), ItemShareParams{});
  ASSERT_TRUE(out.has_value()) << out.error().to_json();
  // A JSON string: the server's address, "#", 43 Base64url characters of 32 bytes.
  const std::string link = Json::parse(out.value().view()).get<std::string>();
  EXPECT_EQ(out.value(), "\"" + link + "\"");
  // The text after "#" is a URL fragment, which HTTP clients leave out of their requests, so
  // opening the link does not send the secret in the address.
  const auto hash = link.find('#');
  ASSERT_NE(hash, std::string::npos);
  const std::string secret = link.substr(hash + 1);
  // 32 bytes are 256 bits; at 6 bits a character that takes 42.67, so 43 characters without
  // padding.
  ASSERT_EQ(secret.size(), 43u);
  const auto raw = tev_test_server::base64url_decode(secret);
  ASSERT_TRUE(raw.has_value());
  EXPECT_EQ(raw->size(), 32u);
  const auto shares = h.store().shares();
  ASSERT_EQ(shares.size(), 1u);
  EXPECT_EQ(shares[0].secret_text, secret);  // opened from "encShareSecret" with the vault's key
  // The address ends in the uuid of the stored share, which ties the returned link to this very
  // record.
  EXPECT_EQ(link.substr(0, hash), h.service.server().origin() + "/itemshare/" + shares[0].uuid);
  EXPECT_EQ(shares[0].item_uuid, login);

  // With empty parameters the share is public, lasts for the policy's default and has no view
  // limit. Absent recipients and views are left out of the body, whereas fileReferences is present
  // as null.
  const Json body = last_body();
  EXPECT_EQ(body["type"], "P");
  EXPECT_FALSE(body.contains("recipients"));
  EXPECT_EQ(body["expiry"], 86400);  // the policy's default
  EXPECT_FALSE(body.contains("maxViews"));
  EXPECT_TRUE(body["fileReferences"].is_null());
  // An item without files is not fetched again.
  EXPECT_EQ(h.store().request_count(StoreRoute::GetItem), 1u);
}

// An empty recipient list counts as no recipients, so the first share is public with the default
// of 86400 seconds. A named recipient makes the second authenticated, and one hour becomes 3600.
// The third asks for thirty days but is cut to the policy's maximum, 7 * 86400 = 604800, and its
// flag sets a limit of one view.
TEST_F(SharesCreate, ParametersShapeTheShare) {
  const struct {
    ItemShareParams params;
    const char* type;
    std::uint32_t expiry;
    std::optional<int> max_views;
  } cases[] = {
      {{std::vector<ValidRecipient>{}, std::nullopt, false}, "P", 86400, std::nullopt},
      {{std::vector<ValidRecipient>{ValidRecipient::email("a@example.com")}, ItemShareDuration::OneHour, false}, "A",
       3600, std::nullopt},
      {{std::nullopt, ItemShareDuration::ThirtyDays, true}, "P", 604800, 1},
  };
  for (const auto& c : cases) {
    const Outcome out = create(record(login), policy(false), c.params);
    ASSERT_TRUE(out.has_value()) << out.error().to_json();
    const Json body = last_body();
    EXPECT_EQ(body["type"], c.type);
    EXPECT_EQ(body["expiry"], c.expiry);
    EXPECT_EQ(body.contains("maxViews"), c.max_views.has_value());
    if (c.max_views) {
      EXPECT_EQ(body["maxViews"], *c.max_views);
    }
  }
  EXPECT_EQ(last_body().contains("recipients"), false);
  // Shares are stored in the order of creation, so index 1 is the second case, the one that names
  // a recipient.
  EXPECT_EQ(Json::parse(h.store().shares().at(1).request_json)["recipients"],
            Json::parse(R"([{"type":"E","email":"a@example.com"}])"));
}

TEST_F(SharesCreate, AnItemWithFilesIsCheckedAgainstTheStoredOne) {
  // Files not allowed: refused before any request.
  const Outcome refused = create(record(document), policy(false), ItemShareParams{});
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().display(),
            "invalid user input: encountered the following errors: cannot share items with files. Consult your Tevora "
            "admin to review account policies.");
  // The record alone shows that there is a file, so the policy can refuse it without asking the
  // server. The read made by record() is already gone from the log.
  EXPECT_TRUE(h.store().calls().empty());

  // Allowed: the stored item is fetched and its file travels with the share.
  const Outcome out = create(record(document), policy(true), ItemShareParams{});
  ASSERT_TRUE(out.has_value()) << out.error().to_json();
  // Unlike the Login, an item with files is fetched once more, because its files have to be
  // compared with the stored ones.
  EXPECT_EQ(h.store().calls(StoreRoute::GetItem).size(), 1u);
  EXPECT_EQ(last_body()["fileReferences"], Json::parse(R"([{"fileUuid":")" + file + R"("}])"));

  // A record whose document is not the stored one.
  model::item::Item changed = record(document);
  // The change is made in the host's record only. The store still has "notes.txt", so the
  // comparison finds a difference.
  changed.document->name = "other.txt";
  const Outcome differs = create(std::move(changed), policy(true), ItemShareParams{});
  ASSERT_FALSE(differs.has_value());
  EXPECT_EQ(differs.error().display(),
            "invalid user input: encountered the following errors: cannot modify files or documents through this "
            "function. Use the functions under items.files instead.");
  // Counts over the whole test: the one share is the allowed one, and the changed record added
  // none.
  EXPECT_EQ(h.store().request_count(StoreRoute::CreateShare), 1u);
}

TEST_F(SharesCreate, RefusalsBeforeAnyRequest) {
  model::item::Item bad_id = record(login);
  // The record is valid when read and then spoiled in a single field, so the refusal can only come
  // from the id.
  bad_id.id = tev_uuid::Uuid<tev_uuid::Item>("../x");
  const Outcome bad_item_id = create(bad_id, policy(false), ItemShareParams{});
  ASSERT_FALSE(bad_item_id.has_value());
  EXPECT_EQ(bad_item_id.error().display(),
            "invalid user input: encountered the following errors: the provided ID is not in a valid format");
  // The validator checks the vault id itself.
  model::item::Item bad_vault = record(login);
  bad_vault.vault_id = tev_uuid::Uuid<tev_uuid::Vault>("../v");
  EXPECT_EQ(create(bad_vault, policy(false), ItemShareParams{}).error().kind(), ErrorKind::InvalidConfiguration);
  model::item::Item untitled = record(login);
  // The title stays as it was; what makes the record invalid is a tag consisting of one space.
  untitled.tags = {" "};
  EXPECT_EQ(create(untitled, policy(false), ItemShareParams{}).error().kind(), ErrorKind::InvalidConfiguration);
  EXPECT_TRUE(h.store().calls().empty());

  // A share type the policy does not allow is the item service's refusal.
  ItemShareAccountPolicy authenticated_only = policy(false);
  // The parameters name no recipients, which asks for a public share, and this policy no longer
  // lists that type. The refusal therefore comes before a share is sent.
  authenticated_only.allowed_types = {share::AllowedType::Authenticated};
  const Outcome forbidden = create(record(login), authenticated_only, ItemShareParams{});
  ASSERT_FALSE(forbidden.has_value());
  EXPECT_EQ(forbidden.error().kind(), ErrorKind::ItemApi);
  EXPECT_EQ(forbidden.error().display(), "bad input passed by the user: forbidden recipient type");
  EXPECT_EQ(h.store().request_count(StoreRoute::CreateShare), 0u);
}

}  // namespace
}  // namespace tev_sdk_core::handlers

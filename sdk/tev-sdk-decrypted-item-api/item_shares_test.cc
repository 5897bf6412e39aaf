/*
 * Runs the item-share operations against an in-memory server and checks both what is sent and what
 * is refused before sending. The fixture maps request paths to reply bodies or one-time statuses;
 * the client's requests go through its answer function, and tests then read back the paths and the
 * decrypted bodies. One vault, v1, and a shared test account supply the keys, so the tests can
 * open with OpenSSL-based helpers what the client encrypted. A client lives for one test, and
 * since it keeps the vault and account keys, the order of calls within a test decides which
 * requests appear.
 */
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "crypto/tev-crypto-muk/testing/openssl_hkdf.h"
#include "foundation/tev-async/block_on.h"
#include "foundation/tev-encoding/encoding.h"
#include "foundation/tev-json/json_document.h"
#include "foundation/tev-log/loggable.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_client.h"
#include "sdk/tev-sdk-decrypted-item-api/testing/account_fixture.h"
#include "sdk/tev-sdk-decrypted-item-api/testing/fake_vq_client.h"

namespace tev_sdk_decrypted_item_api {
namespace {

namespace fx = tev_crypto_rsa::testing;
namespace share = tev_vq_types::item_share;
using tev_json::Json;
using tev_sdk_http_fetcher::HttpRequest;
using testing::account;
using Reply = tev_sdk_vq_client::testing::FakeHttpFetcher::Reply;
using ItemUuid = tev_uuid::Uuid<tev_uuid::Item>;

// Full request paths, used both as keys of the scripted replies and as the values expected from
// sent(), so a changed route or version shows up as a failing test.
constexpr const char* kKeysets = "/api/v2/account/keysets";
constexpr const char* kVault = "/api/v3/vault/v1";
constexpr const char* kPreflight = "/api/v4/itemshare/preflight/v1/i1";
constexpr const char* kValidate = "/api/v4/itemshare/validate-recipients";
constexpr const char* kCreate = "/api/v4/itemshare";

std::string error_text(const Error& e) { return tev_log::to_log_string(e); }

// The share routes of a server that holds one vault, v1. Replies are the
// routes' bodies sealed with the session, or a scripted status.
class ItemSharesTest : public ::testing::Test {
 protected:
  // Scripts the replies that a successful creation or validation needs. The preflight path has
  // none: a test that reads a policy must add one, or it gets a 404. The members below are
  // initialised before this body runs, so the vault key is already there to be wrapped.
  ItemSharesTest() {
    bodies[kKeysets] = account().keysets_reply();
    bodies[kVault] = testing::vault_reply("v1", "U", account().vault_key_envelope(vault_key));
    bodies[kValidate] = R"({"rejectedRecipients":[]})";
    bodies[kCreate] = R"({"url":"https://share.example.test/s/abc"})";
    server.fetcher->set_reply([this](const HttpRequest& r, std::size_t) { return answer(r); });
  }

  Reply answer(const HttpRequest& r) {
    // Guards the two maps while a request is answered. Tests change them without the lock, which
    // works because they do so only between blocking calls.
    std::lock_guard<std::mutex> lock(mutex);
    const std::string path = server.path(r);
    // A scripted status takes precedence over a body and is used up by one request, so the next
    // request to the same path gets the normal reply without any reset.
    if (auto s = statuses.find(path); s != statuses.end()) {
      const std::uint16_t code = s->second;
      statuses.erase(s);
      return tev::Err(tev_sdk_http_fetcher::Error(tev_sdk_http_fetcher::Error::Status{code}));
    }
    auto found = bodies.find(path);
    // Any path without a script answers 404. The tests for a missing item and a missing vault
    // depend on this.
    if (found == bodies.end()) return tev::Err(tev_sdk_http_fetcher::Error(tev_sdk_http_fetcher::Error::Status{404}));
    return server.sealed(found->second);
  }

  std::vector<std::string> sent() const {
    std::vector<std::string> out;
    for (const HttpRequest& r : server.fetcher->requests()) out.push_back(server.path(r));
    return out;
  }
  // The latest request to the path wins; the result is empty if there was none.
  std::string last_body(const std::string& path) const {
    std::string out;
    for (const HttpRequest& r : server.fetcher->requests())
      if (server.path(r) == path) out = server.opened(r);
    return out;
  }

  // Sets no view limit and no files rules, so a share made under it has no maxViews field and null
  // file references unless a test adds to the policy.
  static share::ShareItemPreflight policy(std::vector<share::AllowedType> types = {share::AllowedType::Authenticated,
                                                                                    share::AllowedType::Public}) {
    share::ShareItemPreflight p;
    p.allowed_types = std::move(types);
    p.allowed_recipient_types = {share::AllowedRecipientType::Email, share::AllowedRecipientType::Domain};
    p.max_expiry = 604800;
    p.default_expiry = 86400;
    return p;
  }
  static tev_model_item::Item item() {
    tev_model_item::Item out;
    out.metadata.id = ItemUuid("i1");
    out.metadata.version = 7;
    out.overview.title = "Shared login";
    return out;
  }
  // An item whose document is stored with a signing key, `size` bytes encrypted.
  static tev_model_item::Item item_with_document(bool signed_document, std::uint64_t size = 100) {
    tev_model_item::Item out = item();
    tev_model_item::DocumentAttributes document{
        .nonce = tev_crypto_nonce::DecryptionNonce::try_from(fx::random_bytes(12)).value()};
    document.file_name = "a.pdf";
    document.document_id = tev_uuid::Uuid<tev_uuid::File>("doc1");
    // This is the size held against the policy's limit for files: under 1000, a document of 1000
    // passes and one of 1001 is refused.
    document.encrypted_size = size;
    // Left out on request, because a document without a signing key can't be shared and fails with
    // MissingSigningKey.
    if (signed_document) {
      document.signing_key.emplace(tev_crypto_item_keys::ItemDocumentSigningKey::construct_from_item(
          tev_crypto_kid::KeyId::from_text("sk"), tev::SecretBytes(32)));
    }
    out.details.document = std::move(document);
    return out;
  }

  tev::Result<tev::SecretString, Error> create(const tev_model_item::Item& it, share::ShareItemPreflight p,
                                               std::optional<std::vector<share::Recipient>> recipients,
                                               std::uint32_t expiry = 86400, bool one_time = false) {
    return tev_async::block_on(
        client->create_item_share(it, std::move(p), std::move(recipients), VaultUuid("v1"), expiry, one_time));
  }

  // Must be declared before the client, whose initialiser uses the server's connection; members
  // are initialised in order of declaration and destroyed in reverse.
  testing::FakeVqClient server;
  std::unique_ptr<DecryptedItemClient> client = std::make_unique<DecryptedItemClient>(
      server.vq, std::make_unique<FixedProvider>());
  // New for each test. The constructor wraps it into the reply for v1, and the tests use it
  // directly to open the encrypted share secret.
  fx::Bytes vault_key = fx::random_bytes(32);
  std::mutex mutex;
  std::map<std::string, std::string> bodies;
  std::map<std::string, std::uint16_t> statuses;

 private:
  // Hands out the account's unlock key whatever keysets it is given, so unlocking needs no sign-in
  // step. The && means the call is made on an rvalue, that is, on a provider being given up.
  struct FixedProvider final : tev_sdk_vq_client::auth_flow::AccountUnlockProvider {
    tev::Result<tev_crypto_muk::Muk, tev_sdk_vq_client::Error> into_muk(
        std::span<const tev_keychain::EncryptedKeyset>) && override {
      return account().unlock_key();
    }
  };
};

TEST_F(ItemSharesTest, PreflightReadsThePolicyOfTheItem) {
  bodies[kPreflight] = R"({"allowedTypes":["A","X"],"allowedRecipientTypes":["E"],"maxExpiry":3600,)"
                       R"("defaultExpiry":3600,"maxViews":4,"files":{"maxSize":10}})";
  auto p = tev_async::block_on(client->get_item_share_preflight(VaultUuid("v1"), ItemUuid("i1")));
  ASSERT_TRUE(p.has_value()) << error_text(p.error());
  EXPECT_EQ(p->allowed_types, (std::vector{share::AllowedType::Authenticated, share::AllowedType::Unknown}));
  EXPECT_EQ(p->max_views, 4u);
  // A missing "allowed" stays distinct from false when read; create_item_share is where it comes
  // to mean that files are forbidden.
  EXPECT_FALSE(p->files.allowed.has_value());
  // The vault is checked first (and its key kept), so that no policy is asked
  // for an item of an Environment.
  EXPECT_EQ(sent(), (std::vector<std::string>{kVault, kPreflight}));

  // The vault was kept from the first call, so the failure comes from the policy request itself
  // and carries the share context.
  statuses[kPreflight] = 429;
  auto limited = tev_async::block_on(client->get_item_share_preflight(VaultUuid("v1"), ItemUuid("i1")));
  EXPECT_EQ(error_text(limited.error()), "sharing an item: rate limit exceeded");
  // No reply is scripted for i2, so the server answers 404, which becomes an item error and not a
  // vault error.
  auto missing = tev_async::block_on(client->get_item_share_preflight(VaultUuid("v1"), ItemUuid("i2")));
  EXPECT_EQ(missing.error().kind(), ErrorKind::ItemNotFound);
}

TEST_F(ItemSharesTest, RecipientsAreNormalisedAndSentOnce) {
  using Kind = share::AllowedRecipientType;
  // The third list shows that a repeat is dropped even when it isn't adjacent, and that the order
  // of first appearance is kept. In the last two, one text is a domain where only e-mail is
  // allowed, and one is no recipient at all.
  const struct {
    std::vector<std::string> texts;
    std::vector<Kind> allowed;
    const char* sent_body;  // null: refused unsent
  } cases[] = {
      {{" A@B.com ", "a@b.COM", "a@b.com"}, {Kind::Email}, R"({"recipients":[{"type":"E","email":"a@b.com"}]})"},
      {{"B.com", "@b.com", "*@b.com"}, {Kind::Email, Kind::Domain}, R"({"recipients":[{"type":"D","domain":"b.com"}]})"},
      {{"x@y.org", "b.com", "x@y.org"},
       {Kind::Email, Kind::Domain},
       R"({"recipients":[{"type":"E","email":"x@y.org"},{"type":"D","domain":"b.com"}]})"},
      {{}, {Kind::Email}, R"({"recipients":[]})"},
      {{"b.com"}, {Kind::Email}, nullptr},
      {{"a@b.com", "not a recipient"}, {Kind::Email, Kind::Domain}, nullptr},
  };
  for (const auto& c : cases) {
    const std::size_t before = server.fetcher->requests().size();
    share::ShareItemPreflight p = policy();
    p.allowed_recipient_types = c.allowed;
    auto r = tev_async::block_on(client->validate_item_share_recipients(p, c.texts));
    if (c.sent_body == nullptr) {
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(error_text(r.error()),
                "bad input passed by the user: couldn't parse item share recipient. recipient had invalid format");
      EXPECT_EQ(server.fetcher->requests().size(), before) << "nothing sent";
      continue;
    }
    ASSERT_TRUE(r.has_value()) << error_text(r.error());
    // Stops here if nothing was sent, as the line below would otherwise read an earlier request or
    // none.
    ASSERT_EQ(server.fetcher->requests().size(), before + 1);
    EXPECT_EQ(server.opened(server.fetcher->requests().back()), c.sent_body);
    // Rebuilds the request's JSON from the returned recipients, so one comparison covers their
    // kind, text, number and order.
    std::string returned = R"({"recipients":[)";
    for (std::size_t i = 0; i < r->size(); ++i) {
      const share::Recipient& rec = (*r)[i];
      returned += std::string(i ? "," : "") + (rec.kind == share::Recipient::Kind::Email ? R"({"type":"E","email":")"
                                                                                         : R"({"type":"D","domain":")") +
                  rec.text + R"("})";
    }
    EXPECT_EQ(returned + "]}", c.sent_body) << "the list sent is the list returned";
  }
}

TEST_F(ItemSharesTest, RejectedRecipientsRefuseTheList) {
  bodies[kValidate] = R"({"rejectedRecipients":[{"type":"E","email":"a@b.com"}]})";
  auto r = tev_async::block_on(client->validate_item_share_recipients(policy(), {"a@b.com", "c@d.com"}));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().kind(), ErrorKind::BadInput);
  EXPECT_EQ(error_text(r.error()),
            "bad input passed by the user: recipient list contained recipients that are not permitted by account "
            "policy");
  // The list is empty, but the request is still made, and so it meets the scripted status.
  statuses[kValidate] = 429;
  EXPECT_EQ(error_text(tev_async::block_on(client->validate_item_share_recipients(policy(), {})).error()),
            "sharing an item: rate limit exceeded");
}

TEST_F(ItemSharesTest, CreateSendsTheSealedCopyAndLinksTheSecret) {
  auto link = create(item(), policy(), std::nullopt, 86400);
  ASSERT_TRUE(link.has_value()) << error_text(link.error());
  // No policy was read in this test, so creating the share fetches the vault itself, then the
  // keysets to unlock it, and posts last.
  EXPECT_EQ(sent(), (std::vector<std::string>{kVault, kKeysets, kCreate}));

  const std::string prefix = "https://share.example.test/s/abc#";
  const std::string text(link->view());
  // Searching backwards from position 0 can only match at the start, which makes this a test for
  // the prefix.
  ASSERT_EQ(text.rfind(prefix, 0), 0u) << text;
  const std::string secret_text = text.substr(prefix.size());
  ASSERT_EQ(secret_text.size(), 43u);
  const fx::Bytes secret = tev_encoding::from_base64url(secret_text).value();
  // 43 characters of unpadded base64url carry 258 bits, enough for the 256 bits of a 32-byte
  // secret.
  ASSERT_EQ(secret.size(), 32u);

  const Json body = Json::parse(last_body(kCreate));
  std::vector<std::string> keys;
  for (const auto& [k, v] : body.items()) keys.push_back(k);
  // The exact list, in the order sent. "recipients" is absent because the share is public, and
  // "maxViews" because the policy sets no limit; null file references are still written out.
  EXPECT_EQ(keys, (std::vector<std::string>{"uuid", "token", "vaultUuid", "itemUuid", "itemVersion", "encOverview",
                                            "encDetails", "encShareSecret", "fileReferences", "type", "expiry"}));
  // Id and token as OpenSSL derives them from the secret.
  const auto derived = [&](std::string_view info) {
    // Id and token come from the same secret and the same 16-byte derivation and differ only in
    // the info string, which keeps the two values independent.
    std::string t = tev_encoding::base32(tev_crypto_muk::testing::openssl_hkdf(secret, info, 16));
    // The cast matters because tolower is undefined for negative values, which a plain char may
    // hold.
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  EXPECT_EQ(body["uuid"], derived("share_item_uuid"));
  EXPECT_EQ(body["token"], derived("share_item_token"));
  EXPECT_EQ(body["vaultUuid"], "v1");
  EXPECT_EQ(body["itemUuid"], "i1");
  EXPECT_EQ(body["itemVersion"], 7);
  EXPECT_TRUE(body["fileReferences"].is_null());
  EXPECT_EQ(body["type"], "P");
  EXPECT_EQ(body["expiry"], 86400);

  // Opens an envelope with nothing but its own fields and a key the test already holds, so the
  // client's decryption code plays no part in the proof.
  const auto open = [](const Json& envelope, std::span<const std::uint8_t> key) {
    const fx::Bytes iv = tev_encoding::from_base64url(envelope["iv"].get<std::string>()).value();
    const fx::Bytes data = tev_encoding::from_base64url(envelope["data"].get<std::string>()).value();
    const fx::Bytes plain = fx::gcm_open(key, iv, data);
    return std::string(plain.begin(), plain.end());
  };
  // The secret's text reaches the server only under the vault key.
  EXPECT_EQ(open(body["encShareSecret"], vault_key), secret_text);
  // The secret's envelope names the vault key, unlike the envelopes of the copied item, which name
  // the share.
  EXPECT_EQ(body["encShareSecret"]["kid"], "vk");
  // The copy opens with the share key; the envelope names the share id.
  const fx::Bytes share_key = tev_crypto_muk::testing::openssl_hkdf(secret, "share_item_encryption_key", 32);
  EXPECT_EQ(body["encOverview"]["kid"], body["uuid"]);
  EXPECT_EQ(Json::parse(open(body["encOverview"], share_key)).value("title", ""), "Shared login");
  // Both documents open with the one derived share key; for the details it's enough that the
  // result is a JSON object.
  EXPECT_TRUE(Json::parse(open(body["encDetails"], share_key)).is_object());

  // A second share uses the cached vault key and the account keys already made.
  ASSERT_TRUE(create(item(), policy(), std::nullopt).has_value());
  // Only the creation is repeated; the vault and the keysets were fetched by the first share.
  EXPECT_EQ(sent(), (std::vector<std::string>{kVault, kKeysets, kCreate, kCreate}));
  const Json second = Json::parse(last_body(kCreate));
  EXPECT_NE(second["uuid"], body["uuid"]) << "a new secret per share";
}

TEST_F(ItemSharesTest, CreateAppliesTheRules) {
  using T = share::AllowedType;
  const std::vector<share::Recipient> someone{share::Recipient::email("a@b.com")};
  // The last three fields matter only for shares that are created, so the refused cases leave them
  // out.
  struct Case {
    const char* name;
    tev_model_item::Item item;
    share::ShareItemPreflight policy;
    std::optional<std::vector<share::Recipient>> recipients;
    std::uint32_t expiry;
    bool one_time;
    const char* error;  // the refusal; null: created
    std::optional<std::uint32_t> max_views;
    std::uint32_t sent_expiry;
    const char* file_references;  // as sent
  };
  // The policies build on each other: "files" keeps the 5 general views and adds a size limit of
  // 1000 and an expiry of 3600 for files, but no view limit for files. The last two each narrow
  // one list for files and leave the general lists wide, so a refusal under them must come from
  // the files rules.
  share::ShareItemPreflight viewed = policy();
  viewed.max_views = 5;
  share::ShareItemPreflight files = viewed;
  files.files.allowed = true;
  files.files.max_size = 1000;
  files.files.max_expiry = 3600;
  share::ShareItemPreflight files_public_only = files;
  files_public_only.files.allowed_types = std::vector{T::Public};
  share::ShareItemPreflight files_email_only = files;
  files_email_only.files.allowed_recipient_types = std::vector{share::AllowedRecipientType::Email};
  const char* forbidden = "bad input passed by the user: forbidden recipient type";
  const char* invalid = "bad input passed by the user: couldn't parse item share recipient. recipient had invalid format";
  // "files allowed, none there" and "files rules" use the same policy and ask for the same expiry
  // of 86400. Without a document the general rules hold, giving 5 views and 86400; with one the
  // files rules do, giving no view limit and 3600. "empty recipients are public" is refused
  // because its policy allows authenticated shares only, which shows that an empty list doesn't
  // count as authenticated.
  const std::vector<Case> cases = {
      {"recipients under P only", item(), policy({T::Public}), someone, 60, false, forbidden},
      {"no recipients under A only", item(), policy({T::Authenticated}), std::nullopt, 60, false, forbidden},
      {"empty recipients are public", item(), policy({T::Authenticated}), std::vector<share::Recipient>{}, 60, false,
       forbidden},
      {"unknown recipient", item(), policy(), std::vector{share::Recipient::unknown()}, 60, false, invalid},
      {"domain where only e-mail", item_with_document(true), files_email_only,
       std::vector{share::Recipient::domain("b.com")}, 60, false, invalid},
      {"files rules' types", item_with_document(true), files_public_only, someone, 60, false, forbidden},
      {"unsigned file", item_with_document(false), files, std::nullopt, 60, false,
       "failed to acquire file uuids: MissingSigningKey"},
      {"file too large", item_with_document(true, 1001), files, std::nullopt, 60, false,
       "failed to acquire file uuids: FileTooLarge"},
      {"general view limit", item(), viewed, someone, 60, false, nullptr, 5u, 60, "null"},
      {"one time", item(), viewed, std::nullopt, 60, true, nullptr, 1u, 60, "null"},
      {"one time without limit", item(), policy(), std::nullopt, 60, true, nullptr, 1u, 60, "null"},
      {"expiry capped", item(), policy(), std::nullopt, 2592000, false, nullptr, std::nullopt, 604800, "null"},
      {"files allowed, none there", item(), files, std::nullopt, 86400, false, nullptr, 5u, 86400, "[]"},
      {"files rules", item_with_document(true), files, someone, 86400, false, nullptr, std::nullopt, 3600,
       R"([{"fileUuid":"doc1"}])"},
      {"files rules, one time", item_with_document(true, 1000), files, std::nullopt, 60, true, nullptr, 1u, 60,
       R"([{"fileUuid":"doc1"}])"},
  };
  for (const Case& c : cases) {
    const std::size_t before = server.fetcher->requests().size();
    // The cases share one client, so the first one created fetches the vault and keysets and the
    // later ones reuse them.
    auto link = create(c.item, c.policy, c.recipients, c.expiry, c.one_time);
    if (c.error != nullptr) {
      ASSERT_FALSE(link.has_value()) << c.name;
      EXPECT_EQ(error_text(link.error()), c.error) << c.name;
      // Not even the vault is fetched: the rules are checked before the first request. The refused
      // cases come first in the list, while the client holds no keys, so an early fetch would be
      // noticed.
      EXPECT_EQ(server.fetcher->requests().size(), before) << c.name << ": refused unsent";
      continue;
    }
    ASSERT_TRUE(link.has_value()) << c.name << ": " << error_text(link.error());
    const Json body = Json::parse(last_body(kCreate));
    // The absence of a limit has to be an absent field, so presence is checked apart from the
    // value.
    EXPECT_EQ(body.contains("maxViews"), c.max_views.has_value()) << c.name;
    if (c.max_views) {
      EXPECT_EQ(body["maxViews"], *c.max_views) << c.name;
    }
    EXPECT_EQ(body["expiry"], c.sent_expiry) << c.name;
    EXPECT_EQ(body["fileReferences"].dump(), c.file_references) << c.name;
    // Every created case that names recipients uses the same single address, so one expected text
    // serves them all. The empty list goes the other way and must look like a public share.
    if (c.recipients && !c.recipients->empty()) {
      EXPECT_EQ(body["type"], "A") << c.name;
      EXPECT_EQ(body["recipients"].dump(), R"([{"type":"E","email":"a@b.com"}])") << c.name;
    } else {
      EXPECT_EQ(body["type"], "P") << c.name;
      EXPECT_FALSE(body.contains("recipients")) << c.name;
    }
  }
}

TEST_F(ItemSharesTest, CreateFailures) {
  // The vault is fetched first and succeeds; the keysets then meet the status.
  statuses[kKeysets] = 429;
  auto cold = create(item(), policy(), std::nullopt);
  ASSERT_FALSE(cold.has_value());
  // A rate limit met while unlocking is reported as Internal, and only its text tells the cause.
  // The same status on the share route below gives RateLimited, so callers can't treat the two
  // alike by kind.
  EXPECT_EQ(cold.error().kind(), ErrorKind::Internal);
  EXPECT_EQ(error_text(cold.error()),
            "unlocking vault when sharing item: performing a vault operation: rate limit exceeded");

  // The keyset status was used up by the first attempt, so this one unlocks normally and gets as
  // far as the share route.
  statuses[kCreate] = 429;
  auto limited = create(item(), policy(), std::nullopt);
  ASSERT_FALSE(limited.has_value());
  EXPECT_EQ(limited.error().kind(), ErrorKind::RateLimited);
  EXPECT_EQ(error_text(limited.error()), "sharing an item: rate limit exceeded");

  // The vault record's error passes unchanged.
  auto other = tev_async::block_on(
      client->create_item_share(item(), policy(), std::nullopt, VaultUuid("v2"), 60, false));
  ASSERT_FALSE(other.has_value());
  // There is no reply for v2, so fetching its record gives a 404. The error keeps its kind because
  // the unlock context is added only to the step after the fetch.
  EXPECT_EQ(other.error().kind(), ErrorKind::VaultNotFound);

  // A vault key the account cannot open leaves the keychain without it.
  bodies["/api/v3/vault/v3"] = testing::vault_reply(
      "v3", "U",
      fx::oaep_envelope(account().stranger_rsa, "ksA", false, fx::as_bytes(fx::symmetric_jwk("vk", vault_key))));
  // The vault key in this reply is wrapped for another RSA key. Fetching the vault and unlocking
  // still succeed, and the failure appears only when the share secret is to be encrypted with a
  // key the keychain lacks.
  auto unopened = tev_async::block_on(
      client->create_item_share(item(), policy(), std::nullopt, VaultUuid("v3"), 60, false));
  ASSERT_FALSE(unopened.has_value());
  // Only the start is compared: the step that failed is fixed, while the cause after it is left
  // open.
  EXPECT_EQ(error_text(unopened.error()).rfind("encrypting with vault key when sharing item: ", 0), 0u)
      << error_text(unopened.error());

  // Valid JSON but without the "url" field the link is built from, so the reply must fail to read
  // and not give a link with an empty address.
  bodies[kCreate] = R"({"link":"x"})";
  auto unreadable = create(item(), policy(), std::nullopt);
  ASSERT_FALSE(unreadable.has_value());
  EXPECT_NE(error_text(unreadable.error()).find("when deserializing HTTP responses"), std::string::npos);
}

}  // namespace
}  // namespace tev_sdk_decrypted_item_api

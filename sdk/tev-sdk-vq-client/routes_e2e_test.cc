// The signed-in routes over the native transport against the test server's
// account store, which checks every session, MAC and envelope with its own
// OpenSSL code and logs each call's opened body.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "foundation/tev-tls/trust_store.h"
#include "sdk/tev-sdk-native-fetcher/native_fetcher.h"
#include "sdk/tev-sdk-vq-client/routes/account_api.h"
#include "sdk/tev-sdk-vq-client/routes/file_api.h"
#include "sdk/tev-sdk-vq-client/routes/item_share_api.h"
#include "sdk/tev-sdk-vq-client/routes/reading_api.h"
#include "sdk/tev-sdk-vq-client/routes/vault_api.h"
#include "sdk/tev-sdk-vq-client/testing/fake_http_fetcher.h"
#include "crypto/tev-crypto-muk/muk.h"
#include "crypto/tev-keychain/keychain.h"
#include "testing/test-server/account_store.h"
#include "testing/test-server/keyset_fixture.h"
#include "testing/test-server/protocol_server.h"
#include "testing/test-server/server_crypto.h"
#include "testing/test-server/store_shares.h"

namespace tev_sdk_vq_client::routes {
namespace {

using tev_async::block_on;
using tev_test_server::AccountStore;
using tev_test_server::StoreFault;
using tev_test_server::StoreRoute;
using tev_uuid::Uuid;
namespace share = tev_vq_types::item_share;

// Has the members of an envelope but is not meant to be opened. VaultChangesAnswerSuccess compares
// a sent body with this text spliced in, so its spelling and member order must stay as the JweB
// writer gives them.
const std::string kEnvelope = R"({"cty":"b5+jwk+json","kid":"vk1","enc":"A256GCM","iv":"AAAAAAAAAAAAAAAA","data":"AAAA"})";

// A share of item i1 the store accepts: the secret sealed under the key of a
// vault the store makes, the id, token and share key derived from it, and
// both documents sealed with that key (the test server's OpenSSL helpers).
share::CreateRequest accepted_share_request(AccountStore& store, const std::string& vault_uuid) {
  namespace ts = tev_test_server;
  // The vault comes first because its key seals the share secret further down. The call also
  // leaves the new vault in the store, so a test that counts vaults has to allow for it.
  const ts::VaultKeyFixture key = store.add_sealed_vault({.uuid = vault_uuid}, R"({"name":"Shares"})");
  const ts::Bytes secret = ts::random_bytes(32);
  // One secret gives several unrelated values, told apart by the info text. Sixteen bytes are 128
  // bits, which make 26 base32 characters before any padding, and the wire form is lower case.
  const auto derived = [&](const char* info) {
    std::string text = ts::base32_encode(ts::share_hkdf(secret, info, 16));
    // tolower is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  // A256GCM needs a 256-bit key, so this takes 32 bytes and uses them raw, without the base32 step
  // of the id and token.
  const ts::Bytes share_key = ts::share_hkdf(secret, "share_item_encryption_key", 32);
  share::CreateRequest request;
  request.uuid = Uuid<tev_uuid::Share>(derived("share_item_uuid"));
  request.token = derived("share_item_token");
  // Reads request.uuid by reference for the kid, so the uuid must be set before the first call.
  // Each call draws a new 12-byte IV, because overview and details are sealed under the same key
  // and GCM must not repeat an IV under one key.
  const auto sealed = [&](const std::string& plaintext) {
    const ts::Bytes iv = ts::random_bytes(12);
    return tev_crypto_jweb::JweB::from_text(
               R"({"cty":"b5+jwk+json","kid":")" + std::string(request.uuid.as_str()) + R"(","enc":"A256GCM","iv":")" +
               ts::base64url_encode(iv) + R"(","data":")" +
               ts::base64url_encode(ts::aes_gcm_seal(share_key, iv, ts::to_bytes(plaintext))) + R"("})")
        .value();
  };
  request.vault_uuid = VaultId(vault_uuid);
  request.item_uuid = Uuid<tev_uuid::Item>("i1");
  request.enc_overview = sealed(R"({"title":"Shared"})");
  request.enc_details = sealed("{}");
  // Here the vault's key does the sealing, not the share key: whoever holds the vault key can
  // recover the secret and derive the id, token and share key again.
  request.enc_share_secret = tev_crypto_jweb::JweB::from_text(key.seal(ts::base64url_encode(secret))).value();
  // Stays below the max_expiry of 2592000 that the preflight reports in ItemShares.
  request.expiry = 60;
  return request;
}

// The arguments are spliced into the JSON unescaped, so they must be plain text without quotes or
// backslashes. "N" stands for an item that is not in the trash and "Y" for one that is.
std::string item_record(const std::string& id, const std::string& trashed = "N") {
  return R"({"uuid":")" + id + R"(","createdAt":"2024-05-01T10:00:00Z","updatedAt":"2024-05-01T10:00:00Z",)"
         R"("trashed":")" + trashed + R"(","templateUuid":"001","changerUuid":"u1","itemVersion":1,"encOverview":)" +
         kEnvelope + R"(,"encDetails":)" + kEnvelope + "}";
}

// The vault id is repeated inside the record, so the caller passes the same id under which the
// vault is added to the store.
std::string combined_access(const std::string& vault) {
  return R"({"vaultUuid":")" + vault + R"(","accessorType":"user","accessorUuid":"u1","accessVersion":1,"acl":3,)"
         R"("leaseTimeout":0,"vaultKeySN":1,"encVaultKey":)" + kEnvelope + R"(,"encryptedBy":"ks1"})";
}

// This key only has to parse: the tests check that it is present and encrypt nothing to it.
const std::string kRsaJwk = R"({"kty":"RSA","kid":"gk","alg":"RSA-OAEP-256","e":"AQAB","n":"AQAB"})";

// Trusts the test CA alone. With the system store and the built-in roots switched off, the outcome
// does not depend on the machine, and a connection to any other host would fail its handshake.
std::shared_ptr<tev_sdk_http_fetcher::HttpFetcher> fetcher_trusting(const tev_test_server::TestCa& ca) {
  tev_tls::TrustOptions trust;
  trust.system_store = false;
  trust.builtin_roots = false;
  trust.extra_roots_der = {ca.cert_der()};
  tev_sdk_native_fetcher::TransportOptions options;
  options.trust = tev_tls::TrustStore::build(trust);
  return tev_sdk_native_fetcher::NativeHttpFetcher::create(options).value();
}

// The reading error of {"malformed":[1]} as a keyset listing, shown only when
// the suite runs with TEV_UNREDACT_LOGS (its second registration).
std::string malformed_reading_error(std::string_view missing_field) {
  // Only the presence of the variable counts, so even an empty value selects the full text.
  if (std::getenv("TEV_UNREDACT_LOGS") == nullptr) return "<redacted json data error>";
  // Column 17 is the closing brace of {"malformed":[1]}: the reader notices the missing field once
  // the object ends.
  return "Error(\"missing field `" + std::string(missing_field) + "`\", line: 1, column: 17)";
}

// Wraps raw key bytes as a symmetric JWK and makes the unlock key from it. The checks are EXPECT
// because gtest's ASSERT macros return without a value and so do not compile in a function that
// returns one.
tev_crypto_muk::Muk muk_from(const tev_test_server::Bytes& key) {
  auto jwk = tev_jose::jwk::symmetric::Jwk::from_text(tev_test_server::symmetric_jwk("mp", key));
  EXPECT_TRUE(jwk.has_value());
  auto muk = tev_crypto_muk::Muk::new_from_jwk(std::move(jwk).value());
  EXPECT_TRUE(muk.has_value());
  return std::move(muk).value();
}

// Gives each test its own server, store and client, since gtest builds a new fixture per test. A
// route call runs from the client over TLS to the server, and the store behind it answers and logs
// the opened request, which the test then takes with only_call. Tests may change the store freely,
// but within one test the state carries over from call to call.
class RouteE2e : public ::testing::Test {
 protected:
  RouteE2e() {
    // v1 goes in before v0, so a listing that keeps the server's order can be told from a sorted
    // one. The second item is trashed, which separates the active count from the full list.
    store.add_vault({.uuid = "v1", .enc_attrs_json = kEnvelope, .combined_access_json = combined_access("v1")});
    store.add_item("v1", item_record("i1"));
    store.add_item("v1", item_record("i2", "Y"));
    store.add_vault({.uuid = "v0", .enc_attrs_json = kEnvelope, .combined_access_json = combined_access("v0")});
    store.add_group({.uuid = "g1", .type = "A", .name = "Administrators", .pub_key_json = kRsaJwk});
    // Has no public key, for the case of an absent key, and a permission value that does not fit
    // in 32 bits.
    store.add_group({.uuid = "g2", .type = "M", .name = "Team", .acl_above_32_bits = true});
    // The vault bodies here carry placeholder envelopes: only their wire forms are checked.
    store.set_vault_checks(false);
  }

  // Builds the client's half of a session the server has already opened. Id and key are taken from
  // the server's own record, because both ends must share them for the store to check the MAC and
  // open the bodies.
  std::shared_ptr<const AuthenticatedSession> session_for(const tev_test_server::OpenedSession& s) {
    auto key = tev_crypto_session_key::SessionKey::new_key(tev_crypto_session_key::SessionId::try_from(s.id).value(),
                                                           s.key)
                   .value();
    UnauthenticatedSession inner("1|SDK|1|d1|||reqlib|2.0|linux|6.1.0|x86_64", "agent", "sdk agent", fetcher, {});
    return std::make_shared<AuthenticatedSession>(std::move(key), std::move(inner), 1);
  }

  // The one call the store logged since the last look.
  tev_test_server::StoreCall only_call() {
    // Takes a copy of the log and then empties it, so each check sees just the calls made since
    // the one before. A test that skips this after a route call must clear the log itself, or the
    // next look finds two calls.
    const auto calls = store.calls();
    store.clear_calls();
    EXPECT_EQ(calls.size(), 1u);
    // After a count of zero the test goes on with an empty record, as back() on an empty vector is
    // undefined.
    return calls.empty() ? tev_test_server::StoreCall{} : calls.back();
  }

  // The order of these members matters, as they are initialised from top to bottom: the server
  // needs the CA, the store and the sessions need the server, session_for reads the fetcher, and
  // the client needs the refresher. The constructor's body runs after all of them.
  tev_test_server::TestCa ca;
  tev_test_server::ProtocolServer server{ca, tev_test_server::ProtocolOptions{}};
  AccountStore store{server};
  std::shared_ptr<tev_sdk_http_fetcher::HttpFetcher> fetcher = fetcher_trusting(ca);
  tev_test_server::OpenedSession first_session = server.open_session();
  tev_test_server::OpenedSession second_session = server.open_session();
  // Both sessions were opened by this server, so the store can check a request sent under either
  // of them.
  std::shared_ptr<testing::FakeSessionRefresher> refresher = std::make_shared<testing::FakeSessionRefresher>(
      std::vector<std::shared_ptr<const AuthenticatedSession>>{session_for(first_session), session_for(second_session)});
  AuthenticatedVqClient client{server.origin(), refresher, {}, nullptr};
};

TEST_F(RouteE2e, VaultReadsAndListing) {
  auto list = block_on(list_vaults(client));
  ASSERT_TRUE(list.has_value()) << list.error().display();
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].uuid.as_str(), "v1");  // the server's order
  EXPECT_TRUE((*list)[0].combined_access.has_value());
  auto call = only_call();
  EXPECT_EQ(call.route, StoreRoute::ListVaults);
  EXPECT_EQ(call.target, "/api/v1/vaults?attrs=combined-access");

  // The attributes are joined with a comma in the order given, as the target below shows.
  auto vault = block_on(get_vault_metadata(client, VaultId("v1"), {VaultMetadataAttribute::Accessors,
                                                                    VaultMetadataAttribute::CombinedAccess}));
  ASSERT_TRUE(vault.has_value()) << vault.error().display();
  // v1 holds i1 and the trashed i2, and the trashed one is not counted here. The overview list
  // further down returns both.
  EXPECT_EQ(vault->active_item_count, 1);
  EXPECT_EQ(only_call().target, "/api/v3/vault/v1?attrs=accessors,combined-access");

  auto item = block_on(get_vault_item(client, VaultId("v1"), Uuid<tev_uuid::Item>("i2")));
  ASSERT_TRUE(item.has_value()) << item.error().display();
  EXPECT_EQ(item->item.trashed, "Y");
  EXPECT_EQ(only_call().route, StoreRoute::GetItem);

  auto overviews = block_on(get_vault_items_overviews(client, VaultId("v1")));
  ASSERT_TRUE(overviews.has_value()) << overviews.error().display();
  ASSERT_TRUE(overviews->items.has_value());
  EXPECT_EQ(overviews->items->size(), 2u);
  EXPECT_EQ(only_call().route, StoreRoute::GetItemOverviews);

  // An id the vault does not hold leaves an empty place in the reply, so the answer at an index
  // belongs to the id asked for at that index.
  auto batch = block_on(get_vault_items(client, VaultId("v1"),
                                        {{Uuid<tev_uuid::Item>("i2"), Uuid<tev_uuid::Item>("missing")}}));
  ASSERT_TRUE(batch.has_value()) << batch.error().display();
  ASSERT_EQ(batch->items.size(), 2u);
  EXPECT_EQ(batch->items[0]->uuid.as_str(), "i2");
  EXPECT_FALSE(batch->items[1].has_value());
  EXPECT_EQ(only_call().plaintext, R"({"itemUuids":["i2","missing"]})");
}

// Follows the whole chain of keys with data fetched over the routes: the account's unlock key
// opens the keysets, a keyset opens the vault key found in the combined access, and the vault key
// opens the vault's attributes.
TEST_F(RouteE2e, TheStoresKeysetsUnlockAndOpenAVaultsAttributes) {
  const std::string attrs = R"({"name":"Shared","desc":"keys"})";
  // Unlike add_vault with its placeholder envelope, this makes a vault whose key and attributes
  // are really sealed, which the decryption at the end relies on.
  store.add_sealed_vault({.uuid = "vk"}, attrs);

  auto keysets = block_on(get_account_keysets(client));
  ASSERT_TRUE(keysets.has_value()) << keysets.error().display();
  ASSERT_EQ(keysets->keysets.size(), 2u);
  auto vault = block_on(get_vault_metadata(client, VaultId("vk"), {VaultMetadataAttribute::CombinedAccess}));
  ASSERT_TRUE(vault.has_value()) << vault.error().display();
  ASSERT_TRUE(vault->combined_access.has_value());

  const std::vector<tev_keychain::EncryptedVaultKey> vault_keys = {
      {vault->combined_access->enc_vault_key, tev_keychain::VaultUuid("vk")}};
  auto unlocked = tev_keychain::Keychain::unlock_with_muk(muk_from(server.account().muk), keysets->keysets, vault_keys);
  ASSERT_TRUE(unlocked.has_value());
  // Checked apart from the unlock itself, because vault keys that do not open are listed here and
  // the unlock can still succeed.
  EXPECT_TRUE(unlocked->failed_vaults.empty());
  EXPECT_EQ(unlocked->keychain.keysets().size(), 2u);
  // The active keyset is expected to be the first one in the store's list.
  EXPECT_EQ(unlocked->keychain.active_keyset_id().as_str(), store.keysets().keysets[0].uuid);
  auto opened = unlocked->keychain.decrypt_jwe_b(vault->enc_attrs, tev_keychain::VaultUuid("vk"));
  ASSERT_TRUE(opened.has_value());
  // Compares the opened bytes with the very text handed to the store, down to spacing and member
  // order.
  EXPECT_EQ(std::string(opened->span().begin(), opened->span().end()), attrs);
}

// Shows that the keysets are bound to the key they were sealed with: the account's usual key must
// fail on the same listing that the test's own key opens.
TEST_F(RouteE2e, KeysetsSealedWithATestsOwnKeyUnlockWithThatKeyOnly) {
  const tev_test_server::Bytes key = tev_test_server::random_bytes(32);
  // Must come before the keysets are fetched, as it decides which key the fetched listing is
  // sealed with.
  store.set_unlock_key(key);
  auto keysets = block_on(get_account_keysets(client));
  ASSERT_TRUE(keysets.has_value()) << keysets.error().display();
  ASSERT_EQ(keysets->keysets.size(), 2u);

  // No vault keys are passed, since the keysets alone decide whether this unlock works.
  auto with_account_muk = tev_keychain::Keychain::unlock_with_muk(muk_from(server.account().muk), keysets->keysets, {});
  EXPECT_FALSE(with_account_muk.has_value());
  auto unlocked = tev_keychain::Keychain::unlock_with_muk(muk_from(key), keysets->keysets, {});
  ASSERT_TRUE(unlocked.has_value());
  EXPECT_EQ(unlocked->keychain.keysets().size(), 2u);
  EXPECT_EQ(unlocked->keychain.active_keyset_id().as_str(), store.keysets().keysets[0].uuid);
}

TEST_F(RouteE2e, ItemSaveUsesTheContentVersionAndAStaleOneConflicts) {
  tev_vq_types::vault::item::ItemPatch patch;
  patch.uuid = Uuid<tev_uuid::Item>("i3");
  patch.enc_overview = tev_crypto_jweb::JweB::from_text(kEnvelope).value();
  patch.enc_details = patch.enc_overview;
  patch.template_uuid = Uuid<tev_uuid::Template>("001");
  const std::vector<tev_vq_types::vault::item::ItemPatch> patches = {patch};
  // The vault starts at content version 1. The save moves it to 2, and the new item i3 gets item
  // version 1, so the two numbers below count different things.
  auto saved = block_on(patch_vault_items(client, VaultId("v1"), 1, patches));
  ASSERT_TRUE(saved.has_value()) << saved.error().display();
  EXPECT_EQ(saved->content_version, 2);
  ASSERT_TRUE(saved->updated_items.has_value());
  EXPECT_EQ(saved->updated_items->at(Uuid<tev_uuid::Item>("i3")), 1);
  auto call = only_call();
  // A route that sets no query parameters still ends its target in a bare "?"; one that sets some
  // has them after it.
  EXPECT_EQ(call.target, "/api/v3/vault/v1/1/items?");
  EXPECT_EQ(call.plaintext, tev_json::to_json_string(patches).value());
  EXPECT_EQ(store.vault("v1")->items.size(), 3u);

  // The same call again: version 1 was right a moment ago, but the vault is now at 2, so the store
  // refuses it.
  auto stale = block_on(patch_vault_items(client, VaultId("v1"), 1, patches));
  ASSERT_FALSE(stale.has_value());
  EXPECT_EQ(stale.error().kind(), Error::Kind::Conflict);
}

TEST_F(RouteE2e, FilesTravelUnchanged) {
  std::vector<std::uint8_t> encrypted(70000);
  // The cast keeps the low byte, so i = 37 gives 259 and is stored as 3. As 7 is odd, each run of
  // 256 places holds every byte value once, zero included, and a step that treated the data as
  // text would show.
  for (std::size_t i = 0; i < encrypted.size(); ++i) encrypted[i] = static_cast<std::uint8_t>(i * 7);
  auto uploaded = block_on(upload_file(client, encrypted));
  ASSERT_TRUE(uploaded.has_value()) << uploaded.error().display();
  auto call = only_call();
  EXPECT_EQ(call.plaintext, std::string(encrypted.begin(), encrypted.end()));
  const auto sent = server.http().requests().back();
  // The length on the wire equals the length of the input, so the file was sent as it is, with no
  // envelope around it.
  EXPECT_EQ(sent.header("Content-Length"), "70000");
  EXPECT_EQ(sent.header("Content-Type"), "application/octet-stream");
  EXPECT_EQ(uploaded->signing_key.kid.text(), uploaded->file_id.as_str());

  auto downloaded = block_on(get_file(client, uploaded->file_id));
  ASSERT_TRUE(downloaded.has_value()) << downloaded.error().display();
  // The form of std::equal with four iterators also compares the lengths, so a shortened download
  // fails.
  EXPECT_TRUE(std::equal(downloaded->span().begin(), downloaded->span().end(), encrypted.begin(), encrypted.end()));
  EXPECT_EQ(server.http().requests().back().header("Accept"), "application/octet-stream, application/json");
  // Drops the logged download, which no check took, so that the next only_call finds one call.
  store.clear_calls();

  // The length is given because the data starts with a zero byte, where a string built from the
  // literal alone would end. The pair ties the file to item i1 of vault v1.
  store.add_file("f2", {std::string("\x00\x01\xff", 3), std::pair<std::string, std::string>{"v1", "i1"}});
  auto signed_file = block_on(get_item_file(client, VaultId("v1"), Uuid<tev_uuid::Item>("i1"), FileId("f2")));
  ASSERT_TRUE(signed_file.has_value()) << signed_file.error().display();
  EXPECT_EQ(signed_file->size(), 3u);
  EXPECT_EQ(only_call().target, "/api/v2/file/v1/i1/f2?");
  // A file tied to an item is found only by the route that names its vault and item; asking by
  // file id alone gives NotFound.
  auto by_id_alone = block_on(get_file(client, FileId("f2")));
  ASSERT_FALSE(by_id_alone.has_value());
  EXPECT_EQ(by_id_alone.error().kind(), Error::Kind::NotFound);
}

TEST_F(RouteE2e, AccountGroupsAndKeysets) {
  // Puts a default-made listing in place of the store's own, and the reply still carries version
  // 1.
  store.set_keysets({});
  auto keysets = block_on(get_account_keysets(client));
  ASSERT_TRUE(keysets.has_value()) << keysets.error().display();
  EXPECT_EQ(keysets->version, 1);
  EXPECT_EQ(only_call().route, StoreRoute::GetKeysets);

  const std::vector<Uuid<tev_uuid::Group>> groups = {Uuid<tev_uuid::Group>("g1"), Uuid<tev_uuid::Group>("g2")};
  auto keys = block_on(get_group_pubkeys(client, groups));
  ASSERT_TRUE(keys.has_value()) << keys.error().display();
  ASSERT_EQ(keys->size(), 2u);
  // g2 has no key, yet it keeps its place in the reply, so the results line up with the ids asked
  // for.
  EXPECT_TRUE((*keys)[0].pub_key.has_value());
  EXPECT_FALSE((*keys)[1].pub_key.has_value());
  EXPECT_EQ(only_call().target, "/api/v1/group/pubkeys?uuids=g1,g2");
  // An empty list of groups is still sent, with an empty value for the parameter, and gets an
  // empty list back.
  auto no_keys = block_on(get_group_pubkeys(client, {}));
  ASSERT_TRUE(no_keys.has_value()) << no_keys.error().display();
  EXPECT_TRUE(no_keys->empty());
  EXPECT_EQ(only_call().target, "/api/v1/group/pubkeys?uuids=");

  auto group = block_on(get_group(client, groups[1], {GroupAttribute::VaultAccess}));
  ASSERT_TRUE(group.has_value()) << group.error().display();
  // This is 4294967303. A reader that kept only 32 bits would give 7.
  EXPECT_EQ(group->permissions, (std::uint64_t{1} << 32) + 7);
  EXPECT_EQ(only_call().target, "/api/v2/group/g2?attrs=vault-access");

  auto account = block_on(get_account_attributes(client));
  ASSERT_TRUE(account.has_value()) << account.error().display();
  EXPECT_EQ(account->uuid.as_str(), store.account_uuid());
  EXPECT_EQ(account->me.uuid.as_str(), store.user_uuid());
  EXPECT_EQ(only_call().target, "/api/v3/account?attrs=me");

  auto preflight = block_on(get_creation_preflight(client));
  ASSERT_TRUE(preflight.has_value()) << preflight.error().display();
  ASSERT_EQ(preflight->admin_group_uuids.size(), 1u);
  EXPECT_EQ(preflight->admin_group_uuids[0].as_str(), "g1");
  EXPECT_EQ(only_call().target, "/api/v1/vault/preflight/create?type=U");
}

// One vault is taken through its whole life, from creation to a second deletion. The steps build
// on each other: each needs the state the one before left in the store, so they cannot be
// reordered.
TEST_F(RouteE2e, VaultChangesAnswerSuccess) {
  const auto envelope = tev_crypto_jweb::JweB::from_text(kEnvelope).value();
  // The last member is an empty access list, which is still written as [] and not left out.
  ASSERT_TRUE(block_on(create_vault(client, {VaultId("v9"), tev_vq_schema::vault::VaultType::UserCreated, envelope, {}}))
                  .has_value());
  EXPECT_EQ(only_call().plaintext, R"({"uuid":"v9","type":"U","encAttrs":)" + kEnvelope + R"(,"access":[]})");
  ASSERT_TRUE(store.vault("v9").has_value());

  // The 1 is the attribute version the new vault has. The store accepts it and moves to 2, as
  // checked below.
  auto updated = block_on(update_vault_attributes(
      client, {VaultId("v9"), tev_vq_schema::vault::VaultType::UserCreated, envelope, 1}));
  ASSERT_TRUE(updated.has_value()) << updated.error().display();
  EXPECT_EQ(only_call().target, "/api/v3/vault/v9/attrs?");
  EXPECT_EQ(store.vault("v9")->attr_version, 2);

  vault::VaultAccessUpdateBody grant;
  grant.vaultaccess.push_back({VaultId("v9"), tev_vq_types::vault::AccessorType::Group,
                               Uuid<tev_uuid::Accessor>("g1"), 2, 0, 1, tev_crypto_kid::KeyId::from_cow("ks"),
                               envelope});
  ASSERT_TRUE(block_on(grant_vault_access(client, VaultId("v9"), grant)).has_value());
  EXPECT_EQ(only_call().plaintext, tev_json::to_json_string(grant).value());
  // The quotes are part of the search, so a longer id that merely contains g1 would not match. The
  // same search after the revoke must find nothing.
  EXPECT_NE(store.vault("v9")->access_json.find("\"g1\""), std::string::npos);

  // The value is 2 to the power 32 plus 7, and the body below must show all its digits, neither
  // cut to 32 bits nor rounded.
  const std::vector<vault::GroupVaultACL> acls = {{Uuid<tev_uuid::Group>("g1"), VaultId("v9"), 4294967303u}};
  ASSERT_TRUE(block_on(update_group_permissions(client, acls)).has_value());
  EXPECT_EQ(only_call().plaintext, R"([{"groupUuid":"g1","vaultUuid":"v9","permission":4294967303}])");

  ASSERT_TRUE(block_on(revoke_group_access(client, VaultId("v9"), Uuid<tev_uuid::Group>("g1"))).has_value());
  EXPECT_EQ(only_call().target, "/api/v1/vault/v9/group/g1?");
  EXPECT_EQ(store.vault("v9")->access_json.find("\"g1\""), std::string::npos);

  ASSERT_TRUE(block_on(delete_vault(client, VaultId("v9"))).has_value());
  EXPECT_EQ(only_call().target, "/api/v4/vault/v9?");
  EXPECT_FALSE(store.vault("v9").has_value());
  // The vault is gone by now, so the same request that has just succeeded gives NotFound.
  auto again = block_on(delete_vault(client, VaultId("v9")));
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error().kind(), Error::Kind::NotFound);
}

TEST_F(RouteE2e, ItemShares) {
  auto policy = block_on(get_item_share_preflight(client, VaultId("v1"), Uuid<tev_uuid::Item>("i1")));
  ASSERT_TRUE(policy.has_value()) << policy.error().display();
  EXPECT_EQ(policy->max_expiry, 2592000u);
  EXPECT_EQ(only_call().target, "/api/v4/itemshare/preflight/v1/i1?");

  // The store is given the recipient in its JSON form, which has to match what the client sends
  // for that address. Two recipients go out and only the refused one comes back.
  store.set_rejected_recipients({R"({"type":"E","email":"no@x.test"})"});
  auto checked = block_on(validate_recipients(
      client, {{share::Recipient::email("ok@x.test"), share::Recipient::email("no@x.test")}}));
  ASSERT_TRUE(checked.has_value()) << checked.error().display();
  ASSERT_EQ(checked->rejected_recipients.size(), 1u);
  EXPECT_EQ(checked->rejected_recipients[0].text, "no@x.test");
  EXPECT_EQ(only_call().route, StoreRoute::ValidateRecipients);

  // Brings its own vault "vs", whose key the store holds, because the store opens what it is sent
  // here.
  const share::CreateRequest request = accepted_share_request(store, "vs");
  auto created = block_on(create_item_share(client, request));
  ASSERT_TRUE(created.has_value()) << created.error().display();
  EXPECT_EQ(created->url, server.origin() + "/itemshare/" + std::string(request.uuid.as_str()));
  EXPECT_EQ(only_call().plaintext, tev_json::to_json_string(request).value());
  ASSERT_EQ(store.shares().size(), 1u);
  // The store recovered the title from the sealed overview, so the share key it derived matches
  // the one used for sealing.
  EXPECT_EQ(store.shares()[0].overview_json, R"({"title":"Shared"})");
}

// Sets the same faults on two routes with different reply readers, one for a typed body and one
// for the success reply, and expects the same kind and text from both.
TEST_F(RouteE2e, FaultsKeepTheirKindsAndTexts) {
  struct Case {
    StoreFault fault;
    Error::Kind kind;
    std::string text;  // checked when not empty; "{field}" is the record's missing field
  };
  const std::vector<Case> cases = {
      {StoreFault::status_code(404), Error::Kind::NotFound, ""},
      {StoreFault::status_code(409), Error::Kind::Conflict, ""},
      {StoreFault::status_code(429), Error::Kind::RateLimitExceeded, ""},
      {StoreFault::status_code(500), Error::Kind::Internal, "internal server error"},
      {StoreFault::status_code(503), Error::Kind::Internal,
       "unexpected status code in response: 503 Service Unavailable"},
      {StoreFault::malformed(), Error::Kind::Internal,
       "when deserializing HTTP responses into the corresponding types in authenticated requests: {field}"},
  };
  // Faults are set for the n-th call of a route, counted from 1. Each case makes one call per
  // route and the log is not cleared, so this number rises with the cases.
  std::size_t call = 0;
  for (const Case& c : cases) {
    ++call;
    store.set_fault(StoreRoute::GetKeysets, call, c.fault);
    store.set_fault(StoreRoute::DeleteVault, call, c.fault);
    for (int route = 0; route < 2; ++route) {
      SCOPED_TRACE(std::to_string(call) + (route == 0 ? " keysets" : " delete"));
      // The two routes return different types. The lambda drops the keysets and keeps the error,
      // so both branches give a Result<void>.
      const tev::Result<void, Error> r =
          route == 0 ? [&]() -> tev::Result<void, Error> {
            auto k = block_on(get_account_keysets(client));
            if (!k.has_value()) return tev::Err(std::move(k).error());
            return {};
          }()
                     : block_on(delete_vault(client, VaultId("nothing-here")));
      // The vault id does not exist in the store, so an answer such as Conflict or Internal can
      // only come from the fault.
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(r.error().kind(), c.kind) << r.error().display();
      if (!c.text.empty()) {
        std::string want = c.text;
        // Texts without the mark are left as they are. The 7 is the length of "{field}", and the
        // name put in its place is the first field each reader requires.
        if (const std::size_t at = want.find("{field}"); at != std::string::npos)
          want.replace(at, 7, malformed_reading_error(route == 0 ? "version" : "success"));
        EXPECT_EQ(r.error().display(), want);
      }
    }
  }
  // Six cases on two routes make twelve calls, which shows that none of these statuses, 429 and
  // 503 included, leads to another try.
  EXPECT_EQ(store.calls().size(), 2 * cases.size());  // one exchange each
}

// A reply that breaks off keeps the transport's own message, with no text added by the route, and
// the request is not sent again.
TEST_F(RouteE2e, ATruncatedReplyGivesTheTransportsError) {
  store.set_fault(StoreRoute::ListVaults, 1, StoreFault::truncated());
  auto r = block_on(list_vaults(client));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().kind(), Error::Kind::Internal);
  EXPECT_EQ(r.error().display(), tev_sdk_http_fetcher::kBodyReadFailed);
  EXPECT_EQ(store.calls().size(), 1u);
}

// Whether the route answered; its reply is checked by the happy paths.
template <class T>
bool answered(const tev::Result<T, Error>& r) {
  // Records the failure without leaving the function, which must still return a value; the row's
  // own check then fails too.
  if (!r.has_value()) ADD_FAILURE() << r.error().display();
  return r.has_value();
}

// Answers the first sending of each route with a 401 and expects one refresh and one more sending
// that succeeds. The refused sending must leave the store unchanged, or the second delete, for
// one, would find no vault.
TEST_F(RouteE2e, EveryRouteIsSentOnceMoreAfterA401AndNoMore) {
  const auto envelope = tev_crypto_jweb::JweB::from_text(kEnvelope).value();
  store.set_keysets({});
  store.add_file("f1", {"bytes", std::nullopt});
  store.add_file("f2", {"signed", std::pair<std::string, std::string>{"v1", "i1"}});
  const VaultId v1("v1");
  const Uuid<tev_uuid::Item> i1("i1");
  const Uuid<tev_uuid::Group> g1("g1");
  const std::vector<std::uint8_t> file = {1, 2, 3};
  const std::vector<Uuid<tev_uuid::Group>> groups = {g1};
  const std::vector<vault::GroupVaultACL> acls = {{g1, v1, 2}};
  const share::CreateRequest share_request = accepted_share_request(store, "vs");
  struct Row {
    StoreRoute route;
    // The call is wrapped so that it runs in the loop, after its fault is set. Values read from
    // the store inside it are then current as well.
    std::function<bool()> send;
  };
  const AuthenticatedVqClient& c = client;
  const std::vector<Row> rows = {
      {StoreRoute::ListVaults, [&] { return answered(block_on(list_vaults(c))); }},
      {StoreRoute::GetVault, [&] { return answered(block_on(get_vault_metadata(c, v1, {}))); }},
      {StoreRoute::GetItem, [&] { return answered(block_on(get_vault_item(c, v1, i1))); }},
      {StoreRoute::GetItemOverviews, [&] { return answered(block_on(get_vault_items_overviews(c, v1))); }},
      {StoreRoute::GetItemsBatch, [&] { return answered(block_on(get_vault_items(c, v1, {{i1}}))); }},
      {StoreRoute::PatchItems,
       [&] { return answered(block_on(patch_vault_items(c, v1, store.vault("v1")->content_version, {}))); }},
      {StoreRoute::UploadFile, [&] { return answered(block_on(upload_file(c, file))); }},
      {StoreRoute::GetFile, [&] { return answered(block_on(get_file(c, FileId("f1")))); }},
      {StoreRoute::GetItemFile, [&] { return answered(block_on(get_item_file(c, v1, i1, FileId("f2")))); }},
      {StoreRoute::GetKeysets, [&] { return answered(block_on(get_account_keysets(c))); }},
      {StoreRoute::GetGroup, [&] { return answered(block_on(get_group(c, g1, {GroupAttribute::PubKey}))); }},
      {StoreRoute::GetGroupPubKeys, [&] { return answered(block_on(get_group_pubkeys(c, groups))); }},
      {StoreRoute::GetAccount, [&] { return answered(block_on(get_account_attributes(c))); }},
      {StoreRoute::CreationPreflight, [&] { return answered(block_on(get_creation_preflight(c))); }},
      {StoreRoute::CreateVault,
       [&] {
         // Creates the vault v7 that the update, grant, revoke and delete rows below act on, so
         // those must stay after this one, with the delete last among them.
         return answered(block_on(create_vault(c, {VaultId("v7"), tev_vq_schema::vault::VaultType::UserCreated,
                                                    envelope, {}})));
       }},
      {StoreRoute::UpdateVaultAttrs,
       [&] {
         // Reads the version when the row runs; v7 does not exist yet while the table is being
         // built.
         return answered(block_on(update_vault_attributes(
             c, {VaultId("v7"), tev_vq_schema::vault::VaultType::UserCreated, envelope,
                 store.vault("v7")->attr_version})));
       }},
      {StoreRoute::GrantVaultAccess, [&] { return answered(block_on(grant_vault_access(c, VaultId("v7"), {}))); }},
      {StoreRoute::UpdateGroupPermissions, [&] { return answered(block_on(update_group_permissions(c, acls))); }},
      {StoreRoute::RevokeGroupAccess,
       [&] { return answered(block_on(revoke_group_access(c, VaultId("v7"), g1))); }},
      {StoreRoute::DeleteVault, [&] { return answered(block_on(delete_vault(c, VaultId("v7")))); }},
      {StoreRoute::SharePreflight, [&] { return answered(block_on(get_item_share_preflight(c, v1, i1))); }},
      {StoreRoute::ValidateRecipients,
       [&] { return answered(block_on(validate_recipients(c, {{share::Recipient::domain("x.test")}}))); }},
      {StoreRoute::CreateShare, [&] { return answered(block_on(create_item_share(c, share_request))); }},
  };
  // Fails when the store knows a route that has no row here, so a new route has to be added to
  // this table.
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(tev_test_server::kStoreRouteCount));
  int refreshes = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.route));
    // Each route appears in one row, so its first call is the one made just below.
    store.set_fault(row.route, 1, StoreFault::status_code(401));
    EXPECT_TRUE(row.send());
    // A running total: it must rise by exactly one per row, so a refresh too many or too few fails
    // at the row that caused it.
    EXPECT_EQ(refresher->refreshes(), ++refreshes);
    const auto calls = store.calls(row.route);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].target, calls[1].target);
    EXPECT_EQ(calls[0].plaintext, calls[1].plaintext);  // sealed anew, the same body
  }
  // Counts over all routes together, so a row that also called some other route would show here.
  EXPECT_EQ(store.calls().size(), 2 * rows.size());
}

// Both failures happen before anything is sent. The lone byte 0xC3 starts a UTF-8 sequence that
// never ends, so the body cannot be written, and "../x" cannot stand as one path segment.
TEST_F(RouteE2e, BodiesThatCannotBeWrittenOrIdsThatAreNotSegmentsSendNothing) {
  auto unwritable = block_on(get_vault_items(client, VaultId("v1"), {{Uuid<tev_uuid::Item>("\xc3")}}));
  ASSERT_FALSE(unwritable.has_value());
  EXPECT_EQ(unwritable.error().display(), "when serializing request body: <redacted json data error>");
  auto bad_id = block_on(get_file(client, FileId("../x")));
  ASSERT_FALSE(bad_id.has_value());
  // Looks at the HTTP server's requests and not the store's calls, so a request the store had
  // turned away would be seen too.
  EXPECT_TRUE(server.http().requests().empty());
}

}  // namespace
}  // namespace tev_sdk_vq_client::routes

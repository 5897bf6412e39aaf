// Every signed-in route as the pipeline receives it: method, URL, extra
// headers, the two envelope switches, the body text and whether the route
// only reads.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "sdk/tev-sdk-api-url-formatting/format_url.h"
#include "sdk/tev-sdk-vq-client/routes/account_api.h"
#include "sdk/tev-sdk-vq-client/routes/file_api.h"
#include "sdk/tev-sdk-vq-client/routes/item_share_api.h"
#include "sdk/tev-sdk-vq-client/routes/reading_api.h"
#include "sdk/tev-sdk-vq-client/routes/vault_api.h"
#include "sdk/tev-sdk-vq-client/testing/fake_http_fetcher.h"

namespace tev_sdk_vq_client::routes {
namespace {

using tev_uuid::Uuid;
namespace share = tev_vq_types::item_share;

const std::string kBase = "https://vault.example.test";
const VaultId kVault("vlt1");
const Uuid<tev_uuid::Item> kItem("itm1");
const Uuid<tev_uuid::Group> kGroup("grp1");
const FileId kFile("fil1");

struct SentRoute {
  std::string method;
  std::string url;
  std::string headers;  // "name: value" lines in name order
  bool encrypt_body = true;
  bool decrypt_response = true;
  std::string body;
  bool reads_only = false;  // a read: kept connections, one resend
};

SentRoute sent(const RequestBuilder& b) {
  SentRoute s{std::string(b.method.name()), tev_sdk_api_url_formatting::format_url(kBase, b.path, b.query_parameters),
              "", b.encrypt_body, b.decrypt_response, std::string(b.body.begin(), b.body.end()), b.reads_only};
  for (const auto& [name, value] : b.headers) s.headers += name + ": " + value + "\n";
  return s;
}
SentRoute sent(const tev::Result<RequestBuilder, Error>& b) {
  if (!b.has_value()) {
    EXPECT_EQ(b.error().kind(), Error::Kind::Internal);
    return SentRoute{"<failed>", b.error().display()};
  }
  return sent(b.value());
}

tev_crypto_jweb::JweB envelope(std::string_view kid) {
  tev_crypto_jweb::JweB e;
  e.cty = "b5+jwk+json";
  e.kid = tev_crypto_kid::KeyId::from_cow(std::string(kid));
  return e;
}

struct Row {
  int number;
  std::function<SentRoute()> build;
  SentRoute want;
};

TEST(RouteTable, EveryRouteAsBuilt) {
  const Bytes upload = {0x00, 0xff, '{', 0x10};
  tev_vq_types::vault::item::ItemPatch patch;
  patch.uuid = kItem;
  patch.item_version = 3;
  patch.enc_overview = envelope("o");
  patch.enc_details = envelope("d");
  patch.template_uuid = Uuid<tev_uuid::Template>("001");
  patch.encrypted_by = tev_crypto_kid::KeyId::from_cow("vk");
  const std::vector<tev_vq_types::vault::item::ItemPatch> patches = {patch};
  tev_vq_types::vault::VaultCreationRequest creation{kVault, tev_vq_schema::vault::VaultType::UserCreated,
                                                     envelope("va"), {}};
  tev_vq_types::vault::VaultUpdateRequest update{kVault, tev_vq_schema::vault::VaultType::UserCreated, envelope("va"),
                                                 7};
  const std::vector<vault::GroupVaultACL> acls = {{kGroup, kVault, 4294967296u}};
  const std::vector<Uuid<tev_uuid::Group>> groups = {kGroup, Uuid<tev_uuid::Group>("grp2")};
  share::ValidateRecipientsRequest recipients{{share::Recipient::email("a@b.test"), share::Recipient::domain("b.test")}};
  share::CreateRequest share_request;
  share_request.uuid = Uuid<tev_uuid::Share>("shr1");
  share_request.token = "tok";
  share_request.vault_uuid = kVault;
  share_request.item_uuid = kItem;
  share_request.item_version = 2;
  share_request.enc_overview = envelope("o");
  share_request.enc_details = envelope("d");
  share_request.enc_share_secret = envelope("s");
  share_request.expiry = 3600;

  const std::string env_o = R"({"cty":"b5+jwk+json","kid":"o","enc":"A256GCM"})";
  const std::string env_d = R"({"cty":"b5+jwk+json","kid":"d","enc":"A256GCM"})";
  const std::string env_va = R"({"cty":"b5+jwk+json","kid":"va","enc":"A256GCM"})";
  const std::string accept = "Accept: application/octet-stream, application/json\n";
  const std::string none;

  const std::vector<Row> rows = {
      {1, [] { return sent(list_vaults_request()); },
       {"GET", kBase + "/api/v1/vaults?attrs=combined-access", none, true, true, "", true}},
      {5,
       [] {
         return sent(get_vault_items_request(kVault, {{Uuid<tev_uuid::Item>("b"), Uuid<tev_uuid::Item>("a")}}));
       },
       {"POST", kBase + "/api/v3/vault/vlt1/items/batch?", none, true, true, R"({"itemUuids":["b","a"]})", true}},
      {6, [&] { return sent(patch_vault_items_request(kVault, 12, patches)); },
       {"PATCH", kBase + "/api/v3/vault/vlt1/12/items?", none, true, true,
        R"([{"uuid":"itm1","itemVersion":3,"encOverview":)" + env_o + R"(,"encDetails":)" + env_d +
            R"(,"templateUuid":"001","createdAt":"1970-01-01T00:00:00Z","updatedAt":"1970-01-01T00:00:00Z",)"
            R"("encryptedBy":"vk"}])"}},
      {6, [&] { return sent(patch_vault_items_request(kVault, 4294967295u, {})); },
       {"PATCH", kBase + "/api/v3/vault/vlt1/4294967295/items?", none, true, true, "[]"}},
      {7, [&] { return sent(upload_file_request(upload)); },
       {"POST", kBase + "/api/v3/file?", "Content-Length: 4\nContent-Type: application/octet-stream\n", false, true,
        std::string(upload.begin(), upload.end())}},
      {8, [] { return sent(get_file_request(kFile)); },
       {"GET", kBase + "/api/v3/file/fil1?", accept, true, false, "", true}},
      {9, [] { return sent(get_item_file_request(kVault, kItem, kFile)); },
       {"GET", kBase + "/api/v2/file/vlt1/itm1/fil1?", accept, true, false, "", true}},
      {10, [] { return sent(get_account_keysets_request()); },
       {"GET", kBase + "/api/v2/account/keysets?", none, true, true, "", true}},
      {12, [&] { return sent(get_group_pubkeys_request(groups)); },
       {"GET", kBase + "/api/v1/group/pubkeys?uuids=grp1,grp2", none, true, true, "", true}},
      {12, [] { return sent(get_group_pubkeys_request({})); },
       {"GET", kBase + "/api/v1/group/pubkeys?uuids=", none, true, true, "", true}},
      {13, [] { return sent(get_account_attributes_request()); },
       {"GET", kBase + "/api/v3/account?attrs=me", none, true, true, "", true}},
      {14, [] { return sent(get_creation_preflight_request()); },
       {"GET", kBase + "/api/v1/vault/preflight/create?type=U", none, true, true, "", true}},
      {15, [&] { return sent(create_vault_request(creation)); },
       {"POST", kBase + "/api/v2/vault?", none, true, true,
        R"({"uuid":"vlt1","type":"U","encAttrs":)" + env_va + R"(,"access":[]})"}},
      {16, [&] { return sent(update_vault_attributes_request(update)); },
       {"PUT", kBase + "/api/v3/vault/vlt1/attrs?", none, true, true,
        R"({"uuid":"vlt1","type":"U","encAttrs":)" + env_va + R"(,"attrVersion":7})"}},
      {17, [] { return sent(delete_vault_request(kVault)); },
       {"DELETE", kBase + "/api/v4/vault/vlt1?", none, true, true, ""}},
      {18, [] { return sent(grant_vault_access_request(kVault, {})); },
       {"PATCH", kBase + "/api/v2/vault/vlt1/vaultaccess?", none, true, true, R"({"vaultaccess":[]})"}},
      {19, [&] { return sent(update_group_permissions_request(acls)); },
       {"PATCH", kBase + "/api/v2/acl/groups?", none, true, true,
        R"([{"groupUuid":"grp1","vaultUuid":"vlt1","permission":4294967296}])"}},
      {20, [] { return sent(revoke_group_access_request(kVault, kGroup)); },
       {"DELETE", kBase + "/api/v1/vault/vlt1/group/grp1?", none, true, true, ""}},
      {21, [] { return sent(get_item_share_preflight_request(kVault, kItem)); },
       {"GET", kBase + "/api/v4/itemshare/preflight/vlt1/itm1?", none, true, true, "", true}},
      {22, [&] { return sent(validate_recipients_request(recipients)); },
       {"POST", kBase + "/api/v4/itemshare/validate-recipients?", none, true, true,
        R"({"recipients":[{"type":"E","email":"a@b.test"},{"type":"D","domain":"b.test"}]})", true}},
      {23, [&] { return sent(create_item_share_request(share_request)); },
       {"POST", kBase + "/api/v4/itemshare?", none, true, true,
        R"({"uuid":"shr1","token":"tok","vaultUuid":"vlt1","itemUuid":"itm1","itemVersion":2,"encOverview":)" + env_o +
            R"(,"encDetails":)" + env_d + R"(,"encShareSecret":{"cty":"b5+jwk+json","kid":"s","enc":"A256GCM"},)"
            R"("fileReferences":null,"type":"P","expiry":3600})"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("row " + std::to_string(row.number));
    const SentRoute got = row.build();
    EXPECT_EQ(got.method, row.want.method);
    EXPECT_EQ(got.url, row.want.url);
    EXPECT_EQ(got.headers, row.want.headers);
    EXPECT_EQ(got.encrypt_body, row.want.encrypt_body);
    EXPECT_EQ(got.decrypt_response, row.want.decrypt_response);
    EXPECT_EQ(got.body, row.want.body);
    EXPECT_EQ(got.reads_only, row.want.reads_only);
  }
}

TEST(RouteTable, BodyWriterFailuresCarryTheRouteContext) {
  const std::string broken = "\xff\xfe";
  EXPECT_EQ(sent(get_vault_items_request(kVault, {{Uuid<tev_uuid::Item>(broken)}})).url,
            "when serializing request body: <redacted json data error>");
  EXPECT_EQ(sent(validate_recipients_request({{share::Recipient::email(broken)}})).url,
            "when serializing body: <redacted json data error>");
}

// The reading routes built by the client's own functions, captured as sent.
class SentReadingRoutes : public ::testing::Test {
 protected:
  SentReadingRoutes() {
    UnauthenticatedSession inner("1|SDK|1|d1|||reqlib|2.0|linux|6.1.0|x86_64", "agent", "sdk agent", fetcher, {});
    auto session = std::make_shared<AuthenticatedSession>(
        tev_crypto_session_key::SessionKey::new_key(
            tev_crypto_session_key::SessionId::try_from("AAAAAAAAAAAAAAAAAAAAAAAAAA").value(),
            std::vector<std::uint8_t>(32, 1))
            .value(),
        inner, 1);
    refresher = std::make_shared<testing::FakeSessionRefresher>(
        std::vector<std::shared_ptr<const AuthenticatedSession>>{session});
  }
  ~SentReadingRoutes() override { fetcher->set_reply(nullptr); }

  // The method and URL of the one exchange `send` made, and " (read)" when
  // it reached the transport as a read.
  template <class Send>
  std::string url_of(Send send) {
    const std::size_t before = fetcher->requests().size();
    AuthenticatedVqClient client(kBase, refresher, {}, nullptr);
    (void)tev_async::block_on(send(client));
    const auto requests = fetcher->requests();
    if (requests.size() != before + 1) return "<" + std::to_string(requests.size() - before) + " exchanges>";
    return std::string(tev_sdk_http_fetcher::method_name(requests.back().method)) + " " + requests.back().url +
           (requests.back().reads_only ? " (read)" : "");
  }

  std::shared_ptr<testing::FakeHttpFetcher> fetcher = std::make_shared<testing::FakeHttpFetcher>();
  std::shared_ptr<testing::FakeSessionRefresher> refresher;
};

TEST_F(SentReadingRoutes, AttributeListsKeepTheirOrder) {
  using enum VaultMetadataAttribute;
  struct Case {
    std::function<tev_async::Task<void>(const AuthenticatedVqClient&)> send;
    std::string want;
  };
  auto vault_read = [](std::vector<VaultMetadataAttribute> attrs) {
    return [attrs](const AuthenticatedVqClient& c) -> tev_async::Task<void> {
      (void)co_await get_vault_metadata(c, kVault, attrs);
    };
  };
  auto group_read = [](std::vector<GroupAttribute> attrs) {
    return [attrs](const AuthenticatedVqClient& c) -> tev_async::Task<void> {
      (void)co_await get_group(c, kGroup, attrs);
    };
  };
  const std::vector<Case> cases = {
      {vault_read({Accessors, CombinedAccess}),
       "GET " + kBase + "/api/v3/vault/vlt1?attrs=accessors,combined-access (read)"},
      {vault_read({CombinedAccess, Accessors}),
       "GET " + kBase + "/api/v3/vault/vlt1?attrs=combined-access,accessors (read)"},
      {vault_read({}), "GET " + kBase + "/api/v3/vault/vlt1? (read)"},
      {[](const AuthenticatedVqClient& c) -> tev_async::Task<void> { (void)co_await get_vault_item(c, kVault, kItem); },
       "GET " + kBase + "/api/v1/vault/vlt1/item/itm1? (read)"},
      {[](const AuthenticatedVqClient& c) -> tev_async::Task<void> {
         (void)co_await get_vault_items_overviews(c, kVault);
       },
       "GET " + kBase + "/api/v1/vault/vlt1/items/overviews? (read)"},
      {group_read({GroupAttribute::VaultAccess, GroupAttribute::PubKey}),
       "GET " + kBase + "/api/v2/group/grp1?attrs=vault-access,pubkey (read)"},
      {group_read({}), "GET " + kBase + "/api/v2/group/grp1? (read)"},
  };
  for (const Case& c : cases) EXPECT_EQ(url_of(c.send), c.want);
}

TEST_F(SentReadingRoutes, RefusedRequestsSendNothing) {
  auto bad_file_id = [](const AuthenticatedVqClient& c) -> tev_async::Task<void> {
    auto r = co_await get_file(c, FileId("../x"));
    EXPECT_EQ(r.error().display(), "invalid request path segment");
  };
  auto unwritable_body = [](const AuthenticatedVqClient& c) -> tev_async::Task<void> {
    share::ValidateRecipientsRequest request{{share::Recipient::email("\xff")}};
    auto r = co_await validate_recipients(c, request);
    EXPECT_EQ(r.error().display(), "when serializing body: <redacted json data error>");
  };
  EXPECT_EQ(url_of(bad_file_id), "<0 exchanges>");
  EXPECT_EQ(url_of(unwritable_body), "<0 exchanges>");
}

}  // namespace
}  // namespace tev_sdk_vq_client::routes

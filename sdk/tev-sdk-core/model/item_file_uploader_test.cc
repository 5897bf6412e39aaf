#include "sdk/tev-sdk-core/model/item_file_uploader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_client.h"
#include "sdk/tev-sdk-decrypted-item-api/testing/fake_vq_client.h"

namespace tev_sdk_core::model::item {
namespace {

using tev_sdk_decrypted_item_api::ErrorKind;
using tev_sdk_decrypted_item_api::testing::FakeVqClient;
using VaultId = tev_uuid::Uuid<tev_uuid::Vault>;

// The vault read's reply for a vault of `type`; its key is never opened.
std::string vault_record(const std::string& id, const char* type) {
  return R"({"uuid":")" + id + R"(","type":")" + type +
         R"(","createdAt":"2024-01-02T03:04:05Z","updatedAt":"2024-01-02T03:04:05Z","attrVersion":1,)"
         R"("contentVersion":1,"encAttrs":{"cty":"b5+jwk+json","kid":"x","enc":"A256GCM"},"activeItemCount":0,)"
         R"("clientAccess":0,"combinedAccess":{"vaultUuid":")" +
         id +
         R"(","accessorType":"user","accessorUuid":"u1","accessVersion":1,"acl":1,"leaseTimeout":0,)"
         R"("vaultKeySN":1,"encVaultKey":{"cty":"b5+jwk+json","kid":"k","enc":"RSA-OAEP"},"encryptedBy":"ks"}})";
}

TEST(ItemServiceFileUploader, UploadsThroughTheItemServiceIntoAVaultOnly) {
  FakeVqClient server;
  auto& fetcher = server.fetcher;
  fetcher->set_reply([&server](const tev_sdk_http_fetcher::HttpRequest& r, std::size_t) {
    const std::string path = FakeVqClient::path(r);
    if (path == "/api/v3/vault/env") return server.sealed(vault_record("env", "D"));
    if (path == "/api/v3/vault/v1") return server.sealed(vault_record("v1", "U"));
    return tev_sdk_vq_client::testing::FakeHttpFetcher::Reply(tev_sdk_http_fetcher::Bytes());
  });
  tev_sdk_decrypted_item_api::DecryptedItemClient items(server.vq, nullptr);
  const auto paths = [&] {
    std::vector<std::string> out;
    for (const auto& r : fetcher->requests()) out.push_back(FakeVqClient::path(r));
    return out;
  };

  // An Environment takes no file: its vault read refuses it, nothing is posted.
  ItemServiceFileUploader into_environment(items, VaultId("env"));
  auto refused = tev_async::block_on(into_environment.upload_file("a.txt", {1, 2, 3}));
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind(), ErrorKind::BadInput);
  EXPECT_EQ(paths(), std::vector<std::string>{"/api/v3/vault/env"});

  // The item service's own checks refuse these unsent; the vault is read
  // once and its key kept.
  ItemServiceFileUploader uploader(items, VaultId("v1"));
  auto unnamed = tev_async::block_on(uploader.upload_file("", {1, 2, 3}));
  ASSERT_FALSE(unnamed.has_value());
  EXPECT_EQ(unnamed.error().kind(), ErrorKind::FileWithoutName);
  auto too_large = tev_async::block_on(uploader.upload_file("big", std::vector<std::uint8_t>(50'000'001)));
  ASSERT_FALSE(too_large.has_value());
  EXPECT_EQ(too_large.error().kind(), ErrorKind::FileTooLarge);
  EXPECT_EQ(paths(), (std::vector<std::string>{"/api/v3/vault/env", "/api/v3/vault/v1"}));

  // A named file is encrypted and posted to the file route; the empty reply
  // does not open, which the item service reports for a file operation.
  auto sent = tev_async::block_on(uploader.upload_file("a.txt", {1, 2, 3}));
  ASSERT_FALSE(sent.has_value());
  ASSERT_EQ(fetcher->requests().size(), 3u);
  EXPECT_EQ(fetcher->requests()[2].url, "https://vault.example.test/api/v3/file?");
  EXPECT_EQ(fetcher->requests()[2].body.size(), 3u + 16u);
}

}  // namespace
}  // namespace tev_sdk_core::model::item

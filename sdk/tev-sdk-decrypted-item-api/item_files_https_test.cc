// Item files over HTTPS: uploads and downloads against the account store,
// which checks the headers and raw bodies, hands out file ids and signing
// keys, verifies the file references of saved items and serves each file
// only by the route its attributes call for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/tev-async/block_on.h"
#include "foundation/tev-log/loggable.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_client.h"
#include "sdk/tev-sdk-decrypted-item-api/testing/https_item_service.h"
#include "testing/test-server/codec.h"

namespace tev_sdk_decrypted_item_api {
namespace {

using tev_async::block_on;
using tev_model_item::DocumentAttributes;
using tev_test_server::DownloadMode;
using tev_test_server::StoreFault;
using tev_test_server::StoreRoute;
using testing::HttpsItemService;
using ItemUuid = tev_uuid::Uuid<tev_uuid::Item>;

std::string text(const Error& e) { return tev_log::to_log_string(e); }

// The bytes run 7, 38, 69 and so on, repeating after 256, so content that was shifted or cut does
// not compare equal.
tev::SecretBytes pattern(std::size_t n) {
  tev::SecretBytes out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(i * 31 + 7);
  return out;
}

// Runs the real client against a test server of its own for each test, so request counts start at
// zero. The counts are taken on the server's side and show what really arrived, which is how the
// tests tell a refusal by the client from one by the server.
class ItemServiceFiles : public ::testing::Test {
 protected:
  std::size_t count(StoreRoute route) { return service.store().request_count(route); }
  // Returns a value, so it can't use ASSERT; it records the failure and gives nullopt, which the
  // caller has to check.
  std::optional<DocumentAttributes> upload(std::size_t size) {
    auto r = block_on(service.client().upload_file("notes.bin", pattern(size)));
    if (!r.has_value()) {
      ADD_FAILURE() << text(r.error());
      return std::nullopt;
    }
    return std::move(r).value();
  }
  // The vault is always v1. The item matters only for attributes with a signing key, as the other
  // route does not carry it.
  tev::Result<tev::SecretBytes, Error> download(const DocumentAttributes& a, const char* item = "i1") {
    return block_on(service.client().get_file_content(a, VaultUuid("v1"), ItemUuid(item)));
  }

  HttpsItemService service;
};

TEST_F(ItemServiceFiles, UploadStoresTheEncryptedBytes) {
  // The largest size allowed, so the 16-byte tag brings the stored bytes to 50,000,016, the
  // largest encrypted size.
  const std::optional<DocumentAttributes> uploaded = upload(50'000'000);
  ASSERT_TRUE(uploaded.has_value());
  const DocumentAttributes& a = *uploaded;
  ASSERT_TRUE(a.document_id.has_value());
  ASSERT_EQ(count(StoreRoute::UploadFile), 1u);
  const auto stored = service.store().file_record(std::string(a.document_id->as_str()));
  ASSERT_TRUE(stored.has_value()) << "the returned id is the server's";
  EXPECT_EQ(stored->bytes.size(), 50'000'016u) << "the store accepted Content-Length as the encrypted length";
  EXPECT_EQ(a.encrypted_size, 50'000'016u);
  ASSERT_TRUE(a.signing_key.has_value());
  // The server gives the signing key the same id as the file, so the two must agree.
  EXPECT_EQ(a.signing_key->key_id().text(), a.document_id->as_str());
  const tev_jose::jwk::symmetric::Jwk signing_jwk = a.signing_key->key().to_jwk();
  ASSERT_TRUE(stored->signing_key.has_value());
  EXPECT_EQ(tev_test_server::Bytes(signing_jwk.k->bytes().begin(), signing_jwk.k->bytes().end()),
            stored->signing_key->key)
      << "the returned key is the server's";

  // One byte over the limit.
  auto too_large = block_on(service.client().upload_file("big", tev::SecretBytes(50'000'001)));
  EXPECT_EQ(too_large.error(), Error::file_too_large());
  auto unnamed = block_on(service.client().upload_file("", tev::SecretBytes(50'000'001)));
  EXPECT_EQ(unnamed.error(), Error::file_too_large()) << "size before name";
  EXPECT_EQ(block_on(service.client().upload_file("", {})).error(), Error::file_without_name());
  EXPECT_EQ(count(StoreRoute::UploadFile), 1u) << "refusals are not sent";

  // An empty file is valid: what is sent is the tag alone, 16 bytes.
  const std::optional<DocumentAttributes> empty = upload(0);
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->encrypted_size, 16u);
  EXPECT_EQ(count(StoreRoute::UploadFile), 2u);
}

TEST_F(ItemServiceFiles, UploadFaults) {
  // The number says which request to the route gets the fault, counted from one: the first upload
  // here, the second below.
  service.store().set_fault(StoreRoute::UploadFile, 1, StoreFault::status_code(429));
  auto limited = block_on(service.client().upload_file("a", pattern(10)));
  EXPECT_EQ(text(limited.error()), "performing a file operation: rate limit exceeded");
  service.store().set_fault(StoreRoute::UploadFile, 2, StoreFault::truncated());
  auto truncated = block_on(service.client().upload_file("a", pattern(10)));
  ASSERT_FALSE(truncated.has_value()) << "a cut reply gives no attributes";
  // Two calls made two requests, so neither fault led to a retry.
  EXPECT_EQ(count(StoreRoute::UploadFile), 2u);
}

// Follows one file through both routes: refused while no item refers to it, served once a saved
// item does, refused again under a different item, and at last served by its id alone when the
// attributes have no signing key.
TEST_F(ItemServiceFiles, DownloadRouteFollowsTheSigningKey) {
  service.add_vault({.uuid = "v1"});
  // An uploaded file has a signing key: it is served only under the item
  // whose saved reference the server verified.
  const tev::SecretBytes content = pattern(5000);
  auto uploaded = block_on(service.client().upload_file("a.txt", content.clone()));
  ASSERT_TRUE(uploaded.has_value()) << text(uploaded.error());
  EXPECT_EQ(download(*uploaded).error().kind(), ErrorKind::FileNotFound) << "not yet attached";
  // The client did send the request; it was the server that refused it.
  EXPECT_EQ(count(StoreRoute::GetItemFile), 1u);

  tev_model_item::Item item;
  item.metadata.id = ItemUuid("i1");
  item.overview.title = "With a file";
  // The item is created without the file and gets it through an update. Only after that save does
  // the download that failed above succeed.
  auto created = block_on(service.client().create(VaultUuid("v1"), item));
  ASSERT_TRUE(created.has_value()) << text(created.error());
  tev_model_item::Item with_document = *created;
  with_document.details.document = *uploaded;
  auto saved = block_on(service.client().update(VaultUuid("v1"), with_document, *created));
  ASSERT_TRUE(saved.has_value()) << text(saved.error());

  auto fetched = download(*uploaded);
  ASSERT_TRUE(fetched.has_value()) << text(fetched.error());
  EXPECT_TRUE(fetched->equals(content.span()));
  EXPECT_EQ(count(StoreRoute::GetItemFile), 2u);
  EXPECT_EQ(download(*uploaded, "i2").error().kind(), ErrorKind::FileNotFound) << "another item's route";

  // Without a signing key the file is fetched by its id alone.
  DocumentAttributes unsigned_file = *uploaded;
  unsigned_file.signing_key.reset();
  // Stores the same encrypted bytes under a second id. The key, nonce and hash in the copied
  // attributes therefore still fit, and only the id and the route differ.
  service.store().add_file("legacy", {.bytes = *service.store().file(std::string(uploaded->document_id->as_str()))});
  unsigned_file.document_id = tev_uuid::Uuid<tev_uuid::File>("legacy");
  auto legacy = download(unsigned_file);
  ASSERT_TRUE(legacy.has_value()) << text(legacy.error());
  EXPECT_TRUE(legacy->equals(content.span()));
  EXPECT_EQ(count(StoreRoute::GetFile), 1u);
  // The three requests are the one before the save, the successful one and the one for i2. The
  // download without a signing key adds none.
  EXPECT_EQ(count(StoreRoute::GetItemFile), 3u);
}

TEST_F(ItemServiceFiles, DownloadFailures) {
  const tev::SecretBytes content = pattern(100);
  service.store().add_file("f1", {.bytes = ""});
  auto uploaded = block_on(service.client().upload_file("a.txt", content.clone()));
  ASSERT_TRUE(uploaded.has_value()) << text(uploaded.error());
  DocumentAttributes a = *uploaded;
  a.signing_key.reset();  // fetched by id: the store serves unattached files there

  DocumentAttributes too_large = a;
  too_large.unencrypted_size = 50'000'001;
  // With the id gone as well, two checks would refuse this download. The error shows that the size
  // is looked at first.
  too_large.document_id.reset();
  EXPECT_EQ(download(too_large).error(), Error::file_too_large());
  EXPECT_EQ(count(StoreRoute::GetFile) + count(StoreRoute::GetItemFile), 0u) << "refused unsent";

  service.store().set_download_mode(DownloadMode::CorruptedByte);
  auto corrupted = download(a);
  ASSERT_FALSE(corrupted.has_value());
  // Finding the text at position 0 makes this a check of the prefix; the cause behind it is left
  // open.
  EXPECT_EQ(text(corrupted.error()).rfind("error decrypting file: ", 0), 0u) << text(corrupted.error());
  service.store().set_download_mode(DownloadMode::EmptyBody);
  // These attributes do have their key. An empty body gives no content, which is reported with the
  // same error as an absent key.
  EXPECT_EQ(download(a).error(), Error::internal("missing file encryption key"));
  service.store().set_download_mode(DownloadMode::Intact);
  // The same attributes work once the store serves the bytes unchanged, so the two failures above
  // came from the body.
  ASSERT_TRUE(download(a).has_value());

  DocumentAttributes missing = a;
  missing.document_id = tev_uuid::Uuid<tev_uuid::File>("nosuchfile");
  EXPECT_EQ(text(download(missing).error()), "file couldn't be found");
  // The fifth request by id: corrupted, empty, intact and missing came before it. A download added
  // above moves this number and the count below.
  service.store().set_fault(StoreRoute::GetFile, 5, StoreFault::status_code(429));
  EXPECT_EQ(text(download(a).error()), "performing a file operation: rate limit exceeded");
  EXPECT_EQ(count(StoreRoute::GetFile), 5u) << "one request per download";
}

}  // namespace
}  // namespace tev_sdk_decrypted_item_api

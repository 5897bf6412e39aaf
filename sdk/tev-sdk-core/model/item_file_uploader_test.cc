#include "sdk/tev-sdk-core/model/item_file_uploader.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/tev-async/block_on.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_client.h"
#include "sdk/tev-sdk-decrypted-item-api/testing/fake_vq_client.h"

namespace tev_sdk_core::model::item {
namespace {

using tev_sdk_decrypted_item_api::ErrorKind;

TEST(ItemServiceFileUploader, UploadsThroughTheItemService) {
  tev_sdk_decrypted_item_api::testing::FakeVqClient server;
  auto& fetcher = server.fetcher;
  tev_sdk_decrypted_item_api::DecryptedItemClient items(server.vq, nullptr);
  ItemServiceFileUploader uploader(items);

  // The item service's own checks refuse these unsent.
  auto unnamed = tev_async::block_on(uploader.upload_file("", {1, 2, 3}));
  ASSERT_FALSE(unnamed.has_value());
  EXPECT_EQ(unnamed.error().kind(), ErrorKind::FileWithoutName);
  auto too_large = tev_async::block_on(uploader.upload_file("big", std::vector<std::uint8_t>(50'000'001)));
  ASSERT_FALSE(too_large.has_value());
  EXPECT_EQ(too_large.error().kind(), ErrorKind::FileTooLarge);
  EXPECT_TRUE(fetcher->requests().empty());

  // A named file is encrypted and posted to the file route; the empty reply
  // does not open, which the item service reports for a file operation.
  auto sent = tev_async::block_on(uploader.upload_file("a.txt", {1, 2, 3}));
  ASSERT_FALSE(sent.has_value());
  ASSERT_EQ(fetcher->requests().size(), 1u);
  EXPECT_EQ(fetcher->requests()[0].url, "https://vault.example.test/api/v3/file?");
  EXPECT_EQ(fetcher->requests()[0].body.size(), 3u + 16u);
}

}  // namespace
}  // namespace tev_sdk_core::model::item

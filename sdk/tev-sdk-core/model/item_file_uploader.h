// The FileUploader of item creation over the item service: every file of a
// new item goes through DecryptedItemApi::upload_file, with its checks.
#ifndef TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_FILE_UPLOADER_H_
#define TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_FILE_UPLOADER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/tev-sdk-core/model/item_conversion.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_api.h"

namespace tev_sdk_core::model::item {

class ItemServiceFileUploader final : public FileUploader {
 public:
  // `items` must outlive the uploader and its tasks.
  explicit ItemServiceFileUploader(tev_sdk_decrypted_item_api::DecryptedItemApi& items) : items_(items) {}

  // The content moves into a wiping buffer; the given vector is wiped.
  tev_async::Task<UploadResult> upload_file(std::string name, std::vector<std::uint8_t> content) override;

 private:
  tev_sdk_decrypted_item_api::DecryptedItemApi& items_;
};

}  // namespace tev_sdk_core::model::item

#endif  // TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_FILE_UPLOADER_H_

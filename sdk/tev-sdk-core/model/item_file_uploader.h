// The FileUploader over the item service, for one vault: every upload, of a
// new item's files or of a file operation, first passes
// DecryptedItemApi::check_vault for that vault (nothing is uploaded for an id
// that is no vault, or an Environment), then DecryptedItemApi::upload_file
// with its checks.
#ifndef TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_FILE_UPLOADER_H_
#define TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_FILE_UPLOADER_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/tev-uuid/uuid.h"
#include "sdk/tev-sdk-core/model/item_conversion.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_api.h"

namespace tev_sdk_core::model::item {

class ItemServiceFileUploader final : public FileUploader {
 public:
  // `items` must outlive the uploader and its tasks.
  ItemServiceFileUploader(tev_sdk_decrypted_item_api::DecryptedItemApi& items, tev_uuid::Uuid<tev_uuid::Vault> vault)
      : items_(items), vault_(std::move(vault)) {}

  // The content moves into a wiping buffer; the given vector is wiped.
  tev_async::Task<UploadResult> upload_file(std::string name, std::vector<std::uint8_t> content) override;

 private:
  tev_sdk_decrypted_item_api::DecryptedItemApi& items_;
  tev_uuid::Uuid<tev_uuid::Vault> vault_;
};

}  // namespace tev_sdk_core::model::item

#endif  // TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_FILE_UPLOADER_H_

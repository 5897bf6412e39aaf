#include "sdk/tev-sdk-core/model/item_file_uploader.h"

#include <span>
#include <utility>

#include "foundation/tev-base/secret.h"

namespace tev_sdk_core::model::item {

tev_async::Task<UploadResult> ItemServiceFileUploader::upload_file(std::string name,
                                                                    std::vector<std::uint8_t> content) {
  tev::SecretBytes secret(std::span<const std::uint8_t>(content.data(), content.size()));
  tev::internal::secure_wipe(content.data(), content.size());
  std::vector<std::uint8_t>().swap(content);
  TEV_CO_TRY(co_await items_.check_vault(vault_));
  co_return co_await items_.upload_file(std::move(name), std::move(secret));
}

}  // namespace tev_sdk_core::model::item

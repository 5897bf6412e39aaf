#include <string_view>
#include <utility>

#include "foundation/tev-base/utf8.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_api.h"
#include "sdk/tev-sdk-secret-reference/fields.h"

namespace tev_sdk_secret_reference::fields {

tev_async::Task<tev::Result<tev::SecretString, Error>> FileAttributes::fetch_file_content(
    tev_sdk_decrypted_item_api::DecryptedItemApi& items) const {
  auto content = co_await items.get_file_content(attributes, vault_id, item_id);
  if (!content.has_value()) {
    co_return tev::Err(Error::from_tev_sdk_decrypted_item_api_error(std::move(content).error(), "unable to download file"));
  }
  const std::string_view text(reinterpret_cast<const char*>(content->data()), content->size());
  if (!tev::is_valid_utf8(text)) co_return tev::Err(Error::unsupported_file_format());
  co_return tev::SecretString(text);
}

}  // namespace tev_sdk_secret_reference::fields

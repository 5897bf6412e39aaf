// The size rules of item files, apart from the operations so that they can be
// checked with lengths no test could allocate.
#ifndef TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_ITEM_FILES_H_
#define TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_ITEM_FILES_H_

#include <cstdint>

#include "foundation/tev-base/result.h"
#include "model/tev-model-item/document_attributes.h"
#include "sdk/tev-sdk-decrypted-item-api/error.h"

namespace tev_sdk_decrypted_item_api {

// The most plain bytes one file may hold, in either direction (decimal, not
// 50 MiB).
inline constexpr std::uint64_t kMaxFileSize = 50'000'000;
// The most encrypted bytes such a file has: its content and the 16-byte tag.
inline constexpr std::uint64_t kMaxEncryptedFileSize = kMaxFileSize + 16;

namespace internal {

// The upload's first two checks on the content's length: Internal "file
// content size conversion failed" when it does not fit 32 bits, then
// FileTooLarge above kMaxFileSize.
[[nodiscard]] tev::Result<void, Error> check_upload_length(std::uint64_t length);

// The most reply bytes a download of the file accepts: the encrypted size its
// attributes record. A size they do not record (0), or one no file within
// kMaxFileSize has, gives kMaxEncryptedFileSize.
[[nodiscard]] std::uint64_t download_limit(const tev_model_item::DocumentAttributes& attributes);

}  // namespace internal
}  // namespace tev_sdk_decrypted_item_api

#endif  // TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_ITEM_FILES_H_

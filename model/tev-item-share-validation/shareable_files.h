// The files an item share must reference, and the checks that make a file
// shareable.
#ifndef TEV_MODEL_TEV_ITEM_SHARE_VALIDATION_SHAREABLE_FILES_H_
#define TEV_MODEL_TEV_ITEM_SHARE_VALIDATION_SHAREABLE_FILES_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/tev-base/result.h"
#include "foundation/tev-log/loggable.h"
#include "model/tev-model-item/item.h"
#include "vq/tev-vq-types/item_share.h"

namespace tev_item_share_validation {

enum class ShareableFileError : std::uint8_t {
  MissingDocumentId,  // the file has no document id yet
  MissingSigningKey,  // the file has no signing key
  FileTooLarge,       // its encrypted size is above the limit
};

// The variant's name: its log and message text.
std::string_view name(ShareableFileError error);
inline tev_log::FmtResult log_format(tev_log::Formatter& f, ShareableFileError error) {
  return f.write_str(name(error));
}

// The item's document (when it has one), then every file field with
// attributes, section by section: each must have a document id and a signing
// key and an encrypted size of at most `max_encrypted_size`. All their
// references in that order, or the first failure.
[[nodiscard]] tev::Result<std::vector<tev_vq_types::item_share::FileReference>, ShareableFileError>
shareable_file_references(const tev_model_item::Item& item, std::uint64_t max_encrypted_size);

}  // namespace tev_item_share_validation

#endif  // TEV_MODEL_TEV_ITEM_SHARE_VALIDATION_SHAREABLE_FILES_H_

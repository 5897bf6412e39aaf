// Items between the host-facing record and the item model: the attributes
// of uploaded files matched back to the host's file records, the check for
// stored content hosts cannot see, and the seam through which item creation
// uploads files.
#ifndef TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_CONVERSION_H_
#define TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_CONVERSION_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "model/tev-model-item/document_attributes.h"
#include "model/tev-model-item/item.h"
#include "sdk/tev-sdk-core/error.h"
#include "sdk/tev-sdk-core/model/item.h"
#include "sdk/tev-sdk-decrypted-item-api/error.h"

namespace tev_sdk_core::model::item {

using UploadResult = tev::Result<tev_model_item::DocumentAttributes, tev_sdk_decrypted_item_api::Error>;

// Uploads one file's content and gives the attributes of the stored file.
// Item creation calls it once per file, one call at a time.
class FileUploader {
 public:
  virtual ~FileUploader() = default;
  virtual tev_async::Task<UploadResult> upload_file(std::string name, std::vector<std::uint8_t> content) = 0;
};

using CreatedItem = std::pair<Item, std::vector<tev_model_item::DocumentAttributes>>;

// A new host record from creation parameters: a fresh id (Internal "failed to
// generate item uuid" without randomness), the parameters repaired and
// validated (InvalidConfiguration, nothing uploaded), then every file and
// the document uploaded one at a time in that order, their contents moved
// into the uploads. Gives the item (version 0, both times read from the
// clock one after the other) and the attributes of every upload in upload
// order. A failed upload ends it: the rate-limit kind as RateLimitExceeded,
// session expiry as DesktopSessionExpired, others as ItemApi; attributes
// that do not convert as Internal with the conversion's text. Files already
// uploaded stay on the server, also when the task is dropped. `uploader`
// must outlive the task.
tev_async::Task<tev::Result<CreatedItem, Error>> from_create_params(ItemCreateParams params, FileUploader& uploader);

// A copy of the first uploaded attributes with the same document id (by
// text), unencrypted size and file name as `file`; else Internal "the
// document attributes was not created correctly".
[[nodiscard]] tev::Result<tev_model_item::DocumentAttributes, Error> find_document_attributes(
    const FileAttributes& file, const std::vector<tev_model_item::DocumentAttributes>& uploaded);

// The host record of a decrypted item of the vault `vault_id`: sections,
// then the built-in fields (Login: login fields designated "username" or
// "password"; Password: the details' password, "" when none), then the
// section fields; websites only for Login and Password items; the document
// and the file fields' files. Fails with Internal for attributes that do not
// convert, a version beyond 32 bits, or a time outside the years 0 to 9999
// ("failed to convert to UTC").
[[nodiscard]] tev::Result<Item, Error> from_internal(const tev_model_item::Item& item,
                                                     const tev_uuid::Uuid<tev_uuid::Vault>& vault_id);

// A new item-model item from a host record, for encryption and upload: the
// record repaired and validated (InvalidConfiguration), then converted with
// zero times; files and the document take the matching `uploaded`
// attributes (see find_document_attributes); a section holds its fields,
// then its files; the built-in username and password become login fields
// (Login) or the details' password (Password), with the password strength
// written to the overview.
[[nodiscard]] tev::Result<tev_model_item::Item, Error> into_internal(
    Item item, std::vector<tev_model_item::DocumentAttributes> uploaded);

// Whether the stored item holds what the host record shows only as
// Unsupported or leaves out: formatted text, single sign-on, managed
// application and unknown values, e-mails with a provider, dates and
// month-years holding an unreadable stored value (see
// item_field::has_unreadable_stored_value), and login fields designated
// neither "username" nor "password".
// Such an item may not be replaced from a host record, which would drop them.
bool item_has_unsupported_fields(const tev_model_item::Item& item);

}  // namespace tev_sdk_core::model::item

#endif  // TEV_SDK_TEV_SDK_CORE_MODEL_ITEM_CONVERSION_H_

// The file operations of a client: ItemsFilesAttach, ItemsFilesRead,
// ItemsFilesDelete and ItemsFilesReplaceDocument.
//
// The three that change an item take the item record as the host last read
// it and go on only while it is exactly the stored item
// (item_checks::unchanged_item_to_internal); they edit a copy of the stored
// item, so that what this library does not read survives, and save it
// through the item service. Every check against the stored item comes before
// the upload, so a refused call uploads nothing; a failure after the upload
// (the save) leaves the uploaded file on the server, referenced by no item.
// Item-service failures reach the host through error_from_item_api.
#ifndef TEV_SDK_TEV_SDK_CORE_HANDLERS_FILES_H_
#define TEV_SDK_TEV_SDK_CORE_HANDLERS_FILES_H_

#include <string>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "sdk/tev-sdk-core/client.h"
#include "sdk/tev-sdk-core/error.h"
#include "sdk/tev-sdk-core/model/item.h"

namespace tev_sdk_core::handlers::files {

inline constexpr const char* kFieldIdTakenMessage = "field or file with provided field/section ID already exists";
inline constexpr const char* kDocumentNotFoundMessage = "document not found in item";
inline constexpr const char* kNoSectionMessage = "no section found with given section ID";
inline constexpr const char* kNoFileFieldMessage = "no file field found with given section and field IDs";
inline constexpr const char* kNotDocumentMessage = "only Document items can have their document replaced";

// Every task below needs the client to outlive it.

// Adds the file as a new file field (empty title) at the end of the section
// named `file.section_id`, which is appended (empty title) when the item has
// none. A field id already used in any section is refused before the upload.
tev_async::Task<tev::Result<model::item::Item, Error>> attach(const Client& client, model::item::Item item,
                                                              model::item::FileCreateParams file);

// The plain content of the item's document or file whose document id is
// `attributes.id` (its name and size play no part). The item id is parsed
// before the vault id; only active items are read.
tev_async::Task<tev::Result<tev::SecretBytes, Error>> read(const Client& client, std::string vault_id,
                                                          std::string item_id, model::item::FileAttributes attributes);

// Removes the first file field with `field_id` from the first section named
// `section_id` (fields of other kinds with that id are passed over). The
// section stays, also when it is left empty; the file stays on the server.
tev_async::Task<tev::Result<model::item::Item, Error>> delete_file(const Client& client, model::item::Item item,
                                                                   std::string section_id, std::string field_id);

// Uploads a new document for a Document item and makes it the item's
// document (the old one stays on the server). The category is tested first,
// on the record as submitted, before any request.
tev_async::Task<tev::Result<model::item::Item, Error>> replace_document(const Client& client,
                                                                        model::item::Item item,
                                                                        model::item::DocumentCreateParams document);

}  // namespace tev_sdk_core::handlers::files

#endif  // TEV_SDK_TEV_SDK_CORE_HANDLERS_FILES_H_

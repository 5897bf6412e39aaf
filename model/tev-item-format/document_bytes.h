// A document as compact JSON text in a wiping buffer: the form in which both
// stored items and item shares encrypt their documents.
#ifndef TEV_MODEL_TEV_ITEM_FORMAT_DOCUMENT_BYTES_H_
#define TEV_MODEL_TEV_ITEM_FORMAT_DOCUMENT_BYTES_H_

#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-json/json_document.h"

namespace tev_item_format {

// The writer's own text is wiped before it is freed.
[[nodiscard]] tev::Result<tev::SecretBytes, tev_json::Error> document_bytes(const tev_json::Json& document);

}  // namespace tev_item_format

#endif  // TEV_MODEL_TEV_ITEM_FORMAT_DOCUMENT_BYTES_H_

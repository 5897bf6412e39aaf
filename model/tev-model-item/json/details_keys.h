// Readers and writers of the details keys "passkey" (with its "prf"),
// "documentAttributes" and "htmlForm".
//
// Byte values are read as Base64url, then standard Base64, and written as
// unpadded Base64url. With the keep-unread rule, members the readers could
// not use stay as stored where the model holds their fallback (see KeepUnread).
#ifndef TEV_MODEL_TEV_MODEL_ITEM_JSON_DETAILS_KEYS_H_
#define TEV_MODEL_TEV_MODEL_ITEM_JSON_DETAILS_KEYS_H_

#include <optional>

#include "model/tev-model-item/document_attributes.h"
#include "model/tev-model-item/html_form.h"
#include "model/tev-model-item/item_details.h"
#include "model/tev-model-item/json/json_edit.h"

namespace tev_model_item::json {

// "passkey": an object with a string "type": "webauthn", "lintrel", or any
// other type (its creation time only). None otherwise.
std::optional<Passkey> load_passkey(const Json& details);
// None: "passkey" is removed. WebAuthn and Lintrel write their members into
// the "passkey" object in place; an unrecognised passkey writes nothing.
void save_passkey(Json& details, const std::optional<Passkey>& passkey, KeepUnread keep = KeepUnread::off());
// Into the passkey object: "prf" {"alg", "credWithUv"}, or removed.
void save_passkey_prf(Json& passkey, const std::optional<PasskeyPrf>& prf, KeepUnread keep = KeepUnread::off());

// "documentAttributes" by the child-object rule, or removed.
void save_document_attributes(Json& details, const std::optional<DocumentAttributes>& attributes,
                              KeepUnread keep = KeepUnread::off());
// "htmlForm" by the child-object rule: each member the form holds is set,
// each it lacks removed (with the keep-unread rule, a stored member that is
// not a string stays); members the form does not know stay. No form:
// "htmlForm" is removed.
void save_html_form(Json& details, const std::optional<HtmlForm>& form, KeepUnread keep = KeepUnread::off());

// A signed 64-bit integer ("createdAt", "time"): an unsigned number up to
// 2^63 - 1 or a negative one; none for floats, larger numbers and other types.
std::optional<std::int64_t> read_i64(const Json& value);

}  // namespace tev_model_item::json

#endif  // TEV_MODEL_TEV_MODEL_ITEM_JSON_DETAILS_KEYS_H_

// Picking the one field of a decrypted item that a reference's section and
// field parts name, and turning it into the secret value.
//
// Texts are compared after the full Unicode lower-case mapping of both sides
// (root locale), for exact equality, untrimmed. Without a section part the
// login fields, the SSH-key attributes, the details password and notes, the
// item's own document and the fields of untitled sections are tried first;
// the fields of titled sections only when none of those matches. With a
// section part only the fields of the sections whose id or title matches are
// tried. A candidate matches by its label, or else by its id.
#ifndef TEV_SDK_TEV_SDK_SECRET_REFERENCE_FIELD_MATCHING_H_
#define TEV_SDK_TEV_SDK_SECRET_REFERENCE_FIELD_MATCHING_H_

#include <optional>
#include <string_view>
#include <vector>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "model/tev-model-item/item.h"
#include "sdk/tev-sdk-secret-reference/error.h"
#include "sdk/tev-sdk-secret-reference/fields.h"
#include "sdk/tev-sdk-secret-reference/secret_reference.h"

namespace tev_sdk_secret_reference {

using Secret = tev::Result<tev::SecretString, Error>;

// The value of the field that `field` (and `section`, when given) names in
// `item`, found in the vault `vault_id`; a file is downloaded through `items`.
// All arguments must outlive the task.
tev_async::Task<Secret> get_matching_item_field(std::string_view field, std::optional<std::string_view> section,
                                                const tev_model_item::Item& item, const VaultId& vault_id,
                                                tev_sdk_decrypted_item_api::DecryptedItemApi& items,
                                                std::optional<SecretReferenceAttribute> attribute);

// The value of the single candidate matching `lower_field` (already
// lower-cased): FieldNotFound without one, TooManyMatchingFields at the
// second (the scan stops there). A file gives its content whatever the
// attribute; a field with an attribute its computed value; a field without
// one its stored value (Internal "unable to read value from field" when it
// has none).
tev_async::Task<Secret> get_matching_field(std::string lower_field, std::optional<SecretReferenceAttribute> attribute,
                                           std::vector<SecretReferenceType> candidates,
                                           tev_sdk_decrypted_item_api::DecryptedItemApi& items, ItemId item_id);

}  // namespace tev_sdk_secret_reference

#endif  // TEV_SDK_TEV_SDK_SECRET_REFERENCE_FIELD_MATCHING_H_

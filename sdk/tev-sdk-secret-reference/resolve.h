// Resolving secret references to their values through a client's item
// service.
//
//   resolve        one reference: the vault by id, else by title; then the
//                  item by id, else by title among the active items; then the
//                  field (field_matching.h).
//   resolve_batch  many references: the vaults listed once, the references
//                  grouped by vault, each vault's items fetched 50 ids per
//                  request, one outcome per distinct reference text.
//
// Titles are compared after full Unicode lower-casing of both sides. A vault
// or item piece is tried as an id only when it has an id's shape
// (is_valid_uuid). Every call into the item service is awaited before the
// next; all state belongs to the call. Nothing is logged.
#ifndef TEV_SDK_TEV_SDK_SECRET_REFERENCE_RESOLVE_H_
#define TEV_SDK_TEV_SDK_SECRET_REFERENCE_RESOLVE_H_

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "model/tev-model-item/item.h"
#include "sdk/tev-sdk-secret-reference/error.h"
#include "sdk/tev-sdk-secret-reference/field_matching.h"
#include "sdk/tev-sdk-secret-reference/fields.h"
#include "sdk/tev-sdk-secret-reference/secret_reference.h"

namespace tev_sdk_secret_reference {

// A located item and the vault it was found in.
struct LocatedItem {
  VaultId vault_id;
  tev_model_item::Item item;
};

// The value of one reference text. A text that does not parse is Parsing.
tev_async::Task<Secret> resolve(tev_sdk_decrypted_item_api::DecryptedItemApi& items, std::string_view reference);

// The item a parsed reference names. A vault piece with an id's shape is
// tried as the vault's id first; any failure of that attempt is dropped and
// the vaults are matched by title.
tev_async::Task<tev::Result<LocatedItem, Error>> get_item(tev_sdk_decrypted_item_api::DecryptedItemApi& items,
                                                         const SecretReference& reference);

// The item `item_piece` names in a known vault: by id when the piece has an
// id's shape (ItemNotActive ends it; other failures fall back to titles),
// else among the active items by title.
tev_async::Task<tev::Result<LocatedItem, Error>> get_item_with_vault_id(
    tev_sdk_decrypted_item_api::DecryptedItemApi& items, VaultId vault_id, std::string_view item_piece);

}  // namespace tev_sdk_secret_reference

#endif  // TEV_SDK_TEV_SDK_SECRET_REFERENCE_RESOLVE_H_

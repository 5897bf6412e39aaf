// ItemSpecifier: the identity of one stored item.
#ifndef TEV_FOUNDATION_TEV_UUID_ITEM_IDS_H_
#define TEV_FOUNDATION_TEV_UUID_ITEM_IDS_H_

#include "foundation/tev-uuid/uuid.h"

namespace tev_uuid {

struct ItemSpecifier {
  SharedText account_uuid;  // the account's id text
  Uuid<Vault> vault_uuid;
  Uuid<Item> item_uuid;

  friend bool operator==(const ItemSpecifier&, const ItemSpecifier&) = default;
};

}  // namespace tev_uuid

#endif  // TEV_FOUNDATION_TEV_UUID_ITEM_IDS_H_

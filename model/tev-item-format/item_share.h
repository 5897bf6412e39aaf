// An item shared through a link: a trimmed copy of the item whose two
// documents are encrypted with the share key of a fresh item-share secret
// instead of the vault key, so that whoever holds the link's secret reads
// that copy and nothing else.
//
//   TEV_ASSIGN_OR_RETURN(auto secret, tev_crypto_item_keys::ItemShareSecret::create());
//   TEV_ASSIGN_OR_RETURN(EncryptedItemShare share, to_item_share(item, std::move(secret), files_allowed));
//
// The copy never carries signing keys (they stay in the account), password
// history, the icon, or fields of a kind outside the shareable list; the
// keys for decrypting attached files travel inside the encrypted details.
#ifndef TEV_MODEL_TEV_ITEM_FORMAT_ITEM_SHARE_H_
#define TEV_MODEL_TEV_ITEM_FORMAT_ITEM_SHARE_H_

#include <string>

#include "crypto/tev-crypto-item-keys/item_share.h"
#include "crypto/tev-crypto-jweb/jweb.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-uuid/uuid.h"
#include "model/tev-item-format/item_format_error.h"
#include "model/tev-model-item/item.h"

namespace tev_item_format {

struct EncryptedItemShare {
  tev_crypto_jweb::JweB overview;  // the trimmed overview, sealed with the share key
  tev_crypto_jweb::JweB details;   // the trimmed details, sealed with the share key
  std::string token;               // the secret's share token
  tev_uuid::Uuid<tev_uuid::Share> uuid;  // the secret's share id (every envelope's "kid")
};

// The copy of `item` that may be shared (the item is not changed): a
// duplicate without password history and icon, without unloadable sections
// and entries, whose sections keep only fields of the kinds address,
// concealed, card number and type, date, month-year, e-mail, gender, menu,
// phone, text, formatted text, one-time password, URL and SSH key, in their
// order. With `files_allowed` the document stays and file fields whose
// attributes hold a signing key stay, each without its signing key;
// otherwise the document and every file field are removed.
tev_model_item::Item trim_item_for_sharing(const tev_model_item::Item& item, bool files_allowed);

// trim_item_for_sharing, both documents written as compact JSON and each
// sealed with the share key under a fresh IV (AES-256-GCM, "kid" the share
// id). The errors of serialize_item come back unchanged; a document that
// cannot be written or sealed gives Crypto. The secret is consumed: its bytes
// and its key are wiped before this returns, whatever the outcome.
[[nodiscard]] tev::Result<EncryptedItemShare, ItemFormatError> to_item_share(
    const tev_model_item::Item& item, tev_crypto_item_keys::ItemShareSecret secret, bool files_allowed);

}  // namespace tev_item_format

#endif  // TEV_MODEL_TEV_ITEM_FORMAT_ITEM_SHARE_H_

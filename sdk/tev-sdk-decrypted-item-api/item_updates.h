// The outcome of an item save, item by item (ItemUpdateStatus), read from the
// server's reply; and apply_item_updates, which carries a host's edits onto
// the stored item before it is saved.
#ifndef TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_ITEM_UPDATES_H_
#define TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_ITEM_UPDATES_H_

#include <cstdint>
#include <variant>
#include <vector>

#include "foundation/tev-base/result.h"
#include "foundation/tev-uuid/uuid.h"
#include "model/tev-model-item/item.h"
#include "sdk/tev-sdk-decrypted-item-api/error.h"
#include "vq/tev-vq-types/vault_item.h"

namespace tev_sdk_decrypted_item_api {

// One item of a save: Updated (the item with the version the server gave
// it) or Failed (why the server refused it). A refused item is no failure of
// the save: the others of the same request are stored.
class ItemUpdateStatus {
 public:
  static ItemUpdateStatus updated(tev_model_item::Item item) { return ItemUpdateStatus(std::move(item)); }
  static ItemUpdateStatus failed(PatchItemFailedReason reason) { return ItemUpdateStatus(reason); }

  bool is_updated() const { return std::holds_alternative<tev_model_item::Item>(value_); }
  // The saved item, or nullptr when the item failed.
  const tev_model_item::Item* item() const { return std::get_if<tev_model_item::Item>(&value_); }
  tev_model_item::Item* item() { return std::get_if<tev_model_item::Item>(&value_); }
  // The reason, or nullptr when the item was saved.
  const PatchItemFailedReason* failure() const { return std::get_if<PatchItemFailedReason>(&value_); }

  friend bool operator==(const ItemUpdateStatus&, const ItemUpdateStatus&) = default;

 private:
  explicit ItemUpdateStatus(tev_model_item::Item item) : value_(std::move(item)) {}
  explicit ItemUpdateStatus(PatchItemFailedReason reason) : value_(reason) {}
  std::variant<tev_model_item::Item, PatchItemFailedReason> value_;
};

// The outcome of every requested item, in request order, and the vault's
// content version after the save.
struct VaultItemUpdates {
  std::vector<ItemUpdateStatus> statuses;
  std::int64_t content_version = 0;
};

// The SDK form of the server's reason (the same reasons in the same order).
PatchItemFailedReason sdk_reason(const tev_vq_patch_item_failure_reason::PatchItemFailedReason& reason);

// The item's new version. A refused item (also when the reply names it as
// updated too) fails with the error its reason converts to; a reply without
// "updatedItems" fails with Internal "updated items were not found in the
// server response"; an item in neither map with Internal "item was not found
// in the server response".
tev::Result<std::int64_t, Error> find_item_in_update_response(
    const tev_uuid::Uuid<tev_uuid::Item>& item_id, const tev_vq_types::vault::item::PatchVaultItemsResponse& reply);

// One status per requested item, in request order: Failed with the SDK
// reason for a refused item (also in a reply without "updatedItems"), else
// Updated with the item carrying its new version. Any other failure of
// find_item_in_update_response fails the whole call with its error. Ids the
// reply names but the request did not are ignored.
tev::Result<VaultItemUpdates, Error> vault_item_updates_from_response(
    std::vector<tev_model_item::Item> items, const tev_vq_types::vault::item::PatchVaultItemsResponse& reply);

// Carries the edits of `edited` (an item made from a host record) onto
// `stored` (the item as loaded), at the time `now` (Unix seconds):
// - the title, "tags" and the document come from the edit, and so do
//   "notesPlain" unless the edit sends back the empty text the record showed
//   for a stored empty or missing one; the updated time becomes `now`;
// - what the host record of the item's category shows comes from the edit,
//   what it leaves out stays as stored: websites ("URLs") only for Login and
//   Password items, login fields only for Login items, the details'
//   "password" only for Password items (the empty text the record showed for
//   none changes nothing);
// - sections are matched by id, their fields by id and the field type the
//   host record shows (a gender field shows as text), login fields by id and
//   designation, then by designation: a match keeps its stored JSON, kind and
//   position (its attributes, input hints, expiry alert and, for sections,
//   the entries that did not load), taking the title (not for files, whose
//   record has none) and value from the edit; new entries start bare and
//   entries the edit dropped go; entries of the stored item that never
//   loaded stay;
// - a field value the host sent back as it was shown (the same text, the
//   day a date showed, the same month-year, address parts or private key)
//   stays exactly as stored; a changed one is taken in the stored kind, a
//   date or month-year keeping its stored expiry alert;
// - websites are matched to the stored entries by address, label and mode,
//   then by address alone, then by their place in the list: a match keeps its
//   stored JSON (members this library does not read), taking the three values
//   from the edit; the others start bare, stored entries no edited one
//   matches go, and entries that did not load stay. An item whose record
//   showed its legacy "url" as the one website, sent back as shown, keeps
//   its stored entries as they are; websites that no longer hold that
//   address remove the legacy "url";
// - the designated password, as the merge leaves it, that changed or went
//   away enters the password history at `now`; with a new or changed one the
//   strength keys ("ps", "pbe", "pgrng") come from the edit, else they stay;
// - everything else stays as stored: id, version, category, favourite and its
//   index, state, created time, the legacy "url" (but as above), icon, apps,
//   locations, passkey, form.
void apply_item_updates(tev_model_item::Item edited, tev_model_item::Item& stored, std::int64_t now);

}  // namespace tev_sdk_decrypted_item_api

#endif  // TEV_SDK_TEV_SDK_DECRYPTED_ITEM_API_ITEM_UPDATES_H_

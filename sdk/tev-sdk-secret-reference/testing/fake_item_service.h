// A recording fake of the item service for tests of secret resolution and of
// the secret operations: vaults and decrypted items held in memory, every
// read recorded, faults by method, and switches that change the shape of
// batch replies. The operations it does not serve fail with Internal.
//
//   FakeItemService items;
//   const auto vault = items.add_vault("Private");
//   items.add_item(vault, login_item("Login", {{"password", "s3cret"}}));
//   auto value = tev_async::block_on(tev_sdk_secret_reference::resolve(items, "tev://Private/Login/password"));
#ifndef TEV_SDK_TEV_SDK_SECRET_REFERENCE_TESTING_FAKE_ITEM_SERVICE_H_
#define TEV_SDK_TEV_SDK_SECRET_REFERENCE_TESTING_FAKE_ITEM_SERVICE_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/tev-async/oneshot.h"
#include "foundation/tev-async/task.h"
#include "model/tev-model-item/item.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypted_item_api.h"
#include "sdk/tev-sdk-decrypted-item-api/item_updates.h"

namespace tev_sdk_secret_reference::testing {

namespace api = tev_sdk_decrypted_item_api;

// How the fake answers a batch fetch.
enum class BatchReplyShape {
  // Asked for a, a and x, where x has no item, the shapes give: OnePerId a, a, null; Deduplicated
  // a, null; NullsDropped a, a; Reversed null, a, a.
  OnePerId,        // one entry or null per requested id, in request order
  Deduplicated,    // an id asked twice is answered once
  NullsDropped,    // ids without an item are left out
  Reversed,        // the entries of OnePerId in reverse order
};

// The operations it serves share one pattern: take the lock, record the call, return a planned
// fault if there is one, and only then look at the stored data. A call that fails is therefore
// recorded too. Results are copies, so what a caller does to them leaves the stored data alone.
// Saves and uploads write to the same containers that the reads use, so a later read sees them.
class FakeItemService final : public api::DecryptedItemApi {
 public:
  struct StoredItem {
    tev_model_item::Item item;
    std::optional<std::string> file_content;  // the item's document, or any file
  };

  // A vault titled `title` (none: without a name; `with_attributes` false:
  // without attributes). Ids are made from the count: "vault0000...".
  VaultId add_vault(std::optional<std::string> title, bool with_attributes = true) {
    std::lock_guard lock(mu_);
    api::DecryptedVault vault;
    // Uses the count before the push, so the first vault gets number 0. Vaults are not removed, so
    // a number does not come back.
    vault.metadata.id = VaultId(padded_id("vault", vaults_.size()));
    if (with_attributes) {
      // An emplaced `attributes` without a name and no `attributes` at all are different cases for
      // the caller: the first is a vault with no title, the second one whose details are absent.
      vault.attributes.emplace();
      vault.attributes->name = std::move(title);
    }
    vaults_.push_back(vault);
    return vault.metadata.id;
  }
  // Keeps `item` (its id set when empty) in the vault; returns the id.
  ItemId add_item(const VaultId& vault, tev_model_item::Item item) {
    std::lock_guard lock(mu_);
    // The counter moves only when an id is made; an item that brings its own id does not use up a
    // number. Ids are not checked for duplicates, and a lookup returns the first match in the
    // vault.
    if (item.metadata.id.as_str().empty()) item.metadata.id = ItemId(padded_id("item", item_count_++));
    ItemId id = item.metadata.id;
    // The vault id need not come from `add_vault`: an unknown one gets its own list here, but
    // `list_vaults` won't show it.
    items_[vault].push_back(std::move(item));
    return id;
  }
  // Content is kept by file name alone, across all vaults and items; adding the same name again
  // replaces it.
  void add_file(const std::string& file_name, std::string content) {
    std::lock_guard lock(mu_);
    files_[file_name] = std::move(content);
  }

  // The next call of the method fails with `error` (once).
  void fail_next_list_vaults(api::Error error) { list_vaults_fault_ = std::move(error); }
  void fail_next_overviews(api::Error error) { overviews_fault_ = std::move(error); }
  void fail_next_batch(api::Error error) { batch_fault_ = std::move(error); }
  void fail_next_get(api::Error error) { get_fault_ = std::move(error); }
  void fail_next_file(api::Error error) { file_fault_ = std::move(error); }
  void set_batch_reply_shape(BatchReplyShape shape) { shape_ = shape; }
  // The next vault listing waits until the returned sender sends (or is dropped).
  tev_async::OneshotSender<bool> hold_next_list_vaults() {
    // A second hold before the listing replaces the first gate, so only the newest sender can
    // release the call.
    auto [sender, receiver] = tev_async::oneshot<bool>();
    std::lock_guard lock(mu_);
    list_vaults_gate_.emplace(std::move(receiver));
    // A structured binding is not moved implicitly on return, so the move is spelled out.
    return std::move(sender);
  }

  // What was asked.
  std::size_t list_vaults_calls() const {
    std::lock_guard lock(mu_);
    return list_vaults_calls_;
  }
  std::vector<VaultId> overview_calls() const {
    std::lock_guard lock(mu_);
    return overview_calls_;
  }
  std::vector<std::vector<ItemId>> batch_calls() const {
    std::lock_guard lock(mu_);
    return batch_calls_;
  }
  std::vector<ItemId> get_calls() const {
    std::lock_guard lock(mu_);
    return get_calls_;
  }
  std::size_t file_calls() const {
    std::lock_guard lock(mu_);
    return file_calls_;
  }

  // The reads.
  tev_async::Task<tev::Result<tev_model_item::Item, api::Error>> get_by_uuid(VaultId vault_id, ItemId item_id,
                                                                            bool include_archived) override {
    std::unique_lock lock(mu_);
    get_calls_.push_back(item_id);
    // The exchange empties the slot as it reads it, which makes the fault fire once; the next call
    // goes on to the stored items.
    if (auto fault = std::exchange(get_fault_, std::nullopt)) co_return tev::Err(std::move(*fault));
    const tev_model_item::Item* item = find(vault_id, item_id);
    // Absence is judged before state, so an archived item that was not asked for gives a different
    // error from an id the vault does not hold.
    if (item == nullptr) co_return tev::Err(api::Error::item_not_found());
    if (!allowed(*item, include_archived)) co_return tev::Err(api::Error::item_not_in_allowed_state());
    co_return *item;
  }
  tev_async::Task<tev::Result<std::vector<std::optional<tev_model_item::Item>>, api::Error>> get_batch_by_uuids(
      VaultId vault_id, std::vector<ItemId> item_ids, bool include_archived) override {
    std::unique_lock lock(mu_);
    // The ids are recorded as asked, duplicates and unknown ones included, whatever the reply
    // shape does with them.
    batch_calls_.push_back(item_ids);
    if (auto fault = std::exchange(batch_fault_, std::nullopt)) co_return tev::Err(std::move(*fault));
    std::vector<std::optional<tev_model_item::Item>> out;
    // Holds the ids seen so far, found or not, so under Deduplicated a missing id asked twice
    // gives one null.
    std::vector<ItemId> answered;
    for (const auto& id : item_ids) {
      if (shape_ == BatchReplyShape::Deduplicated &&
          std::find(answered.begin(), answered.end(), id) != answered.end()) {
        continue;
      }
      answered.push_back(id);
      const tev_model_item::Item* item = find(vault_id, id);
      if (item == nullptr) {
        if (shape_ != BatchReplyShape::NullsDropped) out.emplace_back();
        continue;
      }
      // One item in a state that is not allowed fails the whole batch, and the entries gathered
      // before it are dropped.
      if (!allowed(*item, include_archived)) co_return tev::Err(api::Error::item_not_in_allowed_state());
      out.emplace_back(*item);
    }
    // Reversal comes last, over the finished reply, nulls included.
    if (shape_ == BatchReplyShape::Reversed) std::reverse(out.begin(), out.end());
    co_return out;
  }
  tev_async::Task<tev::Result<std::vector<api::ItemOverviewResponse>, api::Error>> list_items_overviews(
      VaultId vault_id) override {
    std::unique_lock lock(mu_);
    overview_calls_.push_back(vault_id);
    if (auto fault = std::exchange(overviews_fault_, std::nullopt)) co_return tev::Err(std::move(*fault));
    std::vector<api::ItemOverviewResponse> out;
    // No filter on state: archived items are listed as well, with their state in the entry. A
    // vault without items gives an empty list, not an error.
    for (const auto& item : items_[vault_id]) {
      api::ItemOverviewResponse entry;
      entry.overview = item.overview;
      entry.item_id = item.metadata.id;
      entry.vault_id = vault_id;
      entry.state = item.metadata.state;
      out.push_back(std::move(entry));
    }
    co_return out;
  }
  tev_async::Task<tev::Result<std::vector<api::DecryptedVault>, api::Error>> list_vaults(
      bool decrypt_details) override {
    // The gate is taken out under the lock but awaited after the lock is released. Waiting with
    // `mu_` held would block every other call that needs it, including those a test makes before
    // it sends.
    std::optional<tev_async::OneshotReceiver<bool>> gate;
    {
      std::lock_guard lock(mu_);
      gate = std::exchange(list_vaults_gate_, std::nullopt);
    }
    // The result is ignored because a sent value and a dropped sender both mean that the listing
    // may go on.
    if (gate.has_value()) (void)co_await std::move(*gate);
    std::unique_lock lock(mu_);
    ++list_vaults_calls_;
    if (auto fault = std::exchange(list_vaults_fault_, std::nullopt)) co_return tev::Err(std::move(*fault));
    // Copied first, so that clearing the attributes below touches the reply and not the stored
    // vaults.
    std::vector<api::DecryptedVault> out = vaults_;
    if (!decrypt_details) {
      for (auto& v : out) v.attributes.reset();
    }
    co_return out;
  }
  tev_async::Task<tev::Result<tev::SecretBytes, api::Error>> get_file_content(
      const tev_model_item::DocumentAttributes& attributes, VaultId, ItemId) override {
    std::unique_lock lock(mu_);
    ++file_calls_;
    if (auto fault = std::exchange(file_fault_, std::nullopt)) co_return tev::Err(std::move(*fault));
    // Only the file name of the attributes is used; the vault and item ids have no names here and
    // are not checked.
    auto found = files_.find(attributes.file_name);
    if (found == files_.end()) co_return tev::Err(api::Error::file_not_found());
    const std::string& text = found->second;
    co_return tev::SecretBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }

  // Vault checks: every id passes unless refuse_vault named it, which gives
  // that error; each check is recorded.
  void refuse_vault(const VaultId& id, api::Error error) {
    std::lock_guard lock(mu_);
    refused_vaults_.insert_or_assign(id, std::move(error));
  }
  std::vector<VaultId> vault_checks() const {
    std::lock_guard lock(mu_);
    return vault_checks_;
  }
  tev_async::Task<tev::Result<void, api::Error>> check_vault(VaultId vault_id) override {
    std::unique_lock lock(mu_);
    vault_checks_.push_back(vault_id);
    // Unlike the planned faults, a refusal stays: each later check of the same vault gives the
    // error again. An id that was never added as a vault passes.
    if (auto refused = refused_vaults_.find(vault_id); refused != refused_vaults_.end()) {
      co_return tev::Err(refused->second);
    }
    co_return tev::Result<void, api::Error>();
  }

  // Saves of new items: each is stored with version 1 unless its title was
  // refused, which gives its reason (refuse_saves_of).
  void refuse_saves_of(std::string title, api::PatchItemFailedReason reason) {
    std::lock_guard lock(mu_);
    refused_titles_[std::move(title)] = reason;
  }
  std::vector<std::size_t> create_all_calls() const {
    std::lock_guard lock(mu_);
    return create_all_calls_;
  }
  tev_async::Task<tev::Result<std::vector<api::ItemUpdateStatus>, api::Error>> create_all(
      VaultId vault_id, std::vector<tev_model_item::Item> items) override {
    std::unique_lock lock(mu_);
    // Counts the items handed in, with those about to be refused.
    create_all_calls_.push_back(items.size());
    std::vector<api::ItemUpdateStatus> out;
    for (auto& item : items) {
      // A refused title yields a failed status in its place and the loop goes on. For titles A and
      // B with B refused, the reply is updated, failed, and only A is stored. The reply has one
      // status per item, in request order.
      const auto refused = refused_titles_.find(item.overview.title);
      if (refused != refused_titles_.end()) {
        out.push_back(api::ItemUpdateStatus::failed(refused->second));
        continue;
      }
      item.metadata.version = 1;
      // Stored as a copy, since the next line moves the item into its status. Its id is kept as it
      // came; none is made here.
      items_[vault_id].push_back(item);
      out.push_back(api::ItemUpdateStatus::updated(std::move(item)));
    }
    co_return out;
  }

  // Not served.
  // One vault by id, with its access records only when accessors are asked
  // for; VaultNotFound for an id it does not hold.
  tev_async::Task<tev::Result<api::DecryptedVault, api::Error>> get_vault_by_uuid(
      VaultId vault_id, std::vector<VaultMetadataAttribute> attributes) override {
    std::unique_lock lock(mu_);
    // The requested attributes are recorded with the id, so a test can see whether accessors were
    // asked for.
    vault_reads_.emplace_back(vault_id, attributes);
    if (auto fault = std::exchange(get_vault_fault_, std::nullopt)) co_return tev::Err(std::move(*fault));
    for (const auto& vault : vaults_) {
      if (vault.metadata.id != vault_id) continue;
      // A copy, so that leaving out the access records does not remove them from the stored vault.
      api::DecryptedVault out = vault;
      if (std::find(attributes.begin(), attributes.end(), VaultMetadataAttribute::Accessors) == attributes.end()) {
        out.access.reset();
      }
      co_return out;
    }
    co_return tev::Err(api::Error::vault_not_found());
  }
  // The Environment's item as set_environment left it; EnvironmentNotFound
  // for any other id.
  tev_async::Task<tev::Result<std::optional<tev_model_item::Item>, api::Error>> get_environment_item(
      VaultId environment_id) override {
    std::unique_lock lock(mu_);
    environment_reads_.push_back(environment_id);
    if (auto fault = std::exchange(environment_fault_, std::nullopt)) co_return tev::Err(std::move(*fault));
    auto found = environments_.find(environment_id);
    // Three outcomes are possible: an error for an id never set, an empty optional for one set
    // without an item, and the item itself.
    if (found == environments_.end()) co_return tev::Err(api::Error::environment_not_found());
    co_return found->second;
  }
  tev_async::Task<tev::Result<api::VaultItemUpdates, api::Error>> update_items_state(
      std::vector<tev_model_item::Item>, VaultId, tev_model_item::ItemState) override {
    co_return tev::Err(unused());
  }
  tev_async::Task<tev::Result<tev_model_item::Item, api::Error>> create(VaultId, tev_model_item::Item) override {
    co_return tev::Err(unused());
  }
  tev_async::Task<tev::Result<tev_vq_types::item_share::ShareItemPreflight, api::Error>> get_item_share_preflight(
      VaultId, ItemId) override {
    co_return tev::Err(unused());
  }
  tev_async::Task<tev::Result<std::vector<tev_vq_types::item_share::Recipient>, api::Error>>
  validate_item_share_recipients(const tev_vq_types::item_share::ShareItemPreflight&,
                                 const std::vector<std::string>&) override {
    co_return tev::Err(unused());
  }
  tev_async::Task<tev::Result<tev::SecretString, api::Error>> create_item_share(
      const tev_model_item::Item&, tev_vq_types::item_share::ShareItemPreflight,
      std::optional<std::vector<tev_vq_types::item_share::Recipient>>, VaultId, std::uint32_t, bool) override {
    co_return tev::Err(unused());
  }
  tev_async::Task<tev::Result<api::ExportedVaultKey, api::Error>> get_sym_key_and_sn(VaultId) override {
    co_return tev::Err(unused());
  }
  tev_async::Task<tev::Result<tev_vq_types::vault::VaultCreationRequest, api::Error>> create_vault(
      std::string, std::optional<std::string>, std::optional<bool>) override {
    co_return tev::Err(unused());
  }
  tev_async::Task<tev::Result<api::DecryptedVault, api::Error>> update_vault(VaultId, std::optional<std::string>,
                                                                            std::optional<std::string>) override {
    co_return tev::Err(unused());
  }
  tev_async::Task<tev::Result<void, api::Error>> delete_vault(VaultId) override { co_return tev::Err(unused()); }

  // Vault and Environment reads (get_vault_by_uuid, get_environment_item).
  // The stored vault, to change its metadata, attributes or access records.
  api::DecryptedVault& stored_vault(const VaultId& id) {
    std::lock_guard lock(mu_);
    for (auto& vault : vaults_)
      if (vault.metadata.id == id) return vault;
    std::abort();
  }
  // The id answers get_environment_item with `item` (none: an empty one).
  void set_environment(const VaultId& id, std::optional<tev_model_item::Item> item) {
    // Setting an id again replaces its item.
    std::lock_guard lock(mu_);
    environments_.insert_or_assign(id, std::move(item));
  }
  void fail_next_get_vault(api::Error error) { get_vault_fault_ = std::move(error); }
  void fail_next_environment(api::Error error) { environment_fault_ = std::move(error); }
  std::vector<std::pair<VaultId, std::vector<VaultMetadataAttribute>>> vault_reads() const {
    std::lock_guard lock(mu_);
    return vault_reads_;
  }
  std::vector<VaultId> environment_reads() const {
    std::lock_guard lock(mu_);
    return environment_reads_;
  }

  // Saves and uploads. A save carries the edit onto the item it holds (as
  // the item service does, at kSaveTime) and raises its version by one; an
  // upload keeps the content under its file name (for get_file_content) and
  // gives attributes with the document id "upload<n>" and the content's size.
  static constexpr std::int64_t kSaveTime = 1800000000;
  void fail_next_update(api::Error error) { update_fault_ = std::move(error); }
  void fail_next_upload(api::Error error) { upload_fault_ = std::move(error); }
  std::size_t update_calls() const {
    std::lock_guard lock(mu_);
    return update_calls_;
  }
  // The name and size of every upload, in order.
  std::vector<std::pair<std::string, std::size_t>> upload_calls() const {
    std::lock_guard lock(mu_);
    return upload_calls_;
  }
  tev_async::Task<tev::Result<tev_model_item::Item, api::Error>> update(VaultId vault_id, tev_model_item::Item updated,
                                                                       tev_model_item::Item stored) override {
    std::unique_lock lock(mu_);
    ++update_calls_;
    if (auto fault = std::exchange(update_fault_, std::nullopt)) co_return tev::Err(std::move(*fault));
    for (auto& held : items_[vault_id]) {
      // The item to replace is found by the id of `stored`; the id in `updated` is not looked at.
      if (held.metadata.id != stored.metadata.id) continue;
      // The edit is laid over the `stored` that the caller passed, and the result then takes the
      // place of the held item. Moving `updated` inside the loop is fine because this branch
      // returns.
      api::apply_item_updates(std::move(updated), stored, kSaveTime);
      // Raised after the edit is applied and before the result is kept, so the held item and the
      // returned one carry the same version.
      stored.metadata.version += 1;
      held = stored;
      co_return stored;
    }
    co_return tev::Err(api::Error::item_not_found());
  }
  tev_async::Task<tev::Result<tev_model_item::DocumentAttributes, api::Error>> upload_file(
      std::string file_name, tev::SecretBytes content) override {
    std::unique_lock lock(mu_);
    // Recorded before the fault is looked at, and the document id is made from the number of
    // records. If the first upload fails, the next one is therefore "upload2".
    upload_calls_.emplace_back(file_name, content.size());
    if (auto fault = std::exchange(upload_fault_, std::nullopt)) co_return tev::Err(std::move(*fault));
    tev_model_item::DocumentAttributes attributes{
        .nonce = tev_crypto_nonce::DecryptionNonce::try_from(std::array<std::uint8_t, 12>{}).value()};
    attributes.document_id = tev_uuid::Uuid<tev_uuid::File>("upload" + std::to_string(upload_calls_.size()));
    attributes.unencrypted_size = content.size();
    attributes.file_name = file_name;
    // Goes into the same map as `add_file`, so an upload under a known name replaces that content.
    // A failed upload does not get this far.
    files_[file_name] = std::string(reinterpret_cast<const char*>(content.data()), content.size());
    co_return attributes;
  }

 private:
  std::optional<api::Error> update_fault_, upload_fault_;
  std::size_t update_calls_ = 0;
  std::vector<std::pair<std::string, std::size_t>> upload_calls_;
  static api::Error unused() { return api::Error::internal("not served by the fake item service"); }
  // Fills the gap between prefix and number with zeros to 26 characters, the length
  // `is_valid_uuid` asks for: "vault" and 0 give 5 letters, 20 zeros and the digit. Prefix and
  // digits together must not exceed 26, as the subtraction is unsigned.
  static std::string padded_id(std::string_view prefix, std::size_t n) {
    std::string digits = std::to_string(n);
    std::string id(prefix);
    id.append(26 - id.size() - digits.size(), '0');
    return id + digits;
  }
  // Active items pass with or without the flag and archived ones only with it; an item in another
  // state is refused either way.
  static bool allowed(const tev_model_item::Item& item, bool include_archived) {
    using S = tev_model_item::ItemState;
    return item.metadata.state == S::Active || (include_archived && item.metadata.state == S::Archived);
  }
  // Call it with `mu_` held. It does not lock by itself, as the mutex is not recursive, and the
  // pointer it returns leads into a vector that a later save may move.
  const tev_model_item::Item* find(const VaultId& vault, const ItemId& id) const {
    const auto in_vault = items_.find(vault);
    if (in_vault == items_.end()) return nullptr;
    for (const auto& item : in_vault->second)
      if (item.metadata.id == id) return &item;
    return nullptr;
  }
  // Mutable so that the const readers of the records can lock it.
  mutable std::mutex mu_;
  std::vector<api::DecryptedVault> vaults_;
  // Items stand in the order they were added or saved, which is also the order of the overviews.
  std::map<VaultId, std::vector<tev_model_item::Item>> items_;
  std::map<std::string, std::string> files_;
  std::size_t item_count_ = 0;
  BatchReplyShape shape_ = BatchReplyShape::OnePerId;
  // One slot per method, so a fault planned for one does not touch another. Planning a second
  // before the call overwrites the first.
  std::optional<api::Error> list_vaults_fault_, overviews_fault_, batch_fault_, get_fault_, file_fault_;
  std::size_t list_vaults_calls_ = 0, file_calls_ = 0;
  std::vector<VaultId> overview_calls_;
  std::vector<std::vector<ItemId>> batch_calls_;
  std::vector<ItemId> get_calls_;
  std::optional<tev_async::OneshotReceiver<bool>> list_vaults_gate_;
  std::map<std::string, api::PatchItemFailedReason> refused_titles_;
  std::vector<std::size_t> create_all_calls_;
  std::map<VaultId, std::optional<tev_model_item::Item>> environments_;
  std::optional<api::Error> get_vault_fault_, environment_fault_;
  std::vector<std::pair<VaultId, std::vector<VaultMetadataAttribute>>> vault_reads_;
  std::vector<VaultId> environment_reads_;
  std::map<VaultId, api::Error> refused_vaults_;
  std::vector<VaultId> vault_checks_;
};

}  // namespace tev_sdk_secret_reference::testing

#endif  // TEV_SDK_TEV_SDK_SECRET_REFERENCE_TESTING_FAKE_ITEM_SERVICE_H_

// AccountStore: an account held in memory that answers the signed-in routes
// of vaults, items, files, keysets, groups, the account and item shares over
// a ProtocolServer's sessions (MAC checked, bodies opened, replies sealed;
// the success routes answer a plain {"success":1}, the downloads raw bytes).
// Vault creation, attribute updates and access grants are refused (400)
// unless every wrapped key and sealed attribute set opens (store_vaults.h).
//
//   AccountStore store(server);
//   store.add_vault({.uuid = "v1", .enc_attrs = envelope_json});
//   store.add_item("v1", item_record_json);
//   store.set_fault(StoreRoute::ListVaults, 1, StoreFault::status(503));
//
// The records are kept as JSON texts the test gives (item records, envelopes,
// keysets), so that later fixtures add what they need without a second
// store. Each route counts its calls; a fault scripted for call n of a route
// answers that call in its place. Every call is logged with its opened body.
//
// Item records come from raw JSON (add_item, add_item_entry) or are sealed
// under a vault's key from plaintexts (add_sealed_item, store_items.h).
// Faults also delay a reply or hold it until the test releases it:
//
//   store.set_fault(StoreRoute::GetKeysets, 1, StoreFault::latched());
//   ... start operations ...
//   ASSERT_TRUE(store.wait_for_latched(StoreRoute::GetKeysets, 1, 5s));
//   store.release_latched(StoreRoute::GetKeysets);
#ifndef TEV_TESTING_TEST_SERVER_ACCOUNT_STORE_H_
#define TEV_TESTING_TEST_SERVER_ACCOUNT_STORE_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "testing/test-server/keyset_fixture.h"
#include "testing/test-server/protocol_server.h"
#include "testing/test-server/store_files.h"
#include "testing/test-server/store_items.h"
#include "testing/test-server/store_shares.h"

namespace tev_test_server {

// The routes the store answers, in the order of the route table (1 to 23).
enum class StoreRoute {
  ListVaults = 1,
  GetVault,
  GetItem,
  GetItemOverviews,
  GetItemsBatch,
  PatchItems,
  UploadFile,
  GetFile,
  GetItemFile,
  GetKeysets,
  GetGroup,
  GetGroupPubKeys,
  GetAccount,
  CreationPreflight,
  CreateVault,
  UpdateVaultAttrs,
  DeleteVault,
  GrantVaultAccess,
  UpdateGroupPermissions,
  RevokeGroupAccess,
  SharePreflight,
  ValidateRecipients,
  CreateShare,
};
inline constexpr int kStoreRouteCount = 23;

struct StoreFault {
  enum class Kind {
    Status, Malformed, Truncated, Unauthorized, Delayed, Latched,
    HangupAfter, HangupBefore, HangupWhenIdle, Sealed, Tampered,
  };
  Kind kind = Kind::Status;
  int status = 0;
  std::chrono::milliseconds delay{0};  // Delayed, and HangupWhenIdle's idle time
  Hangup hangup = Hangup::None;        // the Hangup kinds only
  static StoreFault status_code(int code) { return {Kind::Status, code}; }
  // Valid JSON that no route's record reads: {"malformed":[1]}, sealed
  // unless the route answers {"success":1} in plain.
  static StoreFault malformed() { return {Kind::Malformed, 200}; }
  // The reply's length is announced but only half of it is sent.
  static StoreFault truncated() { return {Kind::Truncated, 200}; }
  // 401, and the request's session ends on the server as an expired one
  // does: the client has to sign in again.
  static StoreFault unauthorized() { return {Kind::Unauthorized, 401}; }
  // The route's own reply, sent after the delay.
  static StoreFault delayed(std::chrono::milliseconds delay) { return {Kind::Delayed, 200, delay}; }
  // The route's own reply, held in the server until release_latched (or the
  // store's end).
  static StoreFault latched() { return {Kind::Latched, 200}; }
  // The route acts (stores what it was sent), then the connection ends as
  // `how` says before any reply byte: the change is made, the reply lost.
  static StoreFault hangup_after(Hangup how) { return {Kind::HangupAfter, 0, {}, how}; }
  // The connection ends as `how` says before the route acts: nothing is stored.
  static StoreFault hangup_before(Hangup how) { return {Kind::HangupBefore, 0, {}, how}; }
  // The route's own reply; then, with no request read on the connection for
  // `idle_for`, the connection ends as `how` says while the client holds it
  // as a kept one.
  static StoreFault hangup_when_idle(Hangup how, std::chrono::milliseconds idle_for) {
    return {Kind::HangupWhenIdle, 200, idle_for, how};
  }
  // The same with a TCP reset.
  static StoreFault reset_after() { return hangup_after(Hangup::Reset); }
  static StoreFault reset_before() { return hangup_before(Hangup::Reset); }
  // The route's own reply, sealed under the session key even where it is
  // plain ({"success":1} of the success routes).
  static StoreFault sealed() { return {Kind::Sealed, 200}; }
  // The route's own reply sealed under the session key, one character of its
  // "data" changed so that it no longer opens.
  static StoreFault tampered() { return {Kind::Tampered, 200}; }
};

struct StoredGroup {
  std::string uuid;
  std::string type = "U";  // "O", "A", "R", "M", "S" (team members) or "U"
  std::string name;
  std::optional<std::string> pub_key_json;       // a JWK; none: the group has no key
  std::optional<std::string> vault_access_json;  // an array of vault access records
  bool acl_above_32_bits = false;                // permissions 2^32 + 7
};

struct StoredVault {
  std::string uuid;
  std::string type = "U";
  // Times are now plus these offsets, in seconds.
  std::int64_t created_offset = -86400;
  std::int64_t updated_offset = -3600;
  std::int64_t attr_version = 1;
  std::uint32_t content_version = 1;
  std::string enc_attrs_json;                         // a JWE-B envelope
  std::optional<std::string> combined_access_json;    // the account's combined access
  std::string access_json = "[]";                     // the accessors
  std::vector<std::pair<std::string, std::string>> items;  // item id, item record (JSON with "encDetails")
  // The "createdAt" and "updatedAt" texts as given (any offset); none: now
  // plus the offsets above, in UTC.
  std::optional<std::string> created_at;
  std::optional<std::string> updated_at;
  // The "activeItemCount" sent; none: the items not trashed ("Y") or deleted ("D").
  std::optional<std::int64_t> active_item_count;
  bool listed_without_combined_access = false;  // the vault listing leaves out its "combinedAccess"
  bool read_without_combined_access = false;    // the vault read leaves it out (the listing keeps it)
};

// Switches of add_sealed_vault.
struct SealedVaultOptions {
  bool combined_access = true;   // false: the record never has "combinedAccess"
  bool unwrappable_key = false;  // the key is sent as data no keyset's RSA key opens
};

// The HMAC-SHA-256 key that signs references to a file, and its key id.
struct FileSigningKey {
  std::string kid;
  Bytes key;
};

struct StoredFile {
  std::string bytes;
  // Set for files of documents that have a signing key: they are served only
  // under this vault and item.
  std::optional<std::pair<std::string, std::string>> item;
  // The key that signs references to the file (uploads get one).
  std::optional<FileSigningKey> signing_key;
};

// Scripted answers of the item save, by item id; they hold until replaced.
struct PatchScript {
  // Refused with a reason in the client's order (0 session expired, 1 bad
  // body, 2 permissions, 3 server error, 4 race, 5 file not found, 6 too
  // big, 7 unknown), sent as the server's code; the item is not stored.
  std::map<std::string, int> refusals;
  bool refusals_also_updated = false;  // refused ids are listed in "updatedItems" too
  std::set<std::string> omitted;       // stored, but named in neither map
  bool without_updated_items = false;  // the reply has no "updatedItems"
};

struct StoreCall {
  StoreRoute route;
  std::string method;
  std::string target;
  std::string plaintext;  // the opened body (a file upload: its raw bytes)
  std::size_t call = 0;   // 1 for the route's first call
};

class AccountStore {
 public:
  explicit AccountStore(ProtocolServer& server);
  ~AccountStore();
  AccountStore(const AccountStore&) = delete;
  AccountStore& operator=(const AccountStore&) = delete;

  const std::string& account_uuid() const;
  const std::string& user_uuid() const;
  void add_group(StoredGroup group);
  void add_vault(StoredVault vault);
  // `record` is the item's whole record; its "uuid" is the item's id.
  void add_item(const std::string& vault_uuid, const std::string& record);
  void add_file(const std::string& file_id, StoredFile file);
  // The account's keysets, made on first use with the account's unlock key
  // ("muk", or the key given to set_unlock_key); the keyset route lists them unless set_keysets replaced them.
  const KeysetsFixture& keysets();
  // Seals the "mp" keyset with `key` (32 bytes) in place of the account's
  // muk, so a test can unlock with a key only it holds. The keysets are made
  // anew on next use: call it before keysets() and add_sealed_vault.
  void set_unlock_key(Bytes key);
  // {"version":..,"keysets":[...]} is made from these keyset records instead.
  void set_keysets(std::vector<std::string> keyset_records);
  // Adds the vault with a fresh vault key wrapped to the second keyset in its
  // combined access and `attrs` sealed under that key as its encAttrs (unless
  // the vault comes with its own encAttrs, which are kept).
  VaultKeyFixture add_sealed_vault(StoredVault vault, const std::string& attrs);
  void set_share_policy(std::string policy_json);
  void set_rejected_recipients(std::vector<std::string> recipient_records);
  void set_fault(StoreRoute route, std::size_t call, StoreFault fault);
  // The item save's scripted answers (store_patch.h); {} clears them.
  void set_patch_script(PatchScript script);

  std::optional<StoredVault> vault(const std::string& uuid) const;
  std::optional<std::string> file(const std::string& file_id) const;
  std::vector<StoreCall> calls() const;
  std::vector<StoreCall> calls(StoreRoute route) const;
  void clear_calls();

  // add_sealed_vault with switches; the store keeps the vault's key for add_sealed_item.
  VaultKeyFixture add_sealed_vault(StoredVault vault, const std::string& attrs, const SealedVaultOptions& options);
  // Seals the item's overview and details under the key of a vault made by
  // add_sealed_vault and adds the record; returns it, or nothing when the
  // store holds no key for the vault.
  std::optional<std::string> add_sealed_item(const std::string& vault_uuid, const SealedItem& item);
  // Any JSON text, kept under the id as one of the vault's entries (entries
  // no client can read: not objects, members missing or of other types).
  void add_item_entry(const std::string& vault_uuid, const std::string& item_id, std::string json_text);
  // The route's calls since the store was made (clear_calls leaves these).
  std::size_t request_count(StoreRoute route) const;
  // Waits until `count` latched calls of the route are held; false after the timeout.
  bool wait_for_latched(StoreRoute route, std::size_t count, std::chrono::milliseconds timeout) const;
  // Lets every call of the route held so far send its reply.
  void release_latched(StoreRoute route);
  // Every held call, of every route (the store's end does it too).
  void release_all_latched();

  // Files and shares (store_files.h, store_shares.h).
  // How the two download routes answer from now on.
  void set_download_mode(DownloadMode mode);
  // What the two download routes send after the file's bytes from now on.
  void set_download_padding(DownloadPadding padding);
  // The file as stored, with the signing key its upload handed out.
  std::optional<StoredFile> file_record(const std::string& file_id) const;
  // The preflight of this item answers `policy_json` as it stands (any
  // values); other items get set_share_policy's.
  void set_item_share_policy(const std::string& item_uuid, std::string policy_json);
  // The shares the store accepted, as it opened them, oldest first.
  std::vector<StoredShare> shares() const;
  // A stored item's two documents opened with its vault's key, as JSON texts
  // ({"overview", "details"}); none for an unknown item, a vault whose key
  // the store does not hold, or an envelope that does not open.
  std::optional<std::string> opened_item(const std::string& vault_uuid, const std::string& item_uuid) const;

  // Vault management. A group with a fresh RSA-2048 key pair (key id the
  // group's active keyset id, "<uuid>-ks"); the store keeps the private half
  // to open the vault keys wrapped to it. Returns the public JWK.
  std::string add_group_with_key(StoredGroup group);
  // The creation preflight lists these groups (by default: no mandatory
  // group, every administrators group).
  void set_creation_preflight(std::vector<std::string> mandatory_groups, std::vector<std::string> admin_groups);
  // The success routes answer {"success":value}.
  void set_success_value(int value);
  // Off: vault creation, attribute updates and access grants are stored
  // without opening their keys (for tests of the wire forms alone).
  void set_vault_checks(bool on);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_ACCOUNT_STORE_H_

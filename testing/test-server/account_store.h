// AccountStore: an account held in memory that answers the signed-in routes
// of vaults, items, files, keysets, groups, the account and item shares over
// a ProtocolServer's sessions (MAC checked, bodies opened, replies sealed;
// the success routes answer a plain {"success":1}, the downloads raw bytes).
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
#ifndef TEV_TESTING_TEST_SERVER_ACCOUNT_STORE_H_
#define TEV_TESTING_TEST_SERVER_ACCOUNT_STORE_H_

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
  enum class Kind { Status, Malformed, Truncated };
  Kind kind = Kind::Status;
  int status = 0;
  static StoreFault status_code(int code) { return {Kind::Status, code}; }
  // Valid JSON that no route's record reads: {"malformed":[1]}, sealed
  // unless the route answers {"success":1} in plain.
  static StoreFault malformed() { return {Kind::Malformed, 200}; }
  // The reply's length is announced but only half of it is sent.
  static StoreFault truncated() { return {Kind::Truncated, 200}; }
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
  // combined access and `attrs` sealed under that key as its encAttrs.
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

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_ACCOUNT_STORE_H_

// The item save of the account store, PATCH api/v3/vault/{vault}/{version}/items,
// checked the way a server checks it, with OpenSSL alone:
// - a path version other than the vault's content version is 409;
// - per item: an "itemVersion" other than the stored item's is refused with
//   104 (an id the vault does not hold is a new item, any version);
//   when the store knows the vault's key, both envelopes must open with it to
//   JSON objects and "encryptedBy" must name it, else 100; every file
//   reference must name a stored file (else 105) and carry the signature of
//   its signing key over key id, file id, item id and item version (else 100);
// - scripted answers by item id: a refusal, an id answered in neither map, a
//   reply without "updatedItems";
// - accepted items are stored as records (version + 1, without
//   "encryptedBy" and "fileReferences"), and the content version goes up by
//   one for a request that stored anything; each file a stored item
//   references is bound to that vault and item (its download route serves it).
#ifndef TEV_TESTING_TEST_SERVER_STORE_PATCH_H_
#define TEV_TESTING_TEST_SERVER_STORE_PATCH_H_

#include <map>
#include <set>
#include <string>

#include "testing/test-server/account_store.h"
#include "testing/test-server/protocol_server.h"

namespace tev_test_server {

// The server's refusal code of a reason given in the client's order:
// 0 session expired (1), 1 bad body (100), 2 permissions (101), 3 server
// error (103), 4 race (104), 5 file not found (105), 6 too big (106),
// 7 unknown (102).
int patch_failure_code(int reason);

struct PatchContext {
  StoredVault& vault;
  const VaultKeyFixture* key;  // none: the envelopes are not checked
  std::map<std::string, StoredFile>& files;  // referenced files are bound to the saved item
  const PatchScript& script;
  const std::string& changer_uuid;
  const std::string& path_version;
};

// Runs the save of one request; the store's lock is held by the caller.
SignedReply save_vault_items(const PatchContext& context, const std::string& body);

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_STORE_PATCH_H_

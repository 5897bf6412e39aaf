// The account store's checks of vault creation, attribute updates and access
// grants: every wrapped vault key is opened with the private half of the key
// it names (an account keyset's or a group's), and every sealed attribute set
// with the vault key it was sealed under.
#ifndef TEV_TESTING_TEST_SERVER_STORE_VAULTS_H_
#define TEV_TESTING_TEST_SERVER_STORE_VAULTS_H_

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "testing/test-server/keyset_fixture.h"

namespace tev_test_server {

// The private halves the checks open wrapped vault keys with.
struct WrappingKeys {
  std::string user_uuid;
  std::vector<const RsaKeyPairFixture*> keysets;           // the account's
  std::map<std::string, const RsaKeyPairFixture*> groups;  // by group id
};

// Why a body was refused (answered 400 with the reason).
struct VaultRefusal {
  std::string reason;
};

// A creation body {"uuid","type","encAttrs","access"}: each record's
// "encVaultKey" opens with its accessor's private key (the user's: the
// keyset "encryptedBy" names; a group's: the group's own, whose key id
// "encryptedBy" must be), all to one vault key, and "encAttrs" opens with it
// to an object of exactly "uuid" (the body's), "name", "desc", "type",
// "avatar", "color" in that order. Returns the combined access record of the
// creator (the user's record with "accessVersion" 1) to store.
std::variant<std::string, VaultRefusal> check_vault_creation(const std::string& body, const WrappingKeys& keys);

// The vault key's JWK text a stored vault's combined access opens to.
std::optional<std::string> stored_vault_key(const std::string& combined_access_json, const WrappingKeys& keys);

// An attribute update {"uuid","type","encAttrs","attrVersion"} of the vault:
// its own id, "type" "U", and "encAttrs" opening with the vault key to an
// object whose "uuid" is the vault's. The version is the caller's check.
std::optional<VaultRefusal> check_attrs_update(const std::string& body, const std::string& vault_uuid,
                                               const std::string& vault_key_jwk);

// {"vaultaccess":[...]}: every record is of this vault and a group of the
// store, and its "encVaultKey" opens with the group's private key to the
// vault key.
std::optional<VaultRefusal> check_access_update(const std::string& body, const std::string& vault_uuid,
                                                const std::string& vault_key_jwk, const WrappingKeys& keys);

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_STORE_VAULTS_H_

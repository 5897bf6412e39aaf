// The account store's share creation: the body of POST api/v4/itemshare
// opened and checked as the server would, with OpenSSL alone.
#ifndef TEV_TESTING_TEST_SERVER_STORE_SHARES_H_
#define TEV_TESTING_TEST_SERVER_STORE_SHARES_H_

#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "testing/test-server/keyset_fixture.h"

namespace tev_test_server {

// A share the store accepted, as it opened it.
struct StoredShare {
  std::string uuid;
  std::string token;
  std::string vault_uuid;
  std::string item_uuid;
  std::string secret_text;    // the item-share secret's text, from "encShareSecret"
  std::string overview_json;  // the shared copy's documents, opened with the share key
  std::string details_json;
  std::string request_json;   // the whole opened body
};

struct ShareRefusal {
  std::string reason;
};

// HKDF-SHA-256 with an empty salt, by OpenSSL (the header-only oracle the
// crypto tests use).
Bytes share_hkdf(const Bytes& secret, const std::string& info, std::size_t length);

// Opens "encShareSecret" with the key of the body's vault (none: refused),
// reads the 32-byte secret from its base64url text, derives the share id
// ("share_item_uuid", 16 bytes), token ("share_item_token", 16 bytes; both
// lower-case base32) and key ("share_item_encryption_key", 32 bytes), checks
// "uuid" and "token" against them, and opens both documents with the key
// (each envelope's "kid" the share id) as JSON objects. Checks the other
// members' types: numbers for "itemVersion" and "expiry", "fileReferences"
// null or [{"fileUuid"}], "type" "P" alone or "A" with "recipients".
std::variant<StoredShare, ShareRefusal> open_share_creation(
    const std::string& body, const std::function<std::optional<VaultKeyFixture>(const std::string&)>& vault_key);

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_STORE_SHARES_H_

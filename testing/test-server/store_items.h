// Item records of the account store made from plaintexts: the overview and
// details sealed with OpenSSL under a vault's key, the record's members as
// the test gives them, and switches for envelopes a client must refuse.
//
//   SealedItem item{.uuid = "i1", .overview = R"({"title":"Login"})"};
//   item.details_form = EnvelopeForm::OtherKey;
//   store.add_sealed_item("v1", item);
#ifndef TEV_TESTING_TEST_SERVER_STORE_ITEMS_H_
#define TEV_TESTING_TEST_SERVER_STORE_ITEMS_H_

#include <cstdint>
#include <optional>
#include <string>

#include "testing/test-server/keyset_fixture.h"

namespace tev_test_server {

// How one of an item's envelopes is made.
enum class EnvelopeForm {
  Sealed,       // under the vault's key
  OtherKey,     // under a fresh key with the vault key's id: it does not open
  NotAnObject,  // a JSON array in place of the envelope object
};

struct SealedItem {
  std::string uuid;
  std::string overview = R"({"title":"Item"})";  // plaintexts, sealed as they stand
  std::string details = "{}";
  std::optional<std::string> trashed = "N";  // none: no "trashed" member
  std::optional<std::int64_t> fave_index;    // none: no "faveIndex" member
  std::string template_uuid = "001";
  std::int64_t item_version = 1;
  std::string created_at = "2024-05-01T10:00:00Z";  // sent as given (any offset)
  std::string updated_at = "2024-05-01T10:00:00Z";
  std::string changer_uuid = "changer";
  EnvelopeForm overview_form = EnvelopeForm::Sealed;
  EnvelopeForm details_form = EnvelopeForm::Sealed;
  // A JSON object whose members are added to the record as they stand (keys
  // a client does not know, or members that replace the ones above).
  std::string extra_members = "{}";
};

// The item's record (compact JSON with "encOverview" and "encDetails").
std::string sealed_item_record(const VaultKeyFixture& key, const SealedItem& item);

}  // namespace tev_test_server

#endif  // TEV_TESTING_TEST_SERVER_STORE_ITEMS_H_

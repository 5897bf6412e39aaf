/*
 * Runs decrypt_item against records sealed in the test itself. The fixture makes a vault key,
 * unlocks a keychain that holds it, and writes records as JSON whose two envelopes are sealed with
 * that key; the tests then vary the plain fields, the sealed texts or the key and look at the
 * resulting item or error. The last test stands apart and covers the unencrypted part of a vault
 * record.
 */
#include "sdk/tev-sdk-decrypted-item-api/decrypt_item.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/tev-json/json_document.h"
#include "vq/tev-vq-types/keyset.h"
#include "foundation/tev-log/loggable.h"
#include "sdk/tev-sdk-decrypted-item-api/testing/account_fixture.h"
#include "sdk/tev-sdk-decrypted-item-api/vault_metadata.h"

namespace tev_sdk_decrypted_item_api {
namespace {

namespace fx = tev_crypto_rsa::testing;
using testing::account;
using Record = tev_vq_types::vault::item::VaultItemData<tev_vq_types::vault::item::Details>;
using tev_model_item::ItemState;

const tev_uuid::Uuid<tev_uuid::Vault> kVault("v1");

// The planted keys are unknown to the item model; they serve to show that the stored documents
// keep what the model does not read.
const std::string kOverview = R"({"title":"Bank","ainfo":"me","plantedOverviewKey":[1,2]})";
const std::string kDetails = R"({"notesPlain":"hello","sections":[],"plantedDetailsKey":{"x":true}})";

// A keychain that holds kVault's key, and envelopes sealed with that key.
class ItemDecryptionTest : public ::testing::Test {
 protected:
  // The member initializers run before this body, so vault_key already holds its random bytes when
  // it is wrapped into the account's envelope. The key is paired with kVault, the only vault this
  // keychain is given a key for.
  ItemDecryptionTest() {
    auto envelope = tev_crypto_jweb::JweB::from_text(account().vault_key_envelope(vault_key)).value();
    auto reply = tev_json::from_text<tev_vq_types::keyset::KeysetsResponse>(account().keysets_reply());
    const tev_keychain::EncryptedVaultKey pair{envelope, kVault};
    unlocked.emplace(
        tev_keychain::Keychain::unlock_with_muk(account().unlock_key(), reply.value().keysets, {&pair, 1}).value());
  }

  // Returns the envelope as JSON text, which record_json inserts without quotes and
  // JweB::from_text can also read by itself.
  std::string seal(std::string_view plain, const fx::Bytes& key) const {
    return fx::gcm_envelope("vk", key, fx::as_bytes(plain));
  }
  // `extra` adds members ("," first); "templateUuid" is "001" unless given there.
  std::string record_json(std::string_view extra, const std::string& overview, const std::string& details) const {
    // Leaves the default out when the caller brings a templateUuid, so that the object does not
    // hold the same key twice.
    const bool own_template = extra.find("templateUuid") != std::string_view::npos;
    return R"({"uuid":"item1","createdAt":"2024-05-01T12:00:00+02:00","updatedAt":"2024-05-01T10:00:00Z",)" +
           std::string(own_template ? "" : R"("templateUuid":"001",)") + R"("changerUuid":"u1","itemVersion":7)" +
           std::string(extra) + R"(,"encOverview":)" + seal(overview, vault_key) + R"(,"encDetails":)" +
           seal(details, vault_key) + "}";
  }
  // The defaults give a record that decrypts, so each test names only what it changes.
  Record record(std::string_view extra = "", const std::string& overview = kOverview,
                const std::string& details = kDetails) const {
    auto r = tev_json::from_text<Record>(record_json(extra, overview, details));
    // A failed expectation does not stop the function; the message shows why the JSON was refused.
    EXPECT_TRUE(r.has_value()) << r.error().display();
    return std::move(r).value();
  }
  tev::Result<tev_model_item::Item, Error> decrypt(const Record& r) const {
    return decrypt_item(kVault, r, unlocked->keychain);
  }

  // GoogleTest builds a new fixture for each test, so each one gets its own vault key.
  fx::Bytes vault_key = fx::random_bytes(32);
  std::optional<tev_keychain::UnlockResult> unlocked;
};

TEST_F(ItemDecryptionTest, MetadataFromTheRecord) {
  auto item = decrypt(record(R"(,"faveIndex":3)"));
  ASSERT_TRUE(item.has_value()) << tev_log::to_log_string(item.error());
  const auto& m = item->metadata;
  EXPECT_EQ(m.id.as_str(), "item1");
  // The default template "001" must come out as the Login category.
  EXPECT_EQ(m.category, tev_vq_schema::categories::Category(tev_vq_schema::categories::CategoryKind::Login));
  // 12:00 at +02:00 is 10:00 UTC.
  EXPECT_EQ(m.created_at, 1714557600);
  EXPECT_EQ(m.updated_at, 1714557600);
  EXPECT_EQ(m.version, 7);
  EXPECT_TRUE(m.favorite);
  EXPECT_EQ(m.fave_index, 3);
  EXPECT_EQ(m.state, ItemState::Active);
  EXPECT_EQ(item->overview.title, "Bank");
  EXPECT_EQ(item->overview.subtitle, "me");
  EXPECT_EQ(item->details.notes, std::optional<std::string>("hello"));

  // Two opposites in one record: index 0 is no favorite, and the unknown template "999x" becomes a
  // custom category that keeps its id.
  auto plain = decrypt(record(R"(,"faveIndex":0,"templateUuid":"999x")"));
  ASSERT_TRUE(plain.has_value());
  EXPECT_FALSE(plain->metadata.favorite);
  EXPECT_TRUE(plain->metadata.category.is_custom());
  EXPECT_EQ(plain->metadata.category.template_id(), "999x");
}

TEST_F(ItemDecryptionTest, StoredDocumentsKeepUnknownKeys) {
  auto item = decrypt(record());
  ASSERT_TRUE(item.has_value());
  ASSERT_NE(item->stored_overview, nullptr);
  ASSERT_NE(item->stored_details, nullptr);
  // Compared as parsed JSON, not as text, with the whole document that was sealed.
  EXPECT_EQ(*item->stored_overview, tev_json::Json::parse(kOverview));
  EXPECT_EQ(*item->stored_details, tev_json::Json::parse(kDetails));
  EXPECT_NE(tev_json::get_member(*item->stored_details, "plantedDetailsKey"), nullptr);
}

// Each letter is tried twice, directly and through a whole record, so a break in reading the field
// shows up as well as one in the mapping. Lower case and doubled letters must stay Active.
TEST_F(ItemDecryptionTest, StateFromTheTrashedLetter) {
  const std::pair<const char*, ItemState> cases[] = {
      {"N", ItemState::Active},      {"", ItemState::Active},         {"y", ItemState::Active},
      {"X", ItemState::Active},      {"YY", ItemState::Active},       {"DD", ItemState::Active},
      {"Y", ItemState::Archived},    {"D", ItemState::Deleted},
  };
  for (const auto& [letter, state] : cases) {
    EXPECT_EQ(item_state_from_trashed(letter), state) << letter;
    auto item = decrypt(record(std::string(R"(,"trashed":")") + letter + "\""));
    ASSERT_TRUE(item.has_value()) << letter;
    EXPECT_EQ(item->metadata.state, state) << letter;
  }
  // Absent: Active.
  EXPECT_EQ(decrypt(record())->metadata.state, ItemState::Active);
}

// Each row breaks one thing, or two where the order is the point. With both documents bad, the
// error must be about the details.
TEST_F(ItemDecryptionTest, FailuresInOrder) {
  const fx::Bytes other_key = fx::random_bytes(32);
  struct Case {
    std::string name;
    Record record;
    const char* text;
  };
  Record wrong_overview_key = record();
  // record_json seals with the vault key alone, so an envelope under another key is put into the
  // record after parsing.
  wrong_overview_key.enc_overview = tev_crypto_jweb::JweB::from_text(seal(kOverview, other_key)).value();
  Record both_wrong = record("", "[]", "[]");
  // The overview stays "[]", which would fail to be read, yet the expected error is the decryption
  // of the details: the first step that fails wins.
  both_wrong.extra.enc_details = tev_crypto_jweb::JweB::from_text(seal(kDetails, other_key)).value();
  const Case cases[] = {
      {"details array, overview bad too", record("", "[]", "[]"), "error deserializing retrieved item details"},
      {"details not JSON", record("", kOverview, "{"), "error deserializing retrieved item details"},
      {"details empty", record("", kOverview, ""), "error deserializing retrieved item details"},
      {"details under another key", both_wrong, "error decrypting item details"},
      {"overview under another key", wrong_overview_key, "error decrypting retrieved item overview"},
      {"overview a string", record("", R"("x")", kDetails), "error deserializing retrieved item overview"},
  };
  for (const Case& c : cases) {
    auto r = decrypt(c.record);
    ASSERT_FALSE(r.has_value()) << c.name;
    EXPECT_EQ(r.error(), Error::internal(c.text)) << c.name;
  }
  // A vault whose key the keychain lacks: the details fail first.
  auto missing = decrypt_item(tev_uuid::Uuid<tev_uuid::Vault>("other"), record(), unlocked->keychain);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(tev_log::to_log_string(missing.error()), "error decrypting item details");
}

TEST(VaultMetadata, PlainPartOfTheRecord) {
  // encAttrs holds header fields but no ciphertext, which is enough because the conversion reads
  // only the plain fields. The two times differ by one second, so swapping them would be noticed.
  auto record = tev_json::from_text<tev_vq_types::vault::metadata::VaultMetadataResponse>(
      R"({"uuid":"v1","type":"E","createdAt":"2024-05-01T12:00:00+02:00","updatedAt":"2024-05-01T10:00:01Z",)"
      R"("attrVersion":2,"contentVersion":9,"encAttrs":{"cty":"b5+jwk+json","kid":"x","enc":"A256GCM"},)"
      R"("activeItemCount":4,"clientAccess":0})");
  ASSERT_TRUE(record.has_value()) << record.error().display();
  const VaultMetadata m = VaultMetadata::from_vq_vault_metadata(record.value());
  // The numbers after the times are the attribute version 2, the content version 9 and the item
  // count 4, all different so that a mix-up fails.
  EXPECT_EQ(m, (VaultMetadata{tev_uuid::Uuid<tev_uuid::Vault>("v1"), 1714557600, 1714557601, 2, 9, 4,
                              record->type}));
  // The expected type above is taken from the record itself, so that comparison would also hold if
  // "E" were not recognised; this line rules that out.
  EXPECT_NE(m.vault_type, tev_vq_schema::vault::VaultType::Unsupported);
}

}  // namespace
}  // namespace tev_sdk_decrypted_item_api

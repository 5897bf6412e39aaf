// decrypt_item over HTTPS: item records sealed by the test server with
// OpenSSL under a vault key it wrapped to the account's keysets, read back
// through the item route and opened with a keychain the client unlocked.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/tev-async/block_on.h"
#include "foundation/tev-json/json_document.h"
#include "foundation/tev-log/loggable.h"
#include "sdk/tev-sdk-decrypted-item-api/decrypt_item.h"
#include "sdk/tev-sdk-decrypted-item-api/testing/https_item_service.h"
#include "sdk/tev-sdk-decrypted-item-api/vault_metadata.h"
#include "sdk/tev-sdk-vq-client/routes/reading_api.h"

namespace tev_sdk_decrypted_item_api {
namespace {

using tev_async::block_on;
using tev_model_item::ItemState;
using tev_test_server::EnvelopeForm;
using tev_test_server::SealedItem;
using ItemId = tev_uuid::Uuid<tev_uuid::Item>;

std::string text(const Error& e) { return tev_log::to_log_string(e); }

// Each document carries one planted member beside the usual ones.
// StoredDocumentsKeepWhatTheModelDoesNotKnow looks for both after decryption.
const std::string kOverview = R"({"title":"Bank","ainfo":"me","plantedOverviewKey":[1,2]})";
const std::string kDetails = R"({"notesPlain":"hello","sections":[],"plantedDetailsKey":{"x":true}})";

// Vault "v1" with its key in the client's keychain; items are added per test.
class ItemDecryption : public ::testing::Test {
 protected:
  // A constructor can't use the ASSERT macros, which return from the function, so a failed step is
  // recorded with EXPECT and followed by a plain return. The keychain then stays empty.
  ItemDecryption() {
    service.add_vault({.uuid = "v1"});
    service.add_vault({.uuid = "v2"});  // its key stays out of the keychain
    auto key = block_on(service.client().get_vault_enc_key(VaultUuid("v1")));
    EXPECT_TRUE(key.has_value());
    if (!key.has_value()) return;
    // Only v1 is unlocked, which is what lets a test ask for an item of v2 and see the lookup of
    // its key fail.
    auto unlocked = block_on(service.client().unlock_vaults({{*key, VaultUuid("v1")}}));
    EXPECT_TRUE(unlocked.has_value());
    if (unlocked.has_value()) keychain.emplace(std::move(unlocked).value());
  }

  // Stores the item in the vault, reads its record through the item route and decrypts it.
  tev::Result<tev_model_item::Item, Error> round_trip(SealedItem item, const std::string& vault = "v1") {
    // Items without an id are numbered item1, item2 and so on, so that a test can store many in
    // one vault without one replacing another.
    if (item.uuid.empty()) item.uuid = "item" + std::to_string(++items_made);
    EXPECT_FALSE(service.add_item(vault, item).empty());
    auto record = block_on(
        tev_sdk_vq_client::routes::get_vault_item(*service.vq_client(), VaultUuid(vault), ItemId(item.uuid)));
    // The message is evaluated only when the expectation fails, so error() is not reached for a
    // record that was read.
    EXPECT_TRUE(record.has_value()) << record.error().display();
    if (!record.has_value()) return tev::Err(Error::internal("the record did not read"));
    return decrypt_item(VaultUuid(vault), record->item, keychain->keychain);
  }

  testing::HttpsItemService service;
  // Filled at the end of the constructor, once the vault key has been fetched and unlocked.
  std::optional<tev_keychain::UnlockResult> keychain;
  int items_made = 0;
};

TEST_F(ItemDecryption, MetadataComesFromTheRecord) {
  // The two timestamps name the same instant in different notations. If the offset were ignored,
  // created_at would come out 7200 seconds too high and differ from updated_at.
  auto item = round_trip({.uuid = "i1",
                          .overview = kOverview,
                          .details = kDetails,
                          .fave_index = 3,
                          .item_version = 7,
                          .created_at = "2024-05-01T12:00:00+02:00",
                          .updated_at = "2024-05-01T10:00:00Z"});
  ASSERT_TRUE(item.has_value()) << text(item.error());
  const auto& m = item->metadata;
  EXPECT_EQ(m.id.as_str(), "i1");
  EXPECT_EQ(m.category, tev_vq_schema::categories::Category(tev_vq_schema::categories::CategoryKind::Login));
  EXPECT_EQ(m.created_at, 1714557600) << "12:00 at +02:00 is 10:00 UTC";
  EXPECT_EQ(m.updated_at, 1714557600);
  EXPECT_EQ(m.version, 7);
  EXPECT_TRUE(m.favorite);
  EXPECT_EQ(m.fave_index, 3);
  EXPECT_EQ(item->overview.title, "Bank");
  EXPECT_EQ(item->details.notes, std::optional<std::string>("hello"));

  // The counterpart of the first item: index 0 means not a favorite, where 3 meant one, and a
  // template id outside the known categories gives a custom category that keeps the id as it was.
  auto plain = round_trip({.fave_index = 0, .template_uuid = "999x"});
  ASSERT_TRUE(plain.has_value()) << text(plain.error());
  EXPECT_FALSE(plain->metadata.favorite);
  EXPECT_EQ(plain->metadata.fave_index, 0);
  EXPECT_TRUE(plain->metadata.category.is_custom());
  EXPECT_EQ(plain->metadata.category.template_id(), "999x");
}

// Only the exact letters "Y" and "D" change the state. A lower-case "y", a doubled "YY", an
// unknown letter, an empty string and an absent member all leave the item active.
TEST_F(ItemDecryption, StateFromTheTrashedLetter) {
  const std::pair<std::optional<std::string>, ItemState> cases[] = {
      {"N", ItemState::Active},   {"", ItemState::Active},        {"y", ItemState::Active},
      {"X", ItemState::Active},   {"YY", ItemState::Active},      {std::nullopt, ItemState::Active},
      {"Y", ItemState::Archived}, {"D", ItemState::Deleted},
  };
  for (const auto& [letter, state] : cases) {
    // Names the letter in the output, since a failed ASSERT ends the loop without showing which
    // row it was.
    SCOPED_TRACE(letter.value_or("(absent)"));
    auto item = round_trip({.trashed = letter});
    ASSERT_TRUE(item.has_value()) << text(item.error());
    EXPECT_EQ(item->metadata.state, state);
  }
}

TEST_F(ItemDecryption, StoredDocumentsKeepWhatTheModelDoesNotKnow) {
  // The extra member goes into the record around the encrypted documents, so this also shows that
  // an unknown member there does not stop the record from being read.
  auto item = round_trip({.overview = kOverview, .details = kDetails, .extra_members = R"({"futureMember":{"a":1}})"});
  ASSERT_TRUE(item.has_value()) << text(item.error());
  ASSERT_NE(item->stored_overview, nullptr);
  ASSERT_NE(item->stored_details, nullptr);
  // Both sides are compared as parsed JSON, so the spacing of the text plays no part.
  EXPECT_EQ(*item->stored_overview, tev_json::Json::parse(kOverview));
  EXPECT_EQ(*item->stored_details, tev_json::Json::parse(kDetails));
  // The comparisons above would also hold if parsing dropped unknown members on both sides.
  // Finding the planted ones rules that out.
  EXPECT_NE(tev_json::get_member(*item->stored_overview, "plantedOverviewKey"), nullptr);
  EXPECT_NE(tev_json::get_member(*item->stored_details, "plantedDetailsKey"), nullptr);
}

// The expected text tells which step stopped the decryption. Rows with both documents spoiled in
// the same way must name the details, which shows that these are handled before the overview. A
// vault without a key in the keychain reads the same as details sealed under another key. Rows
// that spoil only the overview get past the details and name the overview.
TEST_F(ItemDecryption, FailuresInOrder) {
  const struct {
    const char* name;
    SealedItem item;
    const char* vault;
    const char* text;
  } cases[] = {
      {"details an array, the overview too", {.overview = "[]", .details = "[]"}, "v1",
       "error deserializing retrieved item details"},
      {"details not JSON", {.details = "{"}, "v1", "error deserializing retrieved item details"},
      {"details under another key, the overview too",
       {.overview_form = EnvelopeForm::OtherKey, .details_form = EnvelopeForm::OtherKey}, "v1",
       "error decrypting item details"},
      {"a vault the keychain lacks", {}, "v2", "error decrypting item details"},
      {"overview under another key", {.overview_form = EnvelopeForm::OtherKey}, "v1",
       "error decrypting retrieved item overview"},
      {"overview a string", {.overview = R"("x")"}, "v1", "error deserializing retrieved item overview"},
  };
  for (const auto& c : cases) {
    // The row's name goes into the output of the expectations inside round_trip as well.
    SCOPED_TRACE(c.name);
    auto r = round_trip(c.item, c.vault);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), Error::internal(c.text));
  }
}

// This failure comes a step earlier than those above: the record itself can't be read, so there is
// nothing to hand to decrypt_item. The test calls the route directly because round_trip expects a
// readable record and would report a failure of its own.
TEST_F(ItemDecryption, AnEnvelopeThatIsNotAnObjectFailsTheRecordRead) {
  service.add_item("v1", {.uuid = "bad", .details_form = EnvelopeForm::NotAnObject});
  auto record =
      block_on(tev_sdk_vq_client::routes::get_vault_item(*service.vq_client(), VaultUuid("v1"), ItemId("bad")));
  ASSERT_FALSE(record.has_value());
  EXPECT_EQ(record.error().kind(), tev_sdk_vq_client::Error::Kind::Internal);
}

TEST_F(ItemDecryption, VaultMetadataFromTheServersRecord) {
  // The versions, the count and the two times all differ, so that two swapped fields would show.
  // The update is one second after the creation once the offset is applied: 1714557601 against
  // 1714557600.
  service.add_vault({.uuid = "v3",
                     .attr_version = 4,
                     .content_version = 9,
                     .created_at = "2024-05-01T12:00:00+02:00",
                     .updated_at = "2024-05-01T10:00:01Z",
                     .active_item_count = 12});
  auto record = block_on(service.client().get_vault_metadata(VaultUuid("v3")));
  ASSERT_TRUE(record.has_value()) << text(record.error());
  const VaultMetadata m = VaultMetadata::from_vq_vault_metadata(record->record);
  // The expected value is written by position: id, creation, update, attribute version, content
  // version, item count, type. The type is not set above, so it comes from the test server's
  // default.
  EXPECT_EQ(m, (VaultMetadata{VaultUuid("v3"), 1714557600, 1714557601, 4, 9, 12,
                              tev_vq_schema::vault::VaultType::UserCreated}));
}

}  // namespace
}  // namespace tev_sdk_decrypted_item_api

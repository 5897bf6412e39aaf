// Saved items as vault records and rows: envelopes under the vault key,
// the plain facts, and the failures.
#include <gtest/gtest.h>

#include <string>

#include "model/tev-item-format/core_vault_item.h"
#include "model/tev-item-format/item.h"
#include "model/tev-item-format/testing/fixture_files.h"
#include "model/tev-item-format/testing/stored_item.h"
#include "model/tev-item-format/testing/vault_keychain.h"
#include "model/tev-model-item/testing/json_text.h"

namespace tev_item_format {
namespace {

using tev_model_item::Item;
using tev_model_item::ItemState;
using tev_model_item::testing::dump;
using tev_model_item::testing::parse;
using testing::VaultKeychain;

// Built on first use and kept until the process ends, so every test in this file shares one
// keychain and one vault key. Two saves can therefore differ by their IVs but not by their key.
const VaultKeychain& vault() {
  static const VaultKeychain* v = new VaultKeychain(VaultKeychain::make());
  return *v;
}

// The result is dereferenced directly, so the named fixture has to load.
Item fixture_item(const char* file) {
  return *testing::item_from_record(parse(testing::read_file(testing::fixtures_dir() / file)), file);
}

// Keeps the envelopes beside the row made from them, so that tests can compare the two.
struct Saved {
  CoreVaultItemDatabaseBlob blob;
  tev_schema::rows::ItemRow row;
};

// Runs the whole path from item to row. It throws on failure because the ASSERT macros return
// without a value and cannot be used in a function that returns one; GoogleTest reports the
// exception as a failed test.
Saved save(const Item& item) {
  auto ready = CoreVaultItem::new_from_model(vault().keychain, tev_uuid::SharedText("invalid-account"),
                                             VaultKeychain::kVault, item);
  if (!ready.has_value()) throw std::runtime_error("new_from_model");
  auto blob = std::move(ready).value().encrypt(vault().keychain);
  if (!blob.has_value()) throw std::runtime_error("encrypt");
  // to_item_row only reads the blob, so the blob can still be moved into the result afterwards.
  auto row = blob->to_item_row();
  if (!row.has_value()) throw std::runtime_error("to_item_row");
  return Saved{std::move(blob).value(), std::move(row).value()};
}

TEST(ModelItemRows, EnvelopesOpenWithTheVaultKeyToTheWrittenDocuments) {
  const Item item = fixture_item("login.json");
  // Serialized separately from the save below; the comparison works because serializing the same
  // item twice gives the same text.
  const SerializedItem written = serialize_item(item).value();
  const Saved saved = save(item);
  for (const tev_crypto_jweb::JweB* envelope : {&saved.blob.overview, &saved.blob.details}) {
    EXPECT_EQ(envelope->kid, tev_crypto_kid::KeyId::from_cow("vault-key-id"));
    ASSERT_TRUE(envelope->iv.has_value());
    EXPECT_EQ(envelope->iv->size(), 12u);
  }
  // Opening each envelope shows that what was encrypted is exactly the compact dump, byte for
  // byte.
  EXPECT_EQ(vault().open(saved.blob.overview), dump(written.overview));
  EXPECT_EQ(vault().open(saved.blob.details), dump(written.details));
  // The row's texts are the same envelopes.
  auto overview = tev_crypto_jweb::JweB::from_text(saved.row.overview);
  auto details = tev_crypto_jweb::JweB::from_text(saved.row.details);
  ASSERT_TRUE(overview.has_value());
  ASSERT_TRUE(details.has_value());
  EXPECT_EQ(*overview, saved.blob.overview);
  EXPECT_EQ(*details, saved.blob.details);
  EXPECT_EQ(saved.row.account_uuid.view(), "invalid-account");
  EXPECT_EQ(saved.row.vault_uuid, VaultKeychain::kVault);
  EXPECT_EQ(saved.row.item_uuid, item.metadata.id);
  EXPECT_EQ(saved.row.created_at, item.metadata.created_at);
}

// Key and plain text are the same in both saves, so the differing data comes from the fresh IVs. A
// fixed IV, or one derived from the content, would fail here.
TEST(ModelItemRows, TwoSavesGiveDifferentEnvelopesOfTheSameDocuments) {
  const Item item = fixture_item("login.json");
  const Saved a = save(item);
  const Saved b = save(item);
  EXPECT_NE(a.blob.overview.iv, b.blob.overview.iv);
  EXPECT_NE(a.blob.overview.data, b.blob.overview.data);
  EXPECT_NE(a.blob.details.iv, b.blob.details.iv);
  EXPECT_NE(a.blob.details.data, b.blob.details.data);
  // Each document under its own IV.
  EXPECT_NE(a.blob.overview.iv, a.blob.details.iv);
  // The envelopes differ but must still open to equal text, so the difference lies in the
  // encryption and not in the documents.
  EXPECT_EQ(vault().open(a.blob.overview), vault().open(b.blob.overview));
  EXPECT_EQ(vault().open(a.blob.details), vault().open(b.blob.details));
}

TEST(ModelItemRows, PlainFactsOfTheRecordAndTheRow) {
  struct Case {
    bool favorite;
    ItemState state;
    std::uint8_t want_favorite;
    std::int32_t want_state;
  };
  // The expected numbers are the values written to rows, so this table also pins the numbering of
  // the three states: 0, 1 and 2.
  const Case cases[] = {
      {false, ItemState::Active, 0, 0},
      {true, ItemState::Active, 1, 0},
      {false, ItemState::Archived, 0, 1},
      {true, ItemState::Deleted, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want_state);
    Item item = fixture_item("login.json");
    item.metadata.favorite = c.favorite;
    item.metadata.state = c.state;
    // A fixed time set here ties the row check below to this assignment and not to the fixture's
    // own value.
    item.metadata.updated_at = 1700000123;
    const Saved saved = save(item);
    EXPECT_EQ(saved.blob.metadata.favorite, c.want_favorite);
    EXPECT_EQ(saved.blob.metadata.state, c.state);
    EXPECT_EQ(saved.row.favorite, c.favorite);
    EXPECT_EQ(saved.row.state, c.want_state);
    EXPECT_EQ(saved.row.updated_at, 1700000123);
    EXPECT_EQ(saved.blob.metadata.template_uuid.as_str(), "001");
    // The row's category is derived from the template id: "001" in the metadata has to come back
    // as Login.
    EXPECT_EQ(saved.row.category, tev_vq_schema::categories::Category(tev_vq_schema::categories::CategoryKind::Login));
  }
}

TEST(ModelItemRows, ACustomTemplateIdSurvivesIntoTheRow) {
  const Item item = fixture_item("custom-category.json");
  // If the fixture were not custom, the checks below would say nothing about custom ids, so the
  // test stops here.
  ASSERT_TRUE(item.metadata.category.is_custom());
  const Saved saved = save(item);
  EXPECT_EQ(saved.blob.metadata.template_uuid.as_str(), "custom-template-7");
  EXPECT_TRUE(saved.row.category.is_custom());
  EXPECT_EQ(saved.row.category.template_id(), "custom-template-7");
}

// Creating the record already encrypts the details, so a vault without a key fails there, before
// the overview step is reached.
TEST(ModelItemRows, AVaultWithoutKeyFailsAtTheDetails) {
  const Item item = fixture_item("login.json");
  auto ready = CoreVaultItem::new_from_model(vault().keychain, tev_uuid::SharedText("invalid-account"),
                                             VaultKeychain::kVaultWithoutKey, item);
  ASSERT_FALSE(ready.has_value());
  EXPECT_EQ(ready.error().kind(), ItemFormatError::Kind::Keychain);
  ASSERT_NE(ready.error().keychain_error(), nullptr);
  EXPECT_EQ(ready.error().keychain_error()->kind(), tev_keychain::KeychainError::Kind::UnknownVault);
  // The error's position is a default argument, evaluated where the error is created, so it names
  // the .cc file and not the header that declares the factory.
  EXPECT_NE(std::string(ready.error().location().file_name()).find("core_vault_item.cc"), std::string::npos);

  // The overview step fails the same way for a record of another vault.
  auto moved = CoreVaultItem::new_from_model(vault().keychain, tev_uuid::SharedText("invalid-account"),
                                             VaultKeychain::kVault, item);
  ASSERT_TRUE(moved.has_value());
  // The vault is swapped after the details were sealed under a working key, so only the overview
  // step can fail. It reads the vault id from the metadata, not from the details' envelope.
  moved->metadata.item_specifier.vault_uuid = VaultKeychain::kVaultWithoutKey;
  auto blob = std::move(moved).value().encrypt(vault().keychain);
  ASSERT_FALSE(blob.has_value());
  EXPECT_EQ(blob.error().kind(), ItemFormatError::Kind::Keychain);
}

}  // namespace
}  // namespace tev_item_format

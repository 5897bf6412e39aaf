/*
 * Checks the save record by building its parts a second way: signatures with OpenSSL's HMAC, and
 * documents by opening the envelopes and comparing them with separately serialized ones. The items
 * come from JSON fixtures, get a fixed version and fixed times, and are then changed by the tests
 * for the case at hand. Patches are mostly read back through their JSON text, because the key
 * order and the left-out keys show up there and not in the struct.
 */
#include "sdk/tev-sdk-decrypted-item-api/item_patch.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <string>
#include <vector>

#include "foundation/tev-json/json_document.h"
#include "foundation/tev-json/json_writer.h"
#include "model/tev-item-format/item.h"
#include "model/tev-item-format/testing/fixture_files.h"
#include "model/tev-item-format/testing/stored_item.h"
#include "model/tev-item-format/testing/vault_keychain.h"

namespace tev_sdk_decrypted_item_api {
namespace {

namespace fx = tev_crypto_rsa::testing;
using tev_item_format::testing::VaultKeychain;
using tev_model_item::Item;
using tev_vq_types::vault::item::ItemPatch;

// Built on first use and never freed, so the tests share one keychain and its destruction can't
// clash with other statics at exit.
const VaultKeychain& vault() {
  static const VaultKeychain* v = new VaultKeychain(VaultKeychain::make());
  return *v;
}

// The version and both times are overwritten after loading, whatever the fixture holds, because
// the expected signatures and timestamps below are computed from 3, 1700000000 and 1700000100. An
// item that can't be built from the record throws, which ends the calling test.
Item fixture_item(const std::string& name, std::string_view id = "item1") {
  const std::string text = tev_item_format::testing::read_file(tev_item_format::testing::fixtures_dir() / name);
  auto record = tev_json::Document::parse(text);
  auto item = tev_item_format::testing::item_from_record(record.value().json(), id);
  if (!item.has_value()) throw std::runtime_error("fixture " + name);
  item->metadata.version = 3;
  item->metadata.created_at = 1700000000;
  item->metadata.updated_at = 1700000100;
  return std::move(*item);
}

// Writes the patch and parses the text again, so the checks see what write_json emits.
tev_json::Json patch_json(const ItemPatch& patch) {
  tev_json::Writer w;
  write_json(w, patch);
  return tev_json::Document::parse(std::move(w).finish().value()).value().json();
}

// Gives the names in the order the parsed object yields them. The tests rely on that being the
// written order ("uuid" before "itemVersion"), so a Json type that sorted its keys would break
// them.
std::vector<std::string> keys_of(const tev_json::Json& object) {
  std::vector<std::string> out;
  for (auto it = object.begin(); it != object.end(); ++it) out.push_back(it.key());
  return out;
}

// OpenSSL's HMAC-SHA-256 of the reference message, in unpadded Base64url.
std::string expected_signature(const fx::Bytes& key, const std::string& kid, const std::string& file,
                               const std::string& item, std::int64_t version) {
  // Joined here from plain strings without calling sign_document, so a changed part order there
  // shows up as a mismatch. For the document at version 3 the text is "sk-doc1doc1item13".
  const std::string message = kid + file + item + std::to_string(version);
  unsigned char tag[32];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
       message.size(), tag, &length);
  return fx::b64url(std::span<const std::uint8_t>(tag, length));
}

TEST(ItemPatch, PlainItemHasNineKeysAndEnvelopesOpenToTheWrittenDocuments) {
  Item item = fixture_item("secure-note.json");
  // Without a favourite, and with no files in this fixture, both optional keys drop out and nine
  // remain.
  item.metadata.favorite = false;
  auto patch = item_patch(vault().keychain, VaultKeychain::kVault, item);
  ASSERT_TRUE(patch.has_value()) << tev_log::to_log_string(patch.error());
  const tev_json::Json json = patch_json(patch.value());
  EXPECT_EQ(keys_of(json), (std::vector<std::string>{"uuid", "itemVersion", "encOverview", "encDetails", "trashed",
                                                     "templateUuid", "createdAt", "updatedAt", "encryptedBy"}));
  EXPECT_EQ(json["uuid"], "item1");
  EXPECT_EQ(json["itemVersion"], 3);
  EXPECT_EQ(json["trashed"], "N");
  EXPECT_EQ(json["templateUuid"], item.metadata.category.as_template_uuid().as_str());
  EXPECT_EQ(json["createdAt"], "2023-11-14T22:13:20Z");
  // fixture_item sets the update 100 seconds after the creation, so 22:13:20 becomes 22:15:00.
  EXPECT_EQ(json["updatedAt"], "2023-11-14T22:15:00Z");
  EXPECT_EQ(json["encryptedBy"], "vault-key-id");
  EXPECT_EQ(patch.value().enc_details.kid.text(), "vault-key-id");

  auto written = tev_item_format::serialize_item(item);
  ASSERT_TRUE(written.has_value());
  // The opened text is compared with the dumped document as a string, so a different key order
  // fails as well as a different value.
  EXPECT_EQ(vault().open(patch.value().enc_overview), tev_json::dump(written.value().overview).value());
  EXPECT_EQ(vault().open(patch.value().enc_details), tev_json::dump(written.value().details).value());
}

TEST(ItemPatch, StateAndFavouriteFields) {
  using tev_model_item::ItemState;
  // The archived row stores index 5 without the flag: the flag wins and the key is left out. The
  // last two rows tell a new favourite, where 0 becomes 1000, from a kept one, where 7 stays 7.
  const struct {
    ItemState state;
    bool favorite;
    std::int64_t stored_index;
    const char* trashed;
    std::optional<std::int64_t> fave_index;  // none: the key is left out
  } cases[] = {
      {ItemState::Active, false, 0, "N", std::nullopt},
      {ItemState::Archived, false, 5, "Y", std::nullopt},
      {ItemState::Deleted, false, 0, "D", std::nullopt},
      {ItemState::Active, true, 0, "N", 1000},
      {ItemState::Active, true, 7, "N", 7},
  };
  for (const auto& c : cases) {
    Item item = fixture_item("password.json");
    item.metadata.state = c.state;
    item.metadata.favorite = c.favorite;
    item.metadata.fave_index = c.stored_index;
    auto patch = item_patch(vault().keychain, VaultKeychain::kVault, item);
    ASSERT_TRUE(patch.has_value());
    const tev_json::Json json = patch_json(patch.value());
    EXPECT_EQ(json["trashed"], c.trashed);
    if (c.fave_index.has_value()) {
      EXPECT_EQ(json["faveIndex"], *c.fave_index);
      // Position 4 comes right after uuid, itemVersion, encOverview and encDetails, so the index
      // is written ahead of "trashed".
      EXPECT_EQ(keys_of(json)[4], "faveIndex");
    } else {
      EXPECT_FALSE(json.contains("faveIndex")) << c.trashed;
    }
  }
}

// document.json: a file field signed by sk-docfield1 (bytes 7) and the
// document signed by sk-doc1 (bytes 7); login.json's icon signed by icon-sk
// (bytes 4).
Item item_with_three_files() {
  Item item = fixture_item("document.json");
  // Borrowing the icon from another fixture gives one item all three sources of file references.
  item.overview.icon = fixture_item("login.json").overview.icon;
  return item;
}

TEST(ItemPatch, FileReferencesOfFieldsDocumentAndIconInOrder) {
  const Item item = item_with_three_files();
  auto patch = item_patch(vault().keychain, VaultKeychain::kVault, item);
  ASSERT_TRUE(patch.has_value());
  const tev_json::Json json = patch_json(patch.value());
  EXPECT_EQ(keys_of(json).back(), "fileReferences");
  // The field and the document share the same key bytes, so only the key ids and file ids set
  // their two signatures apart.
  const fx::Bytes sevens(32, 7), fours(32, 4);
  const tev_json::Json expected = tev_json::Document::parse(
      R"([{"fileId":"docfield1","signature":")" + expected_signature(sevens, "sk-docfield1", "docfield1", "item1", 3) +
      R"("},{"fileId":"doc1","signature":")" + expected_signature(sevens, "sk-doc1", "doc1", "item1", 3) +
      R"("},{"fileId":"iconfile1","signature":")" + expected_signature(fours, "icon-sk", "iconfile1", "item1", 3) +
      R"("}])").value().json();
  EXPECT_EQ(json["fileReferences"], expected);
}

TEST(ItemPatch, FileWithoutSigningKeyOrIdIsSkipped) {
  Item item = item_with_three_files();
  // Each of two files loses one half of what signing needs: the document its key, the icon its id.
  // Only the file field's reference is left.
  item.details.document->signing_key.reset();
  item.overview.icon->file_id.reset();
  auto patch = item_patch(vault().keychain, VaultKeychain::kVault, item);
  ASSERT_TRUE(patch.has_value());
  ASSERT_EQ(patch.value().file_references.size(), 1u);
  EXPECT_EQ(patch.value().file_references[0].file_id.as_str(), "docfield1");

  // This removes the last signed file. The list is then empty, and the JSON leaves out the key
  // instead of writing an empty array.
  item.details.sections.clear();
  auto bare = item_patch(vault().keychain, VaultKeychain::kVault, item);
  ASSERT_TRUE(bare.has_value());
  EXPECT_FALSE(patch_json(bare.value()).contains("fileReferences"));
}

TEST(ItemPatch, SignatureFollowsTheVersion) {
  Item item = fixture_item("document.json");
  const auto& key = item.details.document->signing_key->key();
  // Both calls take the same key, item id and file id, so the version is the one input that
  // differs.
  const auto first = sign_document(key, item, tev_uuid::Uuid<tev_uuid::File>("doc1"));
  item.metadata.version = 4;
  const auto second = sign_document(key, item, tev_uuid::Uuid<tev_uuid::File>("doc1"));
  EXPECT_NE(first.signature, second.signature);
  EXPECT_EQ(second.signature, expected_signature(fx::Bytes(32, 7), "sk-doc1", "doc1", "item1", 4));
  EXPECT_EQ(second.file_id.as_str(), "doc1");
}

TEST(ItemPatch, Failures) {
  Item late = fixture_item("password.json");
  // The first second past the accepted range; 253402300799 would still lie in year 9999.
  late.metadata.updated_at = 253402300800;  // 10000-01-01T00:00:00Z
  auto far = item_patch(vault().keychain, VaultKeychain::kVault, late);
  ASSERT_FALSE(far.has_value());
  EXPECT_EQ(far.error(), Error::internal("timestampt conversion failed"));

  Item early = fixture_item("password.json");
  early.metadata.created_at = -62167219201;  // one second before year 0
  // Here updated_at keeps its valid value, so created_at alone causes the failure; both times
  // share one error text.
  EXPECT_EQ(item_patch(vault().keychain, VaultKeychain::kVault, early).error(),
            Error::internal("timestampt conversion failed"));

  // The missing key is noticed by the conversion and not by the sealing, so the first step's text
  // is expected.
  auto no_key = item_patch(vault().keychain, VaultKeychain::kVaultWithoutKey, fixture_item("password.json"));
  ASSERT_FALSE(no_key.has_value());
  EXPECT_EQ(no_key.error(), Error::internal("conversion from model item to core vault item failed"));
}

}  // namespace
}  // namespace tev_sdk_decrypted_item_api

/*
 * Checks duplication from both sides: what must survive it and what must be gone. The tests share
 * one fixture item filled with positions, stored documents, keys and unrecognized data, so that a
 * part lost or kept by mistake shows up in a comparison. The last test goes on to save the
 * duplicated lists into an empty object and compares the resulting JSON text.
 */
#include "model/tev-model-item/duplicate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/tev-encoding/encoding.h"
#include "model/tev-model-item/json/key_objects.h"
#include "model/tev-model-item/json/login_fields.h"
#include "model/tev-model-item/testing/json_text.h"

namespace tev_model_item {
namespace {

using tev_model_item::testing::dump;
using tev_model_item::testing::parse;

// Loads the attributes through the JSON reader, so they hold both kinds of key. The encryption key
// is built from 32 bytes, the length A256GCM requires, and the expectation makes sure neither key
// was dropped on loading.
DocumentAttributes document_with_keys() {
  const std::string k = tev_encoding::base64url(std::vector<std::uint8_t>(32, 9));
  auto attributes = json::load_document_attributes(parse(
      R"({"fileName":"f","nonce":"AAAAAAAAAAAAAAAA","signingKey":{"alg":"A256GCM","kid":"s","k":"AQID"},)"
      R"("encryptionKey":{"alg":"A256GCM","kid":"e","k":")" + k + R"("}})"));
  EXPECT_TRUE(attributes.has_value() && attributes->signing_key && attributes->encryption_key);
  return *attributes;
}

// Gives the parts that duplication treats differently values other than their defaults; a default
// could not show whether it was copied or reset.
Item stored_item() {
  Item item;
  item.metadata.id = tev_uuid::Uuid<tev_uuid::Item>("item1");
  item.metadata.category = tev_vq_schema::categories::Category::from("005");
  item.metadata.created_at = 100;
  item.metadata.updated_at = 200;
  item.metadata.version = 7;
  item.metadata.favorite = true;
  item.metadata.state = ItemState::Archived;
  item.overview.title = "Title";
  item.overview.urls = {ItemUrl{"https://a", "", UrlMode::Host, SourceObject::from_value(parse(R"({"u":"https://a","x":1})"))}};
  item.details.password = "pw";
  item.details.document = document_with_keys();
  // The positions differ from the list order on purpose: the history skips slot 1, and below
  // \"alice\" comes first in the list but holds slot 1 while \"pw\" holds slot 0.
  item.details.password_history = {{0, "old", 20}, {2, "older", 10}};
  item.details.login_fields = {{1, "alice", "u", "username", "T", "username"}, {0, "pw", "p", "password", "P", "password"}};
  Section section = Section::create("s", "S");
  section.source = SourceObject::from_value(parse(R"({"name":"s","k":1})"));
  // An entry the model could not read as a field; duplication has to carry it along with its
  // section.
  section.unrecognized_fields = {{3, SourceObject::from_value(Json(5))}};
  item.details.sections = {section};
  // Both stored documents are set, so finding null in the duplicate proves they were dropped.
  item.stored_overview = std::make_shared<const Json>(parse(R"({"title":"Title"})"));
  item.stored_details = std::make_shared<const Json>(parse(R"({"password":"pw"})"));
  return item;
}

TEST(ModelDuplicate, KeepsEverythingButPositionsAndStoredDocuments) {
  const Item source = stored_item();
  const Item copy = duplicate(source);

  EXPECT_EQ(copy.metadata, source.metadata);
  EXPECT_EQ(copy.overview, source.overview);
  EXPECT_EQ(copy.details.sections, source.details.sections);  // source objects and failed entries kept
  EXPECT_EQ(copy.details.document, source.details.document);  // keys copied, not renewed
  EXPECT_EQ(copy.details.password, "pw");
  EXPECT_EQ(copy.stored_overview, nullptr);
  EXPECT_EQ(copy.stored_details, nullptr);
  EXPECT_FALSE(copy.has_stored_documents());
  // These size checks stop the test before the loop below could index past a short list.
  ASSERT_EQ(copy.details.password_history.size(), 2u);
  ASSERT_EQ(copy.details.login_fields.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_FALSE(copy.details.password_history[i].position.has_value());
    EXPECT_EQ(copy.details.password_history[i].value, source.details.password_history[i].value);
    EXPECT_EQ(copy.details.password_history[i].time, source.details.password_history[i].time);
    // Clearing the position in a copy of the source field and comparing whole fields also covers
    // members not named here.
    LoginField expected = source.details.login_fields[i];
    expected.position.reset();
    EXPECT_EQ(copy.details.login_fields[i], expected);
  }
}

// Edits a plain member, nested list entries and the optional document of the duplicate, then
// compares the source with a copy taken beforehand.
TEST(ModelDuplicate, EditingTheDuplicateLeavesTheSourceAlone) {
  const Item source = stored_item();
  const Item before = source;
  Item copy = duplicate(source);
  copy.metadata.id = tev_uuid::Uuid<tev_uuid::Item>("other");
  copy.overview.urls[0].url = "https://b";
  copy.details.login_fields[0].value = "bob";
  copy.details.password_history.clear();
  copy.details.sections[0].fields.push_back(SectionField::create("f", "F", SectionFieldValue::Text{"t"}));
  copy.details.document->file_name = "renamed";
  EXPECT_EQ(source, before);
}

// With both positioned lists empty, the stored documents are the one remaining difference, so they
// are cleared in the expected item as well.
TEST(ModelDuplicate, WithoutPositionedListsItIsAPlainCopy) {
  Item item = stored_item();
  item.details.password_history.clear();
  item.details.login_fields.clear();
  item.details.document.reset();
  Item plain = item;
  plain.stored_overview.reset();
  plain.stored_details.reset();
  EXPECT_EQ(duplicate(item), plain);
}

TEST(ModelDuplicate, SavedIntoAnEmptyObjectItWritesEveryEntryInListOrder) {
  const Item copy = duplicate(stored_item());
  // An empty object offers no existing slots, as when a new item is saved.
  Json details = Json::object();
  // The stored positions (1, 0) would have tied the fields to other slots.
  json::save_login_fields(details, copy.details.login_fields);
  json::save_password_history(details, copy.details.password_history);
  // List order decides the output: \"alice\" is written first although its stored position was 1,
  // and the history closes the gap between 0 and 2.
  EXPECT_EQ(tev_json::dump(details).value(),
            R"({"fields":[{"value":"alice","id":"u","name":"username","type":"T","designation":"username"},)"
            R"({"value":"pw","id":"p","name":"password","type":"P","designation":"password"}],)"
            R"("passwordHistory":[{"value":"old","time":20},{"value":"older","time":10}]})");
}

}  // namespace
}  // namespace tev_model_item

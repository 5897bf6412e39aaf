// serialize_item: loaded items written back onto copies of their documents,
// edits that change only what they must, new items and duplicates.
#include "model/tev-item-format/item.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "model/tev-item-format/testing/fixture_files.h"
#include "model/tev-item-format/testing/stored_item.h"
#include "model/tev-model-item/duplicate.h"
#include "model/tev-model-item/testing/json_text.h"

namespace tev_item_format {
namespace {

using tev_json::Json;
using tev_model_item::Item;
using tev_model_item::testing::dump;
using tev_model_item::testing::parse;
using testing::fixture_texts;
using testing::item_from_record;

// A failure is recorded without ending the test, and empty documents are returned so that the
// caller's comparisons can still run and report.
SerializedItem serialized(const Item& item) {
  auto out = serialize_item(item);
  EXPECT_TRUE(out.has_value());
  return out.has_value() ? std::move(out).value() : SerializedItem{};
}

// The item of a record whose documents are the given ones.
Item reloaded(const Json& record, const SerializedItem& written) {
  // Starting from a copy of the record keeps everything outside the two documents, such as the
  // item's id, the same for the second load. The record must already hold both members, as their
  // pointers are written through directly.
  Json next = record;
  *tev_json::get_member(next, "overview") = written.overview;
  *tev_json::get_member(next, "details") = written.details;
  return *item_from_record(next);
}

// Compares dumped text rather than parsed values, so a change in member order or number form fails
// as well as a changed value.
TEST(ModelItemFormat, LoadedItemsWithoutAnEditComeBackByteForByte) {
  std::size_t count = 0;
  for (const auto& [name, text] : fixture_texts()) {
    SCOPED_TRACE(name);
    const Json record = parse(text);
    const auto item = item_from_record(record, name);
    ASSERT_TRUE(item.has_value());
    const SerializedItem once = serialized(*item);
    EXPECT_EQ(dump(once.overview), dump(*tev_json::get_member(record, "overview")));
    EXPECT_EQ(dump(once.details), dump(*tev_json::get_member(record, "details")));
    // Saving what was saved changes nothing.
    const SerializedItem twice = serialized(reloaded(record, once));
    EXPECT_EQ(dump(twice.overview), dump(once.overview));
    EXPECT_EQ(dump(twice.details), dump(once.details));
    ++count;
  }
  // The exact count keeps the loop from passing over an empty or shortened fixture set; adding a
  // fixture means raising it.
  EXPECT_EQ(count, 32u);
}

// The top-level keys whose values differ between two objects (missing on one
// side counts).
std::set<std::string> changed_keys(const Json& before, const Json& after) {
  std::set<std::string> out;
  // Both sides are walked because a key that was added exists only in after and one that was
  // removed only in before. A changed key is met twice, and the set keeps it once.
  for (const Json* side : {&before, &after}) {
    for (const auto& [key, value] : side->items()) {
      const Json* a = tev_json::get_member(before, key);
      const Json* b = tev_json::get_member(after, key);
      // The null checks come first so that a key missing on one side is recorded without being
      // dereferenced.
      if (a == nullptr || b == nullptr || dump(*a) != dump(*b)) out.insert(key);
    }
  }
  return out;
}

std::string dump_member(const Json& object, const char* key) {
  const Json* v = tev_json::get_member(object, key);
  // No JSON text begins with "<", so the marker cannot be mistaken for a real value. Two absent
  // members do compare equal.
  return v != nullptr ? dump(*v) : std::string("<absent>");
}

bool contains(const Json* value, const std::string& text) {
  // This is a plain text search in the compact dump, so the wanted fragment must be written
  // without spaces and with its members in stored order.
  return value != nullptr && dump(*value).find(text) != std::string::npos;
}

// Applies each edit to a loaded item and compares the exact set of top-level keys that changed in
// each document. A save that touches one key too many fails just like one that misses a change.
TEST(ModelItemFormat, EditsChangeOnlyWhatTheyMust) {
  std::string text = testing::read_file(testing::fixtures_dir() / "login.json");
  // A passkey of a type this library does not know.
  const std::string known_type = R"("type":"webauthn")";
  // Without this check a missing fragment would pass npos to replace, which throws instead of
  // giving a readable failure.
  ASSERT_NE(text.find(known_type), std::string::npos);
  text.replace(text.find(known_type), known_type.size(), R"("type":"future-passkey")");
  const Json record = parse(text);
  const Json& stored_overview = *tev_json::get_member(record, "overview");
  const Json& stored_details = *tev_json::get_member(record, "details");
  const Item loaded = *item_from_record(record, "login");

  // The two sets name the top-level keys an edit may change; an empty set means that document must
  // come back unchanged.
  struct Edit {
    const char* name;
    std::function<void(Item&)> apply;
    std::set<std::string> overview_keys;
    std::set<std::string> details_keys;
  };
  using tev_model_item::SectionField;
  using tev_model_item::SectionFieldValue;
  // The last two edits touch only metadata, which is in neither document, so both of their sets
  // are empty. The removal erases the second field of the first section, so the fixture needs at
  // least two fields there.
  const std::vector<Edit> edits = {
      {"title", [](Item& i) { i.overview.title = "Renamed"; }, {"title"}, {}},
      // The username is also the subtitle.
      {"one field value", [](Item& i) { i.details.login_fields[0].value = "bob@example.com"; }, {"ainfo"}, {"fields"}},
      {"field added",
       [](Item& i) {
         i.details.sections[0].fields.push_back(
             SectionField::create("added1", "Added", SectionFieldValue::Text{"new value"}));
       },
       {},
       {"sections"}},
      {"field removed", [](Item& i) { i.details.sections[0].fields.erase(i.details.sections[0].fields.begin() + 1); },
       {},
       {"sections"}},
      {"url added",
       [](Item& i) {
         tev_model_item::ItemUrl url;
         url.url = "https://second.example.com";
         url.label = "second";
         i.overview.urls.push_back(url);
       },
       {"URLs"},
       {}},
      {"history entry added", [](Item& i) { i.add_password_history("older-secret", 1600000000); }, {},
       {"passwordHistory"}},
      {"archive", [](Item& i) { i.metadata.state = tev_model_item::ItemState::Archived; }, {}, {}},
      {"favourite", [](Item& i) { i.metadata.favorite = true; }, {}, {}},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    // Each edit gets its own copy of the loaded item, so edits do not pile up and each result is
    // compared with the same stored documents.
    Item item = loaded;
    edit.apply(item);
    const SerializedItem out = serialized(item);
    EXPECT_EQ(changed_keys(stored_overview, out.overview), edit.overview_keys);
    EXPECT_EQ(changed_keys(stored_details, out.details), edit.details_keys);
    // What this library does not read survives every edit.
    EXPECT_TRUE(contains(tev_json::get_member(out.overview, "x-client-meta"), R"("rev":3)"));
    // The passkey is compared whole, because its type was changed above to one the library does
    // not know. The checks after it look inside lists that some edits rewrite: adding a history
    // entry, for example, must still leave the entry with time 1.5 in place.
    EXPECT_TRUE(contains(tev_json::get_member(out.details, "x-details-meta"), R"("schema":2)"));
    EXPECT_EQ(dump_member(out.details, "passkey"), dump_member(stored_details, "passkey"));
    EXPECT_TRUE(contains(tev_json::get_member(out.details, "passwordHistory"), R"({"value":"x","time":1.5})"));
    EXPECT_TRUE(contains(tev_json::get_member(out.details, "sections"), R"("k":"widget")"));
    EXPECT_TRUE(contains(tev_json::get_member(out.details, "fields"), R"("raw-login-entry")"));
  }
}

// The written keys, in order.
std::vector<std::string> keys_of(const Json& object) {
  std::vector<std::string> out;
  for (const auto& [key, value] : object.items()) out.push_back(key);
  return out;
}

// A duplicate has no stored documents, so the save starts from empty objects with unread entries
// off. Key order then comes from the writer alone, which is what the exact lists below pin down.
TEST(ModelItemFormat, NewItemsAndDuplicatesAreWrittenIntoEmptyObjectsInKeyOrder) {
  const Json record = parse(testing::read_file(testing::fixtures_dir() / "login.json"));
  const Item loaded = *item_from_record(record, "login");
  const Item copy = tev_model_item::duplicate(loaded);
  ASSERT_FALSE(copy.has_stored_documents());
  const SerializedItem out = serialized(copy);

  // This is the full list of overview keys the test accepts. The duplicate writes 15 of the 18:
  // scope, vqUserUUID and shortcut do not appear in its output.
  const std::vector<std::string> overview_order = {
      "title", "ainfo", "url",   "URLs",  "passkey", "ps",    "pbe",   "pgrng",   "tags",
      "scope", "autosubmit", "vqUserUUID", "appIds", "icons", "vigilorExclusions", "locations", "shortcut", "lh"};
  const std::vector<std::string> details_order = {"notesPlain", "password", "passwordHistory", "passkey",
                                                  "fields",     "htmlForm", "sections",        "documentAttributes"};
  EXPECT_EQ(keys_of(out.overview),
            (std::vector<std::string>{"title", "ainfo", "url", "URLs", "passkey", "ps", "pbe", "pgrng", "tags",
                                      "autosubmit", "appIds", "icons", "vigilorExclusions", "locations", "lh"}));
  EXPECT_EQ(keys_of(out.details), (std::vector<std::string>{"notesPlain", "password", "passwordHistory", "passkey",
                                                            "fields", "htmlForm", "sections"}));
  // Only keys of the writer tables: nothing of the stored documents is carried over.
  for (const std::string& k : keys_of(out.overview)) {
    EXPECT_NE(std::find(overview_order.begin(), overview_order.end(), k), overview_order.end()) << k;
  }
  // The edit test requires these same members to survive; here they must be gone, since the
  // duplicate does not carry the stored documents they came from.
  EXPECT_EQ(tev_json::get_member(out.overview, "x-client-meta"), nullptr);
  EXPECT_EQ(tev_json::get_member(out.details, "x-details-meta"), nullptr);
  EXPECT_FALSE(contains(tev_json::get_member(out.details, "fields"), "raw-login-entry"));

  // An item made in memory.
  Item fresh;
  // Only the category, id, title and notes are set, so each key in the output can be traced to one
  // of them. The id and category are metadata and appear in neither document.
  fresh.metadata.category = tev_vq_schema::categories::CategoryKind::SecureNote;
  fresh.metadata.id = tev_uuid::Uuid<tev_uuid::Item>("new-item");
  fresh.overview.title = "Plans";
  fresh.details.notes = "first line\nsecond";
  const SerializedItem made = serialized(fresh);
  // Absent and empty values write no key; "ainfo" is the note's first line.
  EXPECT_EQ(dump(made.overview), R"({"title":"Plans","ainfo":"first line"})");
  // In the raw literal, \n is a backslash and an n, the JSON escape for the real newline in the
  // notes.
  EXPECT_EQ(dump(made.details), R"({"notesPlain":"first line\nsecond"})");
}

}  // namespace
}  // namespace tev_item_format

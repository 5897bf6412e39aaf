/*
 * Checks that login fields and password history load from JSON text with the expected warnings,
 * and that saving an edited list merges it into the stored array. The save tests load records,
 * change the list, save into a copy of the stored details and compare the dumped text exactly, so
 * member order counts as well as content. With KeepUnread::on() unread members and elements have
 * to survive, while a save into an empty object shows the plain form of a new record.
 */
#include "model/tev-model-item/json/login_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/tev-log/testing/log_capture.h"
#include "model/tev-model-item/item.h"
#include "model/tev-model-item/testing/json_text.h"

namespace tev_model_item::json {
namespace {

using tev_model_item::testing::dump;
using tev_model_item::testing::parse;

using tev_log::Level;
using tev_log::testing::ScopedLogCapture;

// Uses EXPECT because GoogleTest's ASSERT macros work only in functions that return void. It also
// requires every captured record to be a warning, whatever its text.
std::vector<std::string> messages(const ScopedLogCapture& capture) {
  std::vector<std::string> out;
  for (const auto& r : capture.records()) {
    EXPECT_EQ(r.level, Level::Warn);
    out.push_back(r.message);
  }
  return out;
}

// The three entries order their members differently, and each carries one that the loader doesn't
// know (x, y, z). A save that rebuilt the objects instead of editing them would change this text.
const std::string kStored =
    R"({"fields":[{"id":"u","value":"alice","name":"username","type":"T","designation":"username","x":1},)"
    R"({"value":"pw","id":"p","name":"password","type":"P","designation":"password","y":[2]},)"
    R"({"type":"B","value":"","id":"s","name":"submit","z":{}}],"notesPlain":"n"})";

TEST(ModelLoginFields, LoadingDropsWhatIsNotAField) {
  ScopedLogCapture capture;
  // 5 is no object and {} holds none of the four texts. The third element loads on its id alone,
  // and its empty designation reads as none.
  const auto fields = load_login_fields(parse(R"({"fields":[5,{},{"id":"x","designation":""}]})"));
  ASSERT_EQ(fields.size(), 1u);
  // The first value is the index in the stored array, 2, and not the place in the result, 0.
  EXPECT_EQ(fields[0], (LoginField{2, "", "x", "", "", std::nullopt}));
  EXPECT_EQ(messages(capture), std::vector<std::string>(2, "unable to load LoginField as object"));
  // A number and a null are no strings, so this object has no readable text and gives no record.
  const auto numbers = load_login_fields(parse(R"({"fields":[{"value":3,"id":null}]})"));
  EXPECT_TRUE(numbers.empty());
  EXPECT_TRUE(load_login_fields(parse(R"({"fields":{"id":"x"}})")).empty());
}

TEST(ModelLoginFields, SavesOntoTheStoredArray) {
  const Json stored = parse(kStored);
  const auto loaded = load_login_fields(stored);
  ASSERT_EQ(loaded.size(), 3u);

  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas below can't capture anything. Each gets its own
    // copy of the loaded records and returns the edited list.
    std::vector<LoginField> (*edit)(std::vector<LoginField>);
    std::string expected;
  };
  // Records carry their stored index through the edits. After the middle one is erased, the
  // "submit" record sits at place 1 but still holds index 2, so it is written over its own element
  // and keeps "z". The inserted record has no index and becomes a new object.
  const Case cases[] = {
      {"unchanged: byte for byte", [](std::vector<LoginField> f) { return f; }, kStored},
      {"the middle record removed",
       [](std::vector<LoginField> f) {
         f.erase(f.begin() + 1);
         return f;
       },
       R"({"fields":[{"id":"u","value":"alice","name":"username","type":"T","designation":"username","x":1},)"
       R"({"type":"B","value":"","id":"s","name":"submit","z":{}}],"notesPlain":"n"})"},
      {"a new record inserted first is written first",
       [](std::vector<LoginField> f) {
         f.insert(f.begin(), LoginField{std::nullopt, "v", "n1", "new", "T", std::nullopt});
         return f;
       },
       R"({"fields":[{"value":"v","id":"n1","name":"new","type":"T"},)"
       R"({"id":"u","value":"alice","name":"username","type":"T","designation":"username","x":1},)"
       R"({"value":"pw","id":"p","name":"password","type":"P","designation":"password","y":[2]},)"
       R"({"type":"B","value":"","id":"s","name":"submit","z":{}}],"notesPlain":"n"})"},
      {"edits in place, designation removed",
       [](std::vector<LoginField> f) {
         f[0].value = "bob";
         f[0].designation.reset();
         std::swap(f[1], f[2]);
         return f;
       },
       R"({"fields":[{"id":"u","value":"bob","name":"username","type":"T","x":1},)"
       R"({"type":"B","value":"","id":"s","name":"submit","z":{}},)"
       R"({"value":"pw","id":"p","name":"password","type":"P","designation":"password","y":[2]}],"notesPlain":"n"})"},
      {"an empty list removes the key", [](std::vector<LoginField>) { return std::vector<LoginField>{}; },
       R"({"notesPlain":"n"})"},
  };
  for (const Case& c : cases) {
    // Each row starts again from the stored details, so no edit reaches the next row.
    Json copy = stored;
    save_login_fields(copy, c.edit(loaded), KeepUnread::on());
    EXPECT_EQ(dump(copy), c.expected) << c.name;
  }

  // An empty object has no array to match the indices against, so x, y and z are gone and the
  // members come in the writer's own order: value, id, name, type, designation.
  Json fresh = Json::object();
  save_login_fields(fresh, loaded);
  EXPECT_EQ(dump(fresh), R"({"fields":[{"value":"alice","id":"u","name":"username","type":"T","designation":"username"},)"
                         R"({"value":"pw","id":"p","name":"password","type":"P","designation":"password"},)"
                         R"({"value":"","id":"s","name":"submit","type":"B"}]})");
}

TEST(ModelLoginFields, EntriesThatDidNotLoadStayAtTheirIndex) {
  // Elements 0 and 2 give no record, so the two loaded records hold the indices 1 and 3.
  const std::string stored = R"({"fields":["text",{"id":"a","value":"1"},{"q":1},{"id":"b","name":7}]})";
  const Json details = parse(stored);
  const auto loaded = load_login_fields(details);
  ASSERT_EQ(loaded.size(), 2u);
  Json copy = details;
  save_login_fields(copy, loaded, KeepUnread::on());
  // "name": 7 stays (it did not read); absent texts are written, as always.
  EXPECT_EQ(dump(copy), R"({"fields":["text",{"id":"a","value":"1","name":"","type":""},{"q":1},)"
                        R"({"id":"b","name":7,"value":"","type":""}]})");

  Json removed = details;
  // Only the record from index 3 is left. "text" returns to index 0, the record takes index 1, and
  // {"q":1} returns to index 2.
  save_login_fields(removed, {loaded[1]}, KeepUnread::on());
  EXPECT_EQ(dump(removed), R"({"fields":["text",{"id":"b","name":7,"value":"","type":""},{"q":1}]})");
  Json empty = details;
  // Without records the two unread elements close up, and the key stays because its array isn't
  // empty.
  save_login_fields(empty, {}, KeepUnread::on());
  EXPECT_EQ(dump(empty), R"({"fields":["text",{"q":1}]})");
  Json fresh = Json::object();
  save_login_fields(fresh, loaded);
  EXPECT_EQ(dump(fresh), R"({"fields":[{"value":"1","id":"a","name":"","type":""},{"value":"","id":"b","name":"","type":""}]})");
}

TEST(ModelPasswordHistory, LoadingAndTheTimeWarning) {
  ScopedLogCapture capture;
  // 1.5 is no integer, and 9223372036854775808 is 2^63, one more than a signed 64-bit value can
  // hold. -1 is a valid time, and the missing value beside it reads as "".
  const auto history = load_password_history(
      parse(R"({"passwordHistory":[{"value":"a","time":1.5},{"time":-1},7,{"value":"b","time":9223372036854775808}]})"));
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0], (PasswordHistory{1, "", -1}));
  // An object with a bad time logs two records and the number 7 just one, so the four elements
  // give 2 + 0 + 1 + 2 = 5.
  EXPECT_EQ(messages(capture), (std::vector<std::string>{
                                   "invalid time value for PasswordHistory item",
                                   "unable to load invalid PasswordHistory object data",
                                   "unable to load invalid PasswordHistory object data",
                                   "invalid time value for PasswordHistory item",
                                   "unable to load invalid PasswordHistory object data",
                               }));
}

TEST(ModelPasswordHistory, SavesOntoTheStoredArray) {
  const std::string stored =
      R"({"passwordHistory":[{"value":"new","time":30,"k":1},{"value":"x","time":1.5},{"time":-1,"value":"old","m":2}]})";
  const Json details = parse(stored);
  auto history = load_password_history(details);
  ASSERT_EQ(history.size(), 2u);

  // Opened after the load, so that only warnings from the save are counted.
  ScopedLogCapture capture;
  Json copy = details;
  save_password_history(copy, history, KeepUnread::on());
  EXPECT_EQ(dump(copy), stored);
  // The failed entry is found again by reading it, which warns again.
  EXPECT_EQ(messages(capture), std::vector<std::string>{"invalid time value for PasswordHistory item"});

  // The new entry has no index. On saving it comes out at index 0, the unread entry returns to its
  // index 1, and the loaded ones follow in list order with their extra members.
  history.insert(history.begin(), PasswordHistory{std::nullopt, "newest", 40});
  Json added = details;
  save_password_history(added, history, KeepUnread::on());
  EXPECT_EQ(dump(added), R"({"passwordHistory":[{"value":"newest","time":40},{"value":"x","time":1.5},)"
                         R"({"value":"new","time":30,"k":1},{"time":-1,"value":"old","m":2}]})");

  Json fresh = Json::object();
  save_password_history(fresh, history);
  EXPECT_EQ(dump(fresh), R"({"passwordHistory":[{"value":"newest","time":40},{"value":"new","time":30},{"value":"old","time":-1}]})");

  // No unread element remains here, so the key goes away with the last entry.
  Json none = parse(R"({"passwordHistory":[{"value":"a","time":1}]})");
  save_password_history(none, {}, KeepUnread::on());
  EXPECT_EQ(dump(none), "{}");
}

TEST(ModelPasswordHistory, AnAddedEntryIsWrittenFirst) {
  const std::string stored = R"({"passwordHistory":[{"value":"b","time":20,"k":1},{"time":10,"value":"a","m":[]}]})";
  Item item;
  item.stored_details = std::make_shared<const Json>(parse(stored));
  // The loaded entries hold the indices 0 and 1 of stored_details, so the save below has to go
  // into a copy of those same details.
  item.details.password_history = load_password_history(*item.stored_details);
  item.add_password_history("c", 30);
  item.add_password_history("b", 20);  // already there
  Json copy = *item.stored_details;
  save_password_history(copy, item.details.password_history, KeepUnread::on());
  EXPECT_EQ(dump(copy), R"({"passwordHistory":[{"value":"c","time":30},{"value":"b","time":20,"k":1},)"
                        R"({"time":10,"value":"a","m":[]}]})");
  // Read back, the history is newest first, as peers read it.
  std::vector<std::int64_t> times;
  for (const auto& h : load_password_history(copy)) times.push_back(h.time);
  EXPECT_EQ(times, (std::vector<std::int64_t>{30, 20, 10}));
}

}  // namespace
}  // namespace tev_model_item::json

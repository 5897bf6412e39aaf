/*
 * Checks the helpers that read and edit item JSON, mostly by comparing dumped text, so member
 * order counts as well as values. Scalar and child-object writers come first, then lists:
 * read_list turns stored elements into entries that point into the shared document and sets aside
 * those the callback rejects, and save_array_into_item_json puts both groups back. Entry,
 * write_entry, loaded and read_named are small fixtures for those list tests. Where log output
 * matters, a ScopedLogCapture has to be alive before the call under test runs.
 */
#include "model/tev-model-item/json/json_edit.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/tev-log/testing/log_capture.h"
#include "model/tev-model-item/testing/json_text.h"

namespace tev_model_item::json {
namespace {

using tev_model_item::testing::dump;
using tev_model_item::testing::parse;
using tev_model_item::testing::shared;

using tev_log::Level;
using tev_log::testing::ScopedLogCapture;

// Removal does not shift the later members down: "c", the last one, takes the slot of "a", so the
// order becomes c, b. Expected texts elsewhere in these tests depend on this order.
TEST(ModelJsonEdit, RemovalMovesTheLastMemberIntoTheSlot) {
  Json object = parse(R"({"a":1,"b":2,"c":3})");
  remove_key(object, "a");
  EXPECT_EQ(dump(object), R"({"c":3,"b":2})");
  // Removing a key that is not there leaves the object as it was, and so does saving an absent
  // optional under such a key.
  remove_key(object, "zz");
  EXPECT_EQ(dump(object), R"({"c":3,"b":2})");
  save_string(object, "absent", std::optional<std::string_view>());
  EXPECT_EQ(dump(object), R"({"c":3,"b":2})");
}

TEST(ModelJsonEdit, ScalarWritersUseTheirNumberAndTextForms) {
  struct Case {
    const char* name;
    // A captureless lambda converts to this plain function pointer, so a case can't carry state of
    // its own.
    void (*edit)(Json&);
    const char* expected;
  };
  // Keys are chosen by purpose: "k" is absent from the starting object and shows appending, while
  // "a" is present and shows replacing or removing. A float is widened to double before it is
  // written, so 0.1f appears with the digits of its nearest float value. JSON has no NaN or
  // infinity, hence null, and a whole double keeps its ".0" so that it stays distinct from an
  // integer.
  const Case cases[] = {
      {"f32 0.1 widened", [](Json& o) { save_or_remove(o, "k", std::optional<float>(0.1f)); },
       R"({"a":1,"k":0.10000000149011612})"},
      {"f32 NaN", [](Json& o) { save_or_remove(o, "k", std::optional<float>(std::numeric_limits<float>::quiet_NaN())); },
       R"({"a":1,"k":null})"},
      {"f64 infinity", [](Json& o) { update_json_f64(o, "k", std::numeric_limits<double>::infinity()); },
       R"({"a":1,"k":null})"},
      {"f64 whole", [](Json& o) { update_json_f64(o, "k", 2.0); }, R"({"a":1,"k":2.0})"},
      {"i64 -5", [](Json& o) { update_json_i64(o, "k", -5); }, R"({"a":1,"k":-5})"},
      {"i64 5", [](Json& o) { update_json_i64(o, "k", 5); }, R"({"a":1,"k":5})"},
      {"u8", [](Json& o) { save_or_remove(o, "k", std::optional<std::uint8_t>(200)); }, R"({"a":1,"k":200})"},
      {"bool", [](Json& o) { save_or_remove(o, "k", std::optional<bool>(false)); }, R"({"a":1,"k":false})"},
      {"json value", [](Json& o) { save_or_remove(o, "k", std::optional<Json>(parse(R"([1,{"x":null}])"))); },
       R"({"a":1,"k":[1,{"x":null}]})"},
      {"replaces in place", [](Json& o) { save_or_remove(o, "a", std::optional<std::string>("x")); },
       R"({"a":"x"})"},
      {"absent removes", [](Json& o) { save_or_remove(o, "a", std::optional<std::string_view>()); }, R"({})"},
      {"empty str removes", [](Json& o) { save_non_empty_str(o, "a", ""); }, R"({})"},
      {"update str keeps empty", [](Json& o) { update_json_str(o, "a", ""); }, R"({"a":""})"},
      {"no bytes", [](Json& o) { save_vec_to_base64url(o, "k", std::span<const std::uint8_t>()); },
       R"({"a":1,"k":""})"},
      {"url alphabet, no padding",
       [](Json& o) {
         // The 24 bits split into the six-bit groups 62, 63, 63, 62. The URL alphabet writes 62 as
         // "-" and 63 as "_", giving "-__-", where the standard alphabet would give "+//+".
         const std::uint8_t bytes[] = {0xfb, 0xff, 0xfe};
         save_vec_to_base64url(o, "k", std::span<const std::uint8_t>(bytes));
       },
       R"({"a":1,"k":"-__-"})"},
      {"bytes absent", [](Json& o) { save_vec_to_base64url(o, "a", std::nullopt); }, R"({})"},
  };
  for (const Case& c : cases) {
    // A fresh object for each case keeps one edit from affecting the next.
    Json object = parse(R"({"a":1})");
    c.edit(object);
    EXPECT_EQ(dump(object), c.expected) << c.name;
  }
  // The dumped text can't show whether 5 is held as a signed or an unsigned number, so the stored
  // type is checked directly. This matters to readers that test is_number_unsigned, such as the
  // size readers for document attributes.
  Json signs = parse("{}");
  update_json_i64(signs, "neg", -5);
  update_json_i64(signs, "pos", 5);
  // is_number_integer is also true for unsigned numbers, so the second condition is what proves
  // that -5 is held as signed.
  EXPECT_TRUE(tev_json::get_member(signs, "neg")->is_number_integer() &&
              !tev_json::get_member(signs, "neg")->is_number_unsigned());
  EXPECT_TRUE(tev_json::get_member(signs, "pos")->is_number_unsigned());
}

TEST(ModelJsonEdit, ChildObjectIsEditedInPlace) {
  Json object = parse(R"({"a":1,"x":"x","b":2})");
  // child_object returns a reference into the parent, so the write lands there without a separate
  // store. The string "x" is replaced by an empty object in the same position, between "a" and
  // "b".
  update_json_str(child_object(object, "x"), "k", "v");
  EXPECT_EQ(dump(object), R"({"a":1,"x":{"k":"v"},"b":2})");
  // The member is already an object now, so it is reused and "k" survives beside the new "l".
  update_json_str(child_object(object, "x"), "l", "w");
  EXPECT_EQ(dump(object), R"({"a":1,"x":{"k":"v","l":"w"},"b":2})");
  // Calling it for an absent key is an edit in itself: an empty object is appended even though
  // nothing is written into it.
  child_object(object, "new");
  EXPECT_EQ(dump(object), R"({"a":1,"x":{"k":"v","l":"w"},"b":2,"new":{}})");
}

// A list element as the model would hold it. The source points at the stored element the entry
// came from; a default one marks an entry with no stored origin, whose output then holds just what
// write_entry writes.
struct Entry {
  std::string name;
  SourceObject source;
};

// Writes the name alone, so any other key in the output, such as "x" or "y", must have come from
// the entry's source.
void write_entry(const Entry& e, Json& object) { update_json_str(object, "name", e.name); }

// The name is passed separately so that it can differ from the stored one. With index 2 and "B"
// the source is {"y":2,"name":"b"}, and saving gives {"y":2,"name":"B"}: the changed key keeps its
// place. The index must be valid, because the document is const and is read without a bounds
// check.
Entry loaded(const std::shared_ptr<const Json>& doc, std::size_t i, std::string name) {
  return Entry{std::move(name), SourceObject::from_document(doc).member((*doc)["list"][i])};
}

TEST(ModelJsonEdit, ArrayWalkPlacesEntriesAndUnrecognisedElements) {
  const auto stored = shared(R"({"list":[{"name":"a","x":1},7,{"y":2,"name":"b"},"s"]})");
  const SourceObject owner = SourceObject::from_document(stored);
  // Uses one index both as the recorded position and as the element to take, the way a failed read
  // would record it. Cases that need the two to differ build the pair by hand.
  auto raw = [&](std::size_t i) { return UnrecognizedEntry{i, owner.member((*stored)["list"][i])}; };

  struct Case {
    const char* name;
    const char* before;
    std::vector<Entry> entries;
    // The index is the position in the list as it was read. It is honoured when the output reaches
    // that far: 1 falls between two entries, but 5 after a single entry lands at position 1.
    UnrecognizedArrayEntries unrecognized;
    // Matters here when there is nothing to write and the stored member is not an array: on leaves
    // "text" alone, off removes the key.
    KeepUnread keep;
    const char* after;
  };
  // With failures recorded at 3 and 7 and no entries, the gaps are not filled: the two values
  // follow each other as ["s",7]. Where nothing is left and the key goes, "k" moves into the freed
  // slot as the last member, which is why "z" still comes first.
  const Case cases[] = {
      {"entry, raw at 1, entry", R"({"list":[]})", {Entry{"e1", {}}, Entry{"e2", {}}}, {raw(1)}, KeepUnread::off(),
       R"({"list":[{"name":"e1"},7,{"name":"e2"}]})"},
      {"only failures at 3 and 7 give two elements", R"({})", {}, {{3, owner.member((*stored)["list"][3])},
                                                                    {7, owner.member((*stored)["list"][1])}},
       KeepUnread::off(), R"({"list":["s",7]})"},
      {"nothing left removes the key", R"({"z":0,"list":[1,2],"k":1})", {}, {}, KeepUnread::off(), R"({"z":0,"k":1})"},
      {"nothing left removes a non-array", R"({"list":"text","k":1})", {}, {}, KeepUnread::off(), R"({"k":1})"},
      {"a non-array stays when stored members are kept", R"({"list":"text","k":1})", {}, {}, KeepUnread::on(),
       R"({"list":"text","k":1})"},
      {"source keys stay in order, written keys in place",
       R"({"list":[]})", {loaded(stored, 2, "B"), loaded(stored, 0, "A")}, {}, KeepUnread::off(),
       R"({"list":[{"y":2,"name":"B"},{"name":"A","x":1}]})"},
      {"a system entry on a slot of another object keeps none of its keys",
       R"({"list":[{"name":"old","secret":1},{"q":1}]})", {Entry{"new", {}}}, {}, KeepUnread::off(),
       R"({"list":[{"name":"new"}]})"},
      {"a shrunk list puts failures after the entries", R"({"list":[]})", {Entry{"e", {}}},
       {{5, owner.member((*stored)["list"][1])}}, KeepUnread::off(), R"({"list":[{"name":"e"},7]})"},
      {"a non-array becomes an array in its place", R"({"list":3,"k":1})", {Entry{"e", {}}}, {}, KeepUnread::on(),
       R"({"list":[{"name":"e"}],"k":1})"},
      {"an absent key is appended", R"({"k":1})", {Entry{"e", {}}}, {}, KeepUnread::off(),
       R"({"k":1,"list":[{"name":"e"}]})"},
  };
  for (const Case& c : cases) {
    Json object = parse(c.before);
    // Extra keys come from an entry's source, not from whatever sits at the same position in the
    // target. That is why "secret" disappears when a sourceless entry is written over slot 0.
    save_array_into_item_json(object, "list", c.entries, c.unrecognized, write_entry, c.keep);
    EXPECT_EQ(dump(object), c.after) << c.name;
  }
  // The stored document is never touched.
  EXPECT_EQ(dump(*stored), R"({"list":[{"name":"a","x":1},7,{"y":2,"name":"b"},"s"]})");
}

// Rejects an element by returning nullopt; logging and recording the failure are left to
// read_list. The source is left empty here as well, and the pointer checks below show that it is
// set by the time the entry reaches the list.
std::optional<Entry> read_named(const SourceObject& element, std::size_t) {
  if (!element->is_object()) return std::nullopt;
  std::optional<std::string> name = load_string(*element, "name");
  if (!name.has_value()) return std::nullopt;
  return Entry{std::move(*name), {}};
}

TEST(ModelJsonEdit, ListReadingSharesElementsAndRecordsFailures) {
  // Positions 1 and 3 fail for different reasons: 5 is not an object, and the last element has
  // "nam" where "name" is needed.
  const auto stored = shared(R"({"list":[{"name":"a"},5,{"name":"b"},{"nam":"c"}]})");
  const SourceObject owner = SourceObject::from_document(stored);
  std::vector<Entry> entries;
  UnrecognizedArrayEntries unrecognized;
  ScopedLogCapture capture;
  read_list(owner, *stored, "list", "Entry is not an object", entries, unrecognized, read_named);

  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "a");
  EXPECT_EQ(entries[1].name, "b");
  // Comparing addresses rather than values proves that the entry refers to the element inside the
  // stored document and not to an equal copy.
  EXPECT_EQ(entries[0].source.get(), &(*stored)["list"][0]);
  EXPECT_EQ(entries[1].source.get(), &(*stored)["list"][2]);
  ASSERT_EQ(unrecognized.size(), 2u);
  // The recorded index counts all elements, not just failures, so the second failure is 3 and not
  // 1. Saving needs this to put the value back in its place.
  EXPECT_EQ(unrecognized[0].index, 1u);
  EXPECT_EQ(unrecognized[1].index, 3u);
  EXPECT_EQ(unrecognized[0].value.get(), &(*stored)["list"][1]);
  const auto records = capture.records();
  ASSERT_EQ(records.size(), 2u);
  for (const auto& r : records) {
    EXPECT_EQ(r.level, Level::Warn);
    EXPECT_EQ(r.message, "Entry is not an object");
  }

  // Written back onto a copy, the document is unchanged.
  Json copy = *stored;
  // Entries return to 0 and 2 and the failures to 1 and 3, so even the element with the misspelt
  // key survives the round trip.
  save_array_into_item_json(copy, "list", entries, unrecognized, write_entry, KeepUnread::on());
  EXPECT_EQ(copy, *stored);

  // Absent and non-array lists read as empty.
  for (const char* text : {R"({})", R"({"list":{"name":"a"}})", R"({"list":"x"})"}) {
    const auto doc = shared(text);
    std::vector<Entry> none;
    UnrecognizedArrayEntries no_failures;
    read_list(SourceObject::from_document(doc), *doc, "list", "m", none, no_failures, read_named);
    EXPECT_TRUE(none.empty() && no_failures.empty()) << text;
  }
}

TEST(ModelJsonEdit, ThousandEntriesLoadWithoutCopies) {
  Json doc = Json::object();
  Json list = Json::array();
  for (int i = 0; i < 1000; ++i) list.push_back(Json::object({{"name", std::to_string(i)}, {"pad", std::string(64, 'p')}}));
  doc["list"] = std::move(list);
  const auto stored = std::make_shared<const Json>(std::move(doc));
  std::vector<Entry> entries;
  UnrecognizedArrayEntries unrecognized;
  // The temporary owner is gone once this statement ends, so afterwards just the local pointer and
  // the 1000 entry sources hold the document, which makes the use count 1001.
  read_list(SourceObject::from_document(stored), *stored, "list", "m", entries, unrecognized, read_named);
  ASSERT_EQ(entries.size(), 1000u);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    ASSERT_EQ(entries[i].source.get(), &(*stored)["list"][i]) << i;
  }
  // Every entry keeps the document alive.
  EXPECT_EQ(stored.use_count(), 1001);
}

TEST(ModelJsonEdit, KeyedReaders) {
  const Json object = parse(R"({"s":"text","e":"","n":5,"uuid":"abc","o":{}})");
  EXPECT_EQ(load_string(object, "s"), "text");
  // An empty string is a value and differs from a missing one, whereas a member of another type,
  // such as the number 5, reads the same as an absent member.
  EXPECT_EQ(load_string(object, "e"), "");
  EXPECT_EQ(load_string(object, "n"), std::nullopt);
  EXPECT_EQ(load_string(object, "missing"), std::nullopt);
  // The same split holds for load_uuid: empty text gives a present, empty id, and an object gives
  // none. load_item_uuid has no "none" result and falls back to empty text.
  EXPECT_EQ(load_uuid<tev_uuid::File>(object, "e"), tev_uuid::Uuid<tev_uuid::File>(""));
  EXPECT_EQ(load_uuid<tev_uuid::File>(object, "o"), std::nullopt);
  EXPECT_EQ(load_item_uuid(object).as_str(), "abc");
  EXPECT_EQ(load_item_uuid(parse(R"({"uuid":7})")).as_str(), "");
  EXPECT_EQ(load_item_uuid(parse("{}")).as_str(), "");

  const std::vector<std::uint8_t> bytes = {0xfb, 0xff, 0xfe};
  // Both alphabets decode to the same three bytes, and surplus "=" is accepted: four characters
  // already hold exactly 24 bits and need no padding.
  for (const char* text : {"-__-", "+//+", "+//+====", "-__-="}) {
    EXPECT_EQ(decode_bytes(text), bytes) << text;
  }
  EXPECT_EQ(decode_bytes("*"), std::nullopt);
}

TEST(ModelJsonEdit, ExpiryAlertReadAndWrite) {
  EXPECT_EQ(read_maybe_unknown_expiry_attribute_alert(parse("{}")), std::nullopt);

  const auto known = read_maybe_unknown_expiry_attribute_alert(parse(R"({"alertAt":["oneWeek",3]})"));
  ASSERT_TRUE(known.has_value() && known->is_known());
  EXPECT_EQ(known->known_value(), ExpiryAlertTime::relative(MaybeDiscreteValue::known(ExpiryDiscreteValue::OneWeek), 3));

  // An unrecognised shape is still a present value, distinct from the absent case above. It
  // carries the stored JSON, which lets the save below write {"when":-1} back unchanged.
  const auto unknown = read_maybe_unknown_expiry_attribute_alert(parse(R"({"alertAt":{"when":-1}})"));
  ASSERT_TRUE(unknown.has_value());
  EXPECT_FALSE(unknown->is_known());

  // "z" follows "alertAt" so that the dumps show replacement in place rather than removal and
  // appending.
  Json object = parse(R"({"alertAt":1,"z":0})");
  save_expiry_attribute_alert(object, unknown);
  EXPECT_EQ(dump(object), R"({"alertAt":{"when":-1},"z":0})");
  save_expiry_attribute_alert(object, known);
  EXPECT_EQ(dump(object), R"({"alertAt":["oneWeek",3],"z":0})");
  save_expiry_attribute_alert(object, std::nullopt);
  EXPECT_EQ(dump(object), R"({"z":0})");

  // A kept discrete value that cannot be written: logged, "alertAt" untouched.
  Json untouched = parse(R"({"alertAt":5})");
  // The byte 0xff can't occur in valid UTF-8, so this string has no JSON text form and serialising
  // the alert fails.
  const auto broken = MaybeExpiryAlertTime::known(
      ExpiryAlertTime::relative(MaybeDiscreteValue::unknown(tev_json::Value(std::string("\xff"))), 1));
  ScopedLogCapture capture;
  save_expiry_attribute_alert(untouched, broken);
  EXPECT_EQ(dump(untouched), R"({"alertAt":5})");
  const auto records = capture.records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, Level::Error);
  EXPECT_EQ(records[0].message, "Failed to serialize a ExpiryAlertTime<ExpiryDiscreteValue>");
}

// The optional passes through unchanged in both calls. Only the empty one logs, so exactly one
// record is expected.
TEST(ModelJsonEdit, InspectNoneLogsOnlyAbsentEntries) {
  ScopedLogCapture capture;
  EXPECT_EQ(inspect_none(std::optional<int>(3), "unable to load LoginField as object"), 3);
  EXPECT_EQ(inspect_none(std::optional<int>(), "unable to load LoginField as object"), std::nullopt);
  const auto records = capture.records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, Level::Warn);
  EXPECT_EQ(records[0].message, "unable to load LoginField as object");
}

}  // namespace
}  // namespace tev_model_item::json

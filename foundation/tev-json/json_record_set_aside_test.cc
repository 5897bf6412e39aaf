// Second keys of a field, and unknown members set aside instead of skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/tev-json/json_record.h"
#include "foundation/tev-json/json_writer.h"

namespace tev_json {
namespace {

struct Group {
  std::string name;
  std::string description;
};

tev::Result<Group, Error> read_group(Deserializer& d) {
  Group g;
  // One slot serves both keys, so the array form still has two elements and `desc` adds no third.
  TEV_TRY(read_record(d, Record{"Group"}, field("name", g.name), field("description", g.description).also("desc")));
  return g;
}

// Folds success and failure into one string, so a table row needs a single expected column.
std::string group_text(std::string_view json) {
  auto r = from_text_with(json, read_group);
  if (!r.has_value()) return "<error: " + r.error().display() + ">";
  return r.value().name + "|" + r.value().description;
}

TEST(JsonRecordSecondKey, EitherKeyFillsTheFieldOnceAndErrorsNameTheMainKey) {
  struct Case {
    const char* json;
    const char* expected;
  };
  // A repeated key is placed at the closing quote of the second key: `desc` ends at column 36 in
  // the third row, `description` at column 25 in the fourth. The `Desc` row shows that the second
  // key is matched by case too.
  const Case cases[] = {
      {R"({"name":"a","description":"d"})", "a|d"},
      {R"({"desc":"d","name":"a"})", "a|d"},
      {R"({"name":"a","description":"d","desc":"e"})", "<error: duplicate field `description` at line 1 column 36>"},
      {R"({"desc":"e","description":"d","name":"a"})", "<error: duplicate field `description` at line 1 column 25>"},
      {R"({"name":"a"})", "<error: missing field `description` at line 1 column 12>"},
      {R"({"name":"a","Desc":"d"})", "<error: missing field `description` at line 1 column 23>"},
      {R"(["a","d"])", "a|d"},
  };
  for (const Case& c : cases) EXPECT_EQ(group_text(c.json), c.expected) << c.json;
}

struct Item {
  std::string uuid;
  Value::Object rest;
};

tev::Result<Item, Error> read_item(Deserializer& d) {
  Item item;
  Record record{"Item"};
  // The record holds a bare pointer into `item`, so `item` must stay in place until read_record
  // returns.
  record.set_aside = &item.rest;
  TEV_TRY(read_record(d, record, field("uuid", item.uuid)));
  return item;
}

TEST(JsonRecordSetAside, UnknownMembersAreKeptInArrivalOrderWithRepeats) {
  // The key `x` comes twice without a duplicate error, because only declared fields are checked
  // for repeats.
  auto r = from_text_with(R"({"x":[1,{"y":null}],"uuid":"u","z":2.50,"x":"again"})", read_item);
  ASSERT_TRUE(r.has_value()) << r.error().display();
  EXPECT_EQ(r.value().uuid, "u");
  const Value::Object& rest = r.value().rest;
  ASSERT_EQ(rest.size(), 3u);
  EXPECT_EQ(rest[0].key, "x");
  EXPECT_EQ(rest[1].key, "z");
  EXPECT_EQ(rest[2].key, "x");
  // Writing the value back shows that the nested array and object were kept whole.
  EXPECT_EQ(to_json_string(rest[0].value).value(), R"([1,{"y":null}])");
  EXPECT_TRUE(rest[1].value.as_number().is_float());
  EXPECT_EQ(rest[2].value, Value("again"));
}

TEST(JsonRecordSetAside, KnownKeysStillFailTwiceAndBadMembersFailTheRecord) {
  auto twice = from_text_with(R"({"uuid":"u","other":1,"uuid":"v"})", read_item);
  ASSERT_FALSE(twice.has_value());
  EXPECT_EQ(twice.error().display(), "duplicate field `uuid` at line 1 column 28");
  // A member set aside is still parsed, so its trailing comma fails the whole record as a syntax
  // error.
  auto malformed = from_text_with(R"({"uuid":"u","other":[1,}])", read_item);
  ASSERT_FALSE(malformed.has_value());
  EXPECT_TRUE(malformed.error().is_syntax());
  // Over a buffered value the members are set aside the same way.
  auto value = parse(R"({"a":true,"uuid":"u"})").value();
  // The reader works over `value`, which has to outlive it.
  ValueDeserializer vd(value);
  auto from_value = read_item(vd);
  ASSERT_TRUE(from_value.has_value());
  ASSERT_EQ(from_value.value().rest.size(), 1u);
  EXPECT_EQ(from_value.value().rest[0].value, Value(true));
}

}  // namespace
}  // namespace tev_json

/*
 * Checks documents through their written text and key order: edits in place, swap removal,
 * repeated keys, number forms, reader errors and documents held in records. Most cases parse a
 * literal, edit it and compare the dump, so they exercise the reader and writer as well.
 */
#include "foundation/tev-json/json_document.h"

#include <gtest/gtest.h>

namespace tev_json {
namespace {

// Joins the keys in stored order, so one short string shows the whole order; the tests use
// one-letter keys to keep it unambiguous.
std::string keys(const Json& object) {
  std::string out;
  for (const auto& kv : object.items()) out += kv.key();
  return out;
}

TEST(JsonDocument, ReplacesInPlaceAndAppends) {
  auto doc = Document::parse("{\"a\":1,\"b\":{\"x\":[1,2]},\"c\":\"s\"}");
  ASSERT_TRUE(doc.has_value());
  Document d = std::move(doc).value();
  EXPECT_TRUE(d.set("b", Json("replaced")));
  EXPECT_TRUE(d.set("d", Json(4)));
  EXPECT_EQ(d.dump().value(), "{\"a\":1,\"b\":\"replaced\",\"c\":\"s\",\"d\":4}");
  // The refused append must leave "a" at 1, which the get below confirms.
  EXPECT_FALSE(d.append("a", Json(9)));
  EXPECT_TRUE(d.append("e", Json::array()));
  EXPECT_EQ(keys(d.json()), "abcde");
  EXPECT_EQ(*d.get("a"), Json(1));
  EXPECT_EQ(d.get("zz"), nullptr);
}

TEST(JsonDocument, SwapRemovalMovesTheLastMemberIntoTheSlot) {
  struct Case {
    std::string remove;
    std::string order;
  };
  // Covers the first slot, an inner one, the one next to the last and the last itself, where
  // nothing moves.
  const Case cases[] = {{"a", "ebcd"}, {"b", "aecd"}, {"d", "abce"}, {"e", "abcd"}};
  for (const auto& c : cases) {
    Document d = Document::parse("{\"a\":1,\"b\":2,\"c\":3,\"d\":4,\"e\":5}").value();
    EXPECT_TRUE(d.swap_remove(c.remove));
    EXPECT_EQ(keys(d.json()), c.order) << c.remove;
    EXPECT_EQ(d.get(c.remove), nullptr);
  }
  Document one = Document::parse("{\"only\":true}").value();
  EXPECT_TRUE(one.swap_remove("only"));
  EXPECT_EQ(one.dump().value(), "{}");
  EXPECT_FALSE(one.swap_remove("only"));
  Json not_object = Json::array();
  EXPECT_FALSE(swap_remove_member(not_object, "a"));
  EXPECT_FALSE(set_member(not_object, "a", Json(1)));
}

TEST(JsonDocument, NestedObjectsAreEditedWithTheFreeFunctions) {
  Document d = Document::parse("{\"fields\":{\"k\":1,\"v\":2,\"t\":3}}").value();
  Json* fields = d.get("fields");
  ASSERT_NE(fields, nullptr);
  // "t" is last and takes the slot of "k", giving t, v; "n" is then appended after them.
  EXPECT_TRUE(swap_remove_member(*fields, "k"));
  EXPECT_TRUE(set_member(*fields, "n", Json(nullptr)));
  EXPECT_EQ(d.dump().value(), "{\"fields\":{\"t\":3,\"v\":2,\"n\":null}}");
}

TEST(JsonDocument, FromValueRepeatedKeysLastValueFirstPlace) {
  auto v = parse("{\"a\":1,\"b\":2,\"a\":3}");
  ASSERT_TRUE(v.has_value());
  Document d = Document::from_value(v.value());
  EXPECT_EQ(d.dump().value(), "{\"a\":3,\"b\":2}");
}

TEST(JsonDocument, KeepsNumberFormsAndTheFloatLayout) {
  // Holds the largest unsigned and the smallest signed 64-bit integer, a float with no fraction,
  // an exponent and a negative zero. The dump must match it byte for byte, so 3.0 may not become
  // 3.
  const std::string text = "{\"u\":18446744073709551615,\"i\":-9223372036854775808,\"f\":3.0,\"g\":1e21,\"h\":-0.0}";
  Document d = Document::parse(text).value();
  EXPECT_TRUE(d.get("u")->is_number_unsigned());
  EXPECT_TRUE(d.get("i")->is_number_integer());
  EXPECT_TRUE(d.get("f")->is_number_float());
  EXPECT_EQ(d.dump().value(), text);
  EXPECT_EQ(d.to_value(), parse(text).value());
}

TEST(JsonDocument, ReaderLimitsApply) {
  // Column 8 is the closing brace, not the comma at column 7.
  EXPECT_EQ(Document::parse("{\"a\":1,}").error().display(), "trailing comma at line 1 column 8");
  auto r = from_text<Document>("[1, {\"a\": null}]");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r.value().dump().value(), "[1,{\"a\":null}]");
}

struct Stored {
  std::string id;
  Json details;
};
tev::Result<Stored, Error> read_json(Deserializer& d, Tag<Stored>) {
  Stored s;
  TEV_TRY(read_record(d, Record{"Stored"}, field("id", s.id), field("details", s.details)));
  return s;
}

TEST(JsonDocument, DocumentsInsideRecords) {
  // "details" comes before "id" and repeats "z", so this checks that field order is free and that
  // the text path also keeps the first place and the last value.
  auto r = from_text<Stored>("{\"details\":{\"z\":1,\"a\":[{\"k\":\"v\"}],\"z\":2},\"id\":\"x\"}");
  ASSERT_TRUE(r.has_value()) << r.error().display();
  EXPECT_EQ(dump(r.value().details).value(), "{\"z\":2,\"a\":[{\"k\":\"v\"}]}");
  // Column 24 is the "]" counted from the start of the whole text, not from the start of the
  // nested document.
  EXPECT_EQ(from_text<Stored>("{\"id\":\"x\",\"details\":[1,]}").error().display(),
            "trailing comma at line 1 column 24");
}

TEST(JsonDocument, InvalidUtf8PutInByHandFailsTheDump) {
  Document d;
  // The byte 0xFF never occurs in UTF-8. Json stores it unchecked, so the error appears only on
  // writing.
  d.set("k", Json(std::string("\xff")));
  auto out = d.dump();
  ASSERT_FALSE(out.has_value());
  EXPECT_TRUE(out.error().is_data());
}

}  // namespace
}  // namespace tev_json

/*
 * Runs the field helpers against real JSON text, a value parsed beforehand and a writer. Reading
 * cases separate three outcomes: bytes, absence without an error, and a reader error. Writing
 * cases compare the finished text, alone and inside an object.
 */
#include "foundation/tev-encoding/format_base64url.h"

#include <gtest/gtest.h>

namespace tev_encoding::format::base64url {
namespace {

using Read = tev::Result<std::optional<Bytes>, tev_json::Error>;

Read read_text(std::string_view text) {
  // The lambda passes deserialize on as the reader for the whole text.
  return tev_json::from_text_with(text, [](tev_json::Deserializer& d) { return deserialize(d); });
}

TEST(Base64UrlField, Reading) {
  struct Case {
    std::string_view json;
    std::optional<Bytes> want;
  };
  const Case cases[] = {
      {"null", std::nullopt},
      {" \t\r\nnull ", std::nullopt},
      {"\"QQ\"", Bytes{0x41}},
      {"\"QR\"", Bytes{0x41}},           // unused bits ignored
      {"\"QQ==\"", Bytes{0x41}},
      {"\"\"", Bytes{}},                 // present and empty
      {"\"-_8\"", Bytes{0xfb, 0xff}},
      {"\"\\u0051Q\"", Bytes{0x41}},     // escapes resolved first
      {"\"%%\"", std::nullopt},          // undecodable: absent, no error
      {"\"+/8\"", std::nullopt},
      {"\"Q\"", std::nullopt},
  };
  for (const auto& c : cases) {
    auto r = read_text(c.json);
    // Stops here on an error, so value() below is only reached with a result.
    ASSERT_TRUE(r.has_value()) << c.json << ": " << r.error().display();
    EXPECT_EQ(r.value(), c.want) << c.json;
  }
}

TEST(Base64UrlField, ReaderErrors) {
  struct Case {
    std::string_view json, message;
  };
  // "nul" ends too early while "nulx" has a wrong letter, and the two give different messages. The
  // number and the array are well-formed JSON of the wrong type.
  const Case cases[] = {
      {"nul", "EOF while parsing a value"},
      {"nulx", "expected ident"},
      {"5", "invalid type: integer `5`, expected a string"},
      {"[\"QQ\"]", "invalid type: sequence, expected a string"},
      {"\"QQ", "EOF while parsing a string"},
  };
  for (const auto& c : cases) {
    auto r = read_text(c.json);
    ASSERT_FALSE(r.has_value()) << c.json;
    EXPECT_EQ(r.error().message(), c.message) << c.json;
  }
}

TEST(Base64UrlField, ReadingFromABufferedValue) {
  auto value = tev_json::parse("{\"k\":\"-_8\"}");
  ASSERT_TRUE(value.has_value());
  // The lookup result is dereferenced directly, which holds because the literal above contains
  // "k".
  tev_json::ValueDeserializer d(*value.value().find("k"));
  auto r = deserialize(d);
  ASSERT_TRUE(r.has_value());
  // The outer parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(r.value(), (Bytes{0xfb, 0xff}));
}

TEST(Base64UrlField, Writing) {
  struct Case {
    std::optional<Bytes> bytes;
    std::string_view json;
  };
  // No bytes and no value must stay apart: the empty string against null.
  const Case cases[] = {
      {std::nullopt, "null"},
      {Bytes{0x41}, "\"QQ\""},
      {Bytes{}, "\"\""},
      {Bytes{0xfb, 0xff}, "\"-_8\""},
  };
  for (const auto& c : cases) {
    tev_json::Writer w;
    serialize(c.bytes, w);
    // finish() is called on the moved writer, so each case starts with a new one.
    auto text = std::move(w).finish();
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text.value(), c.json);
  }
  // Inside a record, after the caller's key.
  tev_json::Writer w;
  w.begin_object();
  w.key("iv");
  // The helper writes the value only, so the key has to come first.
  serialize(Bytes{0x41}, w);
  w.end_object();
  EXPECT_EQ(std::move(w).finish().value(), "{\"iv\":\"QQ\"}");
}

}  // namespace
}  // namespace tev_encoding::format::base64url

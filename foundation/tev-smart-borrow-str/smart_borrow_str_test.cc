/*
 * Checks when a JSON string is read as a view into the input and when as an owned copy. Direct
 * reading borrows if there are no escapes and decodes otherwise, while reading through a
 * deserializer gives an owned value. Texts and error messages are compared with fixed expectations
 * or with the plain string reader.
 */
#include "foundation/tev-smart-borrow-str/smart_borrow_str.h"

#include <gtest/gtest.h>

namespace tev_smart_borrow_str {
namespace {

TEST(SmartBorrowStr, BorrowsUnescapedStringsFromTheInput) {
  // Kept in a named string because the result borrows from it and must not outlive it.
  const std::string input = " \"plain text \xc3\xa9\"\n";
  auto r = from_json_text(input);
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(r.value().is_borrowed());
  EXPECT_EQ(r.value().as_str(), "plain text \xc3\xa9");
  // The view points into the input itself.
  EXPECT_EQ(r.value().as_str().data(), input.data() + 2);
  // into_owned() can be called only on an rvalue, hence the move; here it copies the borrowed
  // bytes.
  EXPECT_EQ(std::move(r).value().into_owned(), "plain text \xc3\xa9");
}

// Whatever the fast path decides, the text equals what the JSON reader reads.
TEST(SmartBorrowStr, AgreesWithTheJsonReader) {
  struct Case {
    std::string_view json;
    bool borrowed;
  };
  // The first row has no escapes, so multi-byte characters and outer white space still allow
  // borrowing. In the second a single backslash is enough to force decoding, even for an escaped
  // slash.
  const Case cases[] = {
      {"\"\"", true},        {"\t\"x\"\r\n", true},   {"\"\xe2\x82\xac\"", true},
      {"\"a\\/b\"", false}, {"\"\\\\\"", false},   {"\"\\ud83d\\ude00\"", false},
  };
  for (const auto& c : cases) {
    auto r = from_json_text(c.json);
    auto reference = tev_json::from_text<std::string>(c.json);
    ASSERT_TRUE(r.has_value()) << c.json;
    ASSERT_TRUE(reference.has_value()) << c.json;
    EXPECT_EQ(r.value().is_borrowed(), c.borrowed) << c.json;
    EXPECT_EQ(r.value().as_str(), reference.value()) << c.json;
  }
}

TEST(SmartBorrowStr, OwnsDecodedStringsWithEscapes) {
  struct Case {
    std::string_view json, text;
  };
  const Case cases[] = {
      {"\"say \\\"hi\\\"\"", "say \"hi\""},
      {"\"\\u00e9\"", "\xc3\xa9"},
      {"\"a\\nb\"", "a\nb"},
  };
  for (const auto& c : cases) {
    auto r = from_json_text(c.json);
    ASSERT_TRUE(r.has_value()) << c.json;
    EXPECT_FALSE(r.value().is_borrowed());
    EXPECT_EQ(r.value().as_str(), c.text);
    EXPECT_EQ(std::move(r).value().into_owned(), c.text);
  }
}

TEST(SmartBorrowStr, ReaderErrorsForEverythingElse) {
  struct Case {
    std::string_view json, message;
  };
  // The borrowing path declines each of these inputs, so the message comes from the JSON reader.
  const Case cases[] = {
      {"5", "invalid type: integer `5`, expected a string"},
      {"null", "invalid type: null, expected a string"},
      {"\"abc", "EOF while parsing a string"},
      {"\"abc\" x", "trailing characters"},
      {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string"},
      {"\"\xff\"", "invalid unicode code point"},
  };
  for (const auto& c : cases) {
    auto r = from_json_text(c.json);
    ASSERT_FALSE(r.has_value()) << c.json;
    EXPECT_EQ(r.error().message(), c.message) << c.json;
  }
}

TEST(SmartBorrowStr, ThroughADeserializerItIsOwned) {
  auto r = tev_json::from_text<SmartBorrowStr>("\"x\"");
  ASSERT_TRUE(r.has_value());
  EXPECT_FALSE(r.value().is_borrowed());
  // Equality compares only the text, so an owned value can equal a borrowed one.
  EXPECT_EQ(r.value(), SmartBorrowStr::borrowed("x"));
}

}  // namespace
}  // namespace tev_smart_borrow_str

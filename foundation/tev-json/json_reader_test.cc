/*
 * Pins down the reader's behaviour from outside: the exact text and position of its failures, the
 * kind each number form is read as, string decoding, the nesting limit, and the looser checks of
 * skipping. Most tests run a table of inputs through parse, which reads one whole text into a
 * Value or gives an Error. The others drive a TextDeserializer step by step, where each call goes
 * on from the place the previous one reached. The expected messages are compared as whole strings,
 * so a change of wording or of a column in the reader shows up here.
 */
#include "foundation/tev-json/json_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tev_json {
namespace {

// Gives the error text of a reading that should fail. A text that is read after all yields
// "<read>", which equals no expected message, so the comparison fails with a clear output and
// error() is not called on a success.
std::string parse_failure(std::string_view text) {
  auto r = parse(text);
  if (r.has_value()) return "<read>";
  return r.error().display();
}

// Every failure of the reader, with its position. Columns count bytes from 1
// within the line; 0 when the line has no byte before the failure.
TEST(JsonReader, FailureTextsAndPositions) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      // End of the text.
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"\n", "EOF while parsing a value at line 2 column 0"},
      {"[", "EOF while parsing a list at line 1 column 1"},
      {"[1", "EOF while parsing a list at line 1 column 2"},
      {"{", "EOF while parsing an object at line 1 column 1"},
      {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
      {"{\"a\":", "EOF while parsing a value at line 1 column 5"},
      {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
      {"{\"a\":1,", "EOF while parsing a value at line 1 column 7"},
      {"[1,", "EOF while parsing a value at line 1 column 3"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"\"ab\\", "EOF while parsing a string at line 1 column 4"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1e", "EOF while parsing a value at line 1 column 2"},
      {"1e+", "EOF while parsing a value at line 1 column 3"},
      // Malformed JSON.
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
      {"nulx", "expected ident at line 1 column 4"},
      {"trUe", "expected ident at line 1 column 3"},
      {"x", "expected value at line 1 column 1"},
      {"[,1]", "expected value at line 1 column 2"},
      {"+1", "expected value at line 1 column 1"},
      {"\"\\x\"", "invalid escape at line 1 column 3"},
      {"\"\\u12G4\"", "invalid escape at line 1 column 7"},
      {"01", "invalid number at line 1 column 2"},
      {"-x", "invalid number at line 1 column 2"},
      {"1.x", "invalid number at line 1 column 3"},
      {"1ex", "invalid number at line 1 column 3"},
      {"1e400", "number out of range at line 1 column 5"},
      {"-1e400", "number out of range at line 1 column 6"},
      {"[1e999999999999]", "number out of range at line 1 column 13"},
      {"\"\xff\"", "invalid unicode code point at line 1 column 3"},
      {"\"a\xC3\"", "invalid unicode code point at line 1 column 4"},
      {"\"\xC3\\n\xA9\"", "invalid unicode code point at line 1 column 6"},
      {"\"\xED\xA0\x80\"", "invalid unicode code point at line 1 column 5"},
      {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"{\"a\":1,2:3}", "key must be a string at line 1 column 8"},
      {"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
      {"\"\\ud800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
      {"\"\\ud800\"", "unexpected end of hex escape at line 1 column 8"},
      {"\"\\ud800\\x\"", "unexpected end of hex escape at line 1 column 9"},
      {"\"\\u12\"", "EOF while parsing a string at line 1 column 6"},
      {"\"\\ud800", "EOF while parsing a string at line 1 column 7"},
      // After the value.
      {"[1] x", "trailing characters at line 1 column 5"},
      {"[1]]", "trailing characters at line 1 column 4"},
      {"1 2", "trailing characters at line 1 column 3"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      // Several lines.
      {"{\n  \"a\": tru\n}", "expected ident at line 3 column 0"},
      {"[\n1,\n2,\n]", "trailing comma at line 4 column 1"},
      {"{\n\"a\" 1}", "expected `:` at line 2 column 5"},
      {"[1,\n\n  x]", "expected value at line 3 column 3"},
      {"{\"a\":\n\"b", "EOF while parsing a string at line 2 column 2"},
      {"[1]\n\n  !", "trailing characters at line 3 column 3"},
  };
  // EXPECT and not ASSERT, so one wrong case does not hide those after it; the text is printed
  // because the message alone does not tell which case failed.
  for (const auto& c : cases) {
    EXPECT_EQ(parse_failure(c.text), c.message) << "text: " << c.text;
  }
}

// Text that ends too early and text that is wrong are separate categories: `[1` could still be
// completed, `[1,]` could not. error() is called without a check first, so each text used here has
// to be one that fails.
TEST(JsonReader, FailureCategories) {
  EXPECT_TRUE(parse("").error().is_eof());
  EXPECT_TRUE(parse("[1").error().is_eof());
  EXPECT_TRUE(parse("x").error().is_syntax());
  EXPECT_TRUE(parse("[1,]").error().is_syntax());
  EXPECT_EQ(parse("[1,]").error().code(), ErrorCode::TrailingComma);
  EXPECT_EQ(parse("[1,]").error().message(), "trailing comma");
  // The parentheses around Position{1, 4} are needed: the preprocessor does not group by braces
  // and would take the comma as one between macro arguments.
  EXPECT_EQ(parse("[1,]").error().position(), (Position{1, 4}));
}

TEST(JsonReader, ReadsValuesKeepingMembersInOrderAndRepeatedKeys) {
  auto r = parse(" {\"b\": [1, -2, 2.5, \"x\", true, false, null], \"a\": {}, \"b\": \"again\"} \r\n\t");
  ASSERT_TRUE(r.has_value()) << r.error().display();
  const Value& v = r.value();
  ASSERT_TRUE(v.is_object());
  const auto& members = v.as_object();
  // ASSERT, because the indexing below must not run on a shorter list.
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0].key, "b");
  EXPECT_EQ(members[1].key, "a");
  EXPECT_EQ(members[2].key, "b");
  EXPECT_EQ(members[2].value, Value("again"));
  // Compares addresses, not values: of the two members named "b", find has to return the first one
  // itself.
  EXPECT_EQ(v.find("b"), &members[0].value);
  Value::Array expected{Value(Number::from_u64(1)), Value(Number::from_i64(-2)), Value(Number::from_double(2.5)),
                        Value("x"),                 Value(true),                Value(false),
                        Value()};
  EXPECT_EQ(members[0].value, Value(expected));
  EXPECT_EQ(members[1].value, Value::object());
}

TEST(JsonReader, NumberForms) {
  struct Case {
    std::string text;
    Number number;
  };
  // The form of a number picks its kind. Whole numbers from 0 to 2^64-1 are u64, negative ones
  // down to -2^63 are i64, and one step beyond either end becomes a double. A fraction or an
  // exponent makes a double even when the value is whole, as in 3.0 and 3e0. Too small a value
  // such as 1e-400 becomes zero without an error, while 1e400 is a failure.
  const Case cases[] = {
      {"3", Number::from_u64(3)},
      {"3.0", Number::from_double(3.0)},
      {"3e0", Number::from_double(3.0)},
      {"3E+0", Number::from_double(3.0)},
      {"-3", Number::from_i64(-3)},
      {"0", Number::from_u64(0)},
      {"-0", Number::from_double(-0.0)},
      {"18446744073709551615", Number::from_u64(18446744073709551615ull)},
      {"18446744073709551616", Number::from_double(18446744073709551616.0)},
      {"-9223372036854775808", Number::from_i64(INT64_MIN)},
      {"-9223372036854775809", Number::from_double(-9223372036854775809.0)},
      {"0.1", Number::from_double(0.1)},
      {"1e-400", Number::from_double(0.0)},
      {"5e-324", Number::from_double(5e-324)},
      {"1.7976931348623157e308", Number::from_double(1.7976931348623157e308)},
      {"123456789012345678901234567890", Number::from_double(123456789012345678901234567890.0)},
      {"0e99999999999", Number::from_double(0.0)},
      {"1e-99999999999", Number::from_double(0.0)},
  };
  for (const auto& c : cases) {
    auto r = parse(c.text);
    ASSERT_TRUE(r.has_value()) << c.text << ": " << r.error().display();
    ASSERT_TRUE(r.value().is_number()) << c.text;
    EXPECT_EQ(r.value().as_number(), c.number) << c.text;
    // The kind is checked apart from the value, so that 3 and 3.0 are told apart whatever equality
    // says about them.
    EXPECT_EQ(r.value().as_number().kind(), c.number.kind()) << c.text;
  }
  // -0.0 == 0.0 holds for doubles, so a comparison cannot show a lost sign; only the sign bit can.
  EXPECT_TRUE(std::signbit(parse("-0").value().as_number().f64()));
}

TEST(JsonReader, StringsAndEscapes) {
  struct Case {
    std::string text;
    // A std::string, since a value may hold a zero byte. That case passes its length of 1
    // explicitly, because a plain literal would end at the zero and give an empty string.
    std::string value;
  };
  // Escapes come out as UTF-8, and a surrogate pair becomes one character: d83d and de00 give
  // 0x10000 + (0x3d << 10) + 0x200 = 0x1F600, the four bytes F0 9F 98 80. The byte 7F is allowed
  // unescaped, as only those below 20 count as control characters.
  const Case cases[] = {
      {"\"\"", ""},
      {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\/\b\f\n\r\t"},
      {"\"\\u0041\\u00e9\\u20AC\"", "A\xC3\xA9\xE2\x82\xAC"},
      {"\"\\ud83d\\ude00\"", "\xF0\x9F\x98\x80"},
      {"\"\\u0000\"", std::string("\0", 1)},
      {"\"caf\xC3\xA9 \xF0\x9F\x98\x80\"", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
      {"\"\x7f\"", "\x7f"},
  };
  for (const auto& c : cases) {
    auto r = parse(c.text);
    ASSERT_TRUE(r.has_value()) << c.text << ": " << r.error().display();
    EXPECT_EQ(r.value(), Value(c.value)) << c.text;
  }
}

// A depth of 2 gives `[[]]`. The depth must not be negative, as the cast would turn it into a huge
// length.
std::string nested(int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); }

TEST(JsonReader, NestingLimit) {
  // 127 levels are the most that can be read; the 128th opening bracket is the byte that fails,
  // hence column 128 below.
  EXPECT_TRUE(parse(nested(127)).has_value());
  EXPECT_EQ(parse_failure(nested(128)), "recursion limit exceeded at line 1 column 128");
  std::string objects;
  for (int i = 0; i < 128; ++i) objects += "{\"k\":";
  // Each `{"k":` takes 5 bytes, so the 128th brace stands at 127 * 5 + 1 = 636. The objects need
  // no closing, since the failure comes before the end of the text is reached.
  EXPECT_EQ(parse_failure(objects), "recursion limit exceeded at line 1 column " + std::to_string(127 * 5 + 1));
  // A deep text fails cleanly, never by running out of stack.
  EXPECT_EQ(parse(std::string(1000000, '[')).error().code(), ErrorCode::RecursionLimitExceeded);
}

TEST(JsonReader, ReadsFromBytes) {
  // There is no zero after the last byte, so the reader has to go by the length of the span.
  const std::uint8_t bytes[] = {'[', '1', ']'};
  auto r = parse(std::span<const std::uint8_t>(bytes));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r.value(), Value(Value::Array{Value(Number::from_u64(1))}));
}

TEST(JsonReader, SkippedValuesAreCheckedForFormOnly) {
  // Skipping is what record readers do with unknown keys.
  struct Case {
    std::string text;
    std::string outcome;
  };
  // Skipping differs from parse in several results. 1e400 and a lone surrogate pass, because no
  // value is made of them. A comma before a closing bracket is reported as the missing value or
  // key, `1.` is an invalid number and not an early end, and a control character is placed one
  // column earlier. UTF-8 is still checked.
  const Case cases[] = {
      {"[1, {\"a\": [true, null, \"x\\u0041\"]}, -2.5e3]", "ok"},
      {"[[[[]]], {}]", "ok"},
      {"1e400", "ok"},
      {"\"\\udc00\"", "ok"},
      {"[1,]", "expected value at line 1 column 4"},
      {"{\"a\":1,}", "key must be a string at line 1 column 8"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"[", "EOF while parsing a list at line 1 column 1"},
      {"1.", "invalid number at line 1 column 2"},
      {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 2"},
      {"\"\xff\"", "invalid unicode code point at line 1 column 3"},
  };
  for (const auto& c : cases) {
    // A new deserializer for each case, as it keeps its place in the text.
    TextDeserializer d(c.text);
    auto r = d.skip();
    std::string outcome = r.has_value() ? "ok" : r.error().display();
    EXPECT_EQ(outcome, c.outcome) << c.text;
  }
  // Skipping has no depth limit and no recursion.
  const std::string deep = nested(1000000);
  // A million levels, where parse stops at 127.
  TextDeserializer d(deep);
  EXPECT_TRUE(d.skip().has_value());
  EXPECT_TRUE(d.finish().has_value());
}

// Whatever stands at any place of a long run: the scanner reads runs in
// words, so every offset within a word and across word ends is tried.
TEST(JsonReader, StringRunsStopAtEveryOffset) {
  // Lengths up to 24 cover three words of eight bytes. Length 0 has no place for a special byte,
  // so the inner loop does not run for it.
  for (std::size_t length = 0; length <= 24; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      const std::string before(at, 'a');
      // Together with the byte put between them, before and after make up the full length. The
      // subtraction cannot wrap, because at is less than length.
      const std::string after(length - at - 1, 'b');
      // The opening quote is column 1, so the byte at offset 0 stands in column 2.
      const std::string column = std::to_string(at + 2);
      auto quoted = [](const std::string& body) { return "\"" + body + "\""; };

      auto control = parse(quoted(before + "\x01" + after));
      ASSERT_FALSE(control.has_value());
      EXPECT_EQ(control.error().display(),
                "control character (\\u0000-\\u001F) found while parsing a string at line 1 column " + column);

      auto escaped = parse(quoted(before + "\\n" + after));
      ASSERT_TRUE(escaped.has_value());
      EXPECT_EQ(escaped.value().as_string(), before + "\n" + after);

      auto wide = parse(quoted(before + "\xc3\xa9" + after));
      ASSERT_TRUE(wide.has_value());
      EXPECT_EQ(wide.value().as_string(), before + "\xc3\xa9" + after);

      // The expected column is the size of the text, that of the closing quote, wherever the bad
      // byte stands.
      const std::string bad_text = quoted(before + "\xff" + after);
      auto bad = parse(bad_text);
      ASSERT_FALSE(bad.has_value());
      EXPECT_EQ(bad.error().display(),
                "invalid unicode code point at line 1 column " + std::to_string(bad_text.size()));

      // No closing quote here, so the run goes up to the end of the text, and the scanner must
      // stop there whatever the length.
      auto cut = parse("\"" + before + "x" + after);
      ASSERT_FALSE(cut.has_value());
      EXPECT_EQ(cut.error().message(), "EOF while parsing a string");
    }
  }
}

}  // namespace
}  // namespace tev_json

namespace tev_json {
namespace {

TEST(JsonReader, OffsetIsTheNextByteToRead) {
  const std::string_view text = "{\n\t\"ab\": [1, \"x\"],\n\t\"c\\u0064\": null}";
  TextDeserializer d(text);
  EXPECT_EQ(d.offset(), 0u);
  ASSERT_TRUE(d.enter_object());
  auto key = d.next_key();
  // Two layers are checked: the result must not be an error, and the optional inside must hold a
  // key, as an empty one means the end of the object.
  ASSERT_TRUE(key && *key == std::optional<std::string>("ab"));
  // The offset stops right after the key's closing quote; the colon is not read yet.
  EXPECT_EQ(text.substr(0, d.offset()), "{\n\t\"ab\"");
  ASSERT_TRUE(d.skip());
  // The key comes back decoded, as two bytes, though its escaped form takes seven in the text. The
  // offset has to count the latter.
  key = d.next_key();
  ASSERT_TRUE(key && *key == std::optional<std::string>("cd"));
  // An escaped key: the offset still follows its closing quote in the text.
  EXPECT_EQ(text.substr(0, d.offset()), "{\n\t\"ab\": [1, \"x\"],\n\t\"c\\u0064\"");
}

}  // namespace
}  // namespace tev_json

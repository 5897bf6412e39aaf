/*
 * Checks the writer through its public calls: number layout, string escaping, refusal of invalid
 * UTF-8, records, and whole values. Expected texts come from literal tables, from a second JSON
 * library, or from the reader, which parses the output back for comparison. A Writer serves for
 * one text here, because finish() is called on an rvalue; a test that needs another text makes
 * another Writer.
 */
#include "foundation/tev-json/json_writer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <random>

#include "foundation/tev-json/json_reader.h"

namespace tev_json {
namespace {

TEST(JsonWriter, FloatLayout) {
  struct Case {
    double value;
    std::string text;
  };
  // The rows sit on both sides of the layout's limits: 1e15 is still plain decimal while 1e16
  // takes an exponent, and 0.00001 is plain while 1e-6 is not. 9007199254740993 is 2^53 + 1, which
  // no double holds, so the literal itself already becomes ...992 before it is formatted.
  const Case cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1.0, "1.0"},
      {3.0, "3.0"},
      {-2.0, "-2.0"},
      {1.5, "1.5"},
      {0.1, "0.1"},
      {0.30000000000000004, "0.30000000000000004"},
      {123.456, "123.456"},
      {1e15, "1000000000000000.0"},
      {9007199254740993.0, "9007199254740992.0"},
      {1e16, "1e16"},
      {1.5e16, "1.5e16"},
      {1e21, "1e21"},
      {1.2345678901234568e29, "1.2345678901234568e29"},
      {0.00001, "0.00001"},
      {0.000012, "0.000012"},
      {1e-6, "1e-6"},
      {1.5e-7, "1.5e-7"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
      {18446744073709551616.0, "1.8446744073709552e19"},
      {std::nan(""), "null"},
      {INFINITY, "null"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_float(c.value), c.text) << c.text;
  }
}

// The float layout reads back as the same double, for doubles across the range.
TEST(JsonWriter, FloatsRoundTrip) {
  // The fixed seed gives the same doubles on each run, so a failure can be repeated.
  std::mt19937_64 rng(20261221);
  for (int i = 0; i < 20000; ++i) {
    // Random bit patterns, not random values, spread the test over the exponents, tiny and huge
    // ones alike.
    std::uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    // Some patterns are NaN or infinity; they are written as null and cannot read back as a
    // number.
    if (!std::isfinite(d)) continue;
    const std::string text = format_float(d);
    auto r = parse(text);
    ASSERT_TRUE(r.has_value()) << text;
    // A whole double must not come back as an integer; the ".0" or the exponent in the text is
    // what keeps it a float.
    ASSERT_TRUE(r.value().as_number().is_float()) << text;
    ASSERT_EQ(r.value().as_number().f64(), d) << text;
  }
}

// Strings are escaped as nlohmann's writer does (lower-case \u00xx for the
// other control characters, UTF-8 otherwise); that writer serves as the oracle.
TEST(JsonWriter, StringEscapesMatchAnIndependentWriter) {
  std::string all_bytes_ascii;
  for (int c = 0; c < 0x80; ++c) all_bytes_ascii.push_back(static_cast<char>(c));
  // The string with NUL bytes is given its length, 3, since a bare literal would end at the first
  // NUL.
  const std::string texts[] = {
      "", "plain", "q\"b\\s/", "\b\f\n\r\t", std::string("\x00\x01\x1f", 3), all_bytes_ascii,
      "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\x7f",
  };
  for (const auto& t : texts) {
    Writer w;
    w.string(t);
    auto out = std::move(w).finish();
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out.value(), nlohmann::json(t).dump()) << t;
  }
}

TEST(JsonWriter, InvalidUtf8IsAWriterError) {
  // In order: a byte that UTF-8 never uses, a sequence cut short, the surrogate U+D800, an
  // overlong NUL, and U+110000, one past the last code point.
  const std::string bad[] = {"\xff", "a\xC3", "\xED\xA0\x80", "\xC0\x80", "ok\xF4\x90\x80\x80"};
  for (const auto& t : bad) {
    Writer w;
    w.begin_object();
    w.field("k", t);
    // Writing goes on after the failed field: the caller need not check each step, and finish()
    // still reports the error.
    w.end_object();
    auto out = std::move(w).finish();
    ASSERT_FALSE(out.has_value());
    EXPECT_TRUE(out.error().is_data());
  }
  // Keys are checked like values: here the value 1 is fine and only the key is bad.
  Writer keys;
  keys.begin_object();
  keys.field(std::string("\xff"), 1);
  keys.end_object();
  EXPECT_FALSE(std::move(keys).finish().has_value());
}

struct Website {
  std::string url;
  std::optional<std::string> label;
  std::vector<std::uint32_t> ranks;
  std::optional<double> weight;
};
// Must stay in the record's namespace: write() finds it by argument-dependent lookup, also for the
// elements of a std::vector<Website>.
void write_json(Writer& w, const Website& s) {
  w.begin_object();
  w.field("url", s.url);
  w.field("label", s.label);
  w.field("ranks", s.ranks);
  w.field("weight", s.weight);
  w.end_object();
}

TEST(JsonWriter, RecordsInDeclarationOrderWithNullForAbsent) {
  EXPECT_EQ(to_json_string(Website{"https://a", std::nullopt, {}, std::nullopt}).value(),
            "{\"url\":\"https://a\",\"label\":null,\"ranks\":[],\"weight\":null}");
  EXPECT_EQ(to_json_string(Website{"u", "l", {1, 2}, 2.0}).value(),
            "{\"url\":\"u\",\"label\":\"l\",\"ranks\":[1,2],\"weight\":2.0}");
  EXPECT_EQ(to_json_string(std::vector<Website>{}).value(), "[]");
  EXPECT_EQ(to_json_string(std::int64_t{-5}).value(), "-5");
  // The largest 64-bit value shows that integers do not pass through double, which would round it
  // to 18446744073709551616.
  EXPECT_EQ(to_json_string(std::uint64_t{18446744073709551615ull}).value(), "18446744073709551615");
}

// Read, write, read: the same value, and writing again gives the same text.
TEST(JsonWriter, RoundTripsACorpus) {
  // Includes a repeated key, whose members must all survive in order, and 18446744073709551616,
  // one more than an unsigned 64-bit integer holds.
  const std::string corpus[] = {
      "null",
      "true",
      "[false,0,-1,1.5,\"\"]",
      "{\"b\":1,\"a\":2,\"b\":3}",
      "{\"nested\":{\"list\":[[],[{}],[1,[2,[3]]]],\"s\":\"\\u0000\\u001f\\\"\\\\\"}}",
      "[18446744073709551615,-9223372036854775808,18446744073709551616,-0,1e300,2.5e-300,0.1]",
      "\"caf\xC3\xA9 \\ud83d\\ude00 \\u2028\"",
      "{\"title\":\"Login\",\"fields\":[{\"t\":\"username\",\"v\":\"me\",\"a\":null},{\"t\":\"password\",\"v\":"
      "\"p\\ta\\ns\"}],\"version\":3,\"score\":97.25}",
  };
  for (const auto& text : corpus) {
    auto first = parse(text);
    ASSERT_TRUE(first.has_value()) << text;
    Writer w;
    w.value(first.value());
    auto written = std::move(w).finish();
    ASSERT_TRUE(written.has_value()) << text;
    auto second = parse(written.value());
    ASSERT_TRUE(second.has_value()) << written.value();
    EXPECT_EQ(second.value(), first.value()) << text;
    Writer again;
    again.value(second.value());
    EXPECT_EQ(std::move(again).finish().value(), written.value());
  }
}

TEST(JsonWriter, DeepValuesDoNotExhaustTheStack) {
  Value v;
  for (int i = 0; i < 200000; ++i) {
    Value::Array wrapper;
    // Moving keeps each step cheap; a copy would walk the whole nesting built so far.
    wrapper.push_back(std::move(v));
    v = Value(std::move(wrapper));
  }
  Writer w;
  w.value(v);
  auto out = std::move(w).finish();
  ASSERT_TRUE(out.has_value());
  // Each of the 200000 levels adds "[" and "]", and the innermost value is the four letters of
  // null: 400004 characters.
  EXPECT_EQ(out.value().size(), 200000u * 2 + 4);
  // Release the nesting one level at a time (the destructor would recurse).
  while (v.is_array() && !v.as_array().empty()) {
    // The inner value goes to a local first, since assigning it straight to v would overwrite the
    // array that holds it.
    Value inner = std::move(v.as_array()[0]);
    v = std::move(inner);
  }
}

}  // namespace
}  // namespace tev_json

/*
 * Tests MaybeUnknown with a small enum that has its own JSON reader and writer. Known texts must
 * come back as enum values, other well-formed JSON must be kept and written back character for
 * character, and malformed JSON must fail. The last test repeats the round trip with the value
 * held as a field of a record.
 */
#include "foundation/tev-maybe-unknown-json/maybe_unknown.h"

#include <gtest/gtest.h>

namespace tev_maybe_unknown_json {
namespace {

// The expiry alert choices of an item, as the item model reads them.
enum class ExpiryDiscreteValue { OneDay, OneWeek, TwoWeeks, TwoMonths, NineMonths };
// Indexed by the enum's value in both directions, so the order must match the enumerators: index 2
// is "twoWeeks" and TwoWeeks.
constexpr std::string_view kExpiryTexts[] = {"oneDay", "oneWeek", "twoWeeks", "twoMonths", "nineMonths"};

tev::Result<ExpiryDiscreteValue, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                            tev_json::Tag<ExpiryDiscreteValue>) {
  // A text outside the table, or a value that isn't a string, makes this return an error, which
  // MaybeUnknown turns into an unknown value.
  TEV_ASSIGN_OR_RETURN(std::size_t i, tev_json::read_unit_enum(d, {"ExpiryDiscreteValue", kExpiryTexts}));
  return static_cast<ExpiryDiscreteValue>(i);
}
void write_json(tev_json::Writer& w, ExpiryDiscreteValue v) { w.string(kExpiryTexts[static_cast<std::size_t>(v)]); }

using Expiry = MaybeUnknown<ExpiryDiscreteValue>;

TEST(MaybeUnknown, KnownTextsReadAsKnown) {
  auto r = tev_json::from_text<Expiry>("\"twoWeeks\"");
  ASSERT_TRUE(r.has_value());
  ASSERT_TRUE(r.value().is_known());
  EXPECT_EQ(r.value().known_value(), ExpiryDiscreteValue::TwoWeeks);
  EXPECT_EQ(tev_json::to_json_string(r.value()).value(), "\"twoWeeks\"");
}

// Whatever the value, it reads and is written back in the same form.
TEST(MaybeUnknown, UnknownValuesRoundTripUnchanged) {
  const std::string_view cases[] = {
      "\"threeYears\"",
      "\"OneDay\"",  // case matters
      "null",
      "true",
      "7",
      "-7",
      "7.0",
      "1e300",
      "18446744073709551615",
      "[1,\"a\",{\"z\":1}]",
      "{\"z\":1,\"a\":2,\"m\":{\"y\":[],\"b\":null}}",  // key order kept
      "{\"a\":1,\"a\":2}",                                // repeated keys kept too
  };
  for (std::string_view json : cases) {
    auto r = tev_json::from_text<Expiry>(json);
    ASSERT_TRUE(r.has_value()) << json;
    EXPECT_FALSE(r.value().is_known()) << json;
    // Comparing text rather than values catches changes of form: 7.0 must not become 7, and
    // 18446744073709551615, the largest unsigned 64-bit number, must keep all its digits.
    EXPECT_EQ(tev_json::to_json_string(r.value()).value(), json);
  }
}

TEST(MaybeUnknown, MalformedJsonFailsWithTheReadersError) {
  struct Case {
    std::string_view json, message;
  };
  // The last case begins with a known text, yet it still fails because something follows the
  // value.
  const Case cases[] = {
      {"{\"a\":", "EOF while parsing a value"},
      {"[1,]", "trailing comma"},
      {"\"oneDay\" x", "trailing characters"},
  };
  for (const auto& c : cases) {
    auto r = tev_json::from_text<Expiry>(c.json);
    ASSERT_FALSE(r.has_value()) << c.json;
    EXPECT_EQ(r.error().message(), c.message) << c.json;
  }
}

TEST(MaybeUnknown, TryFromJsonNeverFails) {
  auto object = tev_json::parse("{\"b\":1,\"a\":[2.5]}").value();
  // The argument is taken by value, so object is copied and can still be compared below.
  const Expiry from_object = Expiry::try_from_json(object);
  ASSERT_FALSE(from_object.is_known());
  EXPECT_EQ(from_object.unknown_value(), object);
  EXPECT_EQ(tev_json::to_json_string(from_object).value(), "{\"b\":1,\"a\":[2.5]}");

  // A value built in memory takes the same path as parsed text, so a known text gives the enum
  // value.
  const Expiry from_text = Expiry::try_from_json(tev_json::Value("nineMonths"));
  ASSERT_TRUE(from_text.is_known());
  EXPECT_EQ(from_text.known_value(), ExpiryDiscreteValue::NineMonths);
}

// A record holding one inside, as the item overview's "alertAt" does.
struct AlertAt {
  // MaybeUnknown has no default constructor, so the field needs a starting value for AlertAt to be
  // created before its fields are read.
  Expiry value = Expiry::unknown(tev_json::Value());
};
tev::Result<AlertAt, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<AlertAt>) {
  AlertAt a;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"AlertAt"}, tev_json::field("value", a.value)));
  return a;
}
void write_json(tev_json::Writer& w, const AlertAt& a) {
  w.begin_object();
  w.field("value", a.value);
  w.end_object();
}

TEST(MaybeUnknown, InsideARecord) {
  // One known and one unknown value. The unknown object has "days" before "at", so sorting the
  // keys would show up as a difference.
  for (std::string_view json : {"{\"value\":\"oneDay\"}", "{\"value\":{\"days\":3,\"at\":\"noon\"}}"}) {
    auto r = tev_json::from_text<AlertAt>(json);
    ASSERT_TRUE(r.has_value()) << json;
    EXPECT_EQ(tev_json::to_json_string(r.value()).value(), json);
  }
}

}  // namespace
}  // namespace tev_maybe_unknown_json

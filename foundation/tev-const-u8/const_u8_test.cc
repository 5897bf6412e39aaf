/*
 * Checks that a ConstU8 can hold just the number in its type, whether that number comes from code
 * or from JSON. The first tests call from_number and compare the error and its text. The JSON
 * tests read the type through a one-field record, so that a refusal passes through the record
 * reader, and then write it back as a bare number.
 */
#include "foundation/tev-const-u8/const_u8.h"

#include <gtest/gtest.h>

namespace tev_const_u8 {
namespace {

TEST(ConstU8, AcceptsOnlyItsNumber) {
  EXPECT_TRUE(ConstU8<1>::from_number(1).has_value());
  EXPECT_EQ(ConstU8<1>{}.value(), 1);
  const auto two = ConstU8<1>::from_number(2);
  ASSERT_FALSE(two.has_value());
  EXPECT_EQ(two.error(), (InvalidNumber{1, 2}));
  // The error keeps the expected number first and the found one second, so {255, 0} means 255 was
  // wanted and 0 was given.
  EXPECT_EQ(ConstU8<255>::from_number(0).error(), (InvalidNumber{255, 0}));
}

TEST(ConstU8, InvalidNumberText) {
  EXPECT_EQ(display(InvalidNumber{1, 2}),
            "Tried to construct a const u8 with an invalid number. Expected 1 but found 2");
  EXPECT_EQ(tev_log::to_log_string(InvalidNumber{200, 255}),
            "Tried to construct a const u8 with an invalid number. Expected 200 but found 255");
}

// The version field of a stored history, as a record reads it.
struct VersionedHistory {
  ConstU8<1> v;
};
tev::Result<VersionedHistory, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<VersionedHistory>) {
  VersionedHistory h;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"VersionedHistory"}, tev_json::field("v", h.v)));
  return h;
}

TEST(ConstU8Json, ReadsOnlyItsNumber) {
  struct Case {
    std::string_view json;
    std::string_view message;  // empty: accepted
  };
  // Two kinds of refusal meet here. 2 and 0 fit in a u8 and fail on the number itself, while 256,
  // -1, 1.0 and "1" are not u8 values at all and get the message for that.
  const Case cases[] = {
      {"{\"v\":1}", ""},
      {"{\"v\":2}", "Tried to construct a const u8 with an invalid number. Expected 1 but found 2"},
      {"{\"v\":0}", "Tried to construct a const u8 with an invalid number. Expected 1 but found 0"},
      {"{\"v\":256}", "invalid value: integer `256`, expected u8"},
      {"{\"v\":-1}", "invalid value: integer `-1`, expected u8"},
      {"{\"v\":1.0}", "invalid type: floating point `1.0`, expected u8"},
      {"{\"v\":\"1\"}", "invalid type: string \"1\", expected u8"},
  };
  for (const auto& c : cases) {
    auto r = tev_json::from_text<VersionedHistory>(c.json);
    if (c.message.empty()) {
      EXPECT_TRUE(r.has_value()) << c.json;
    } else {
      ASSERT_FALSE(r.has_value()) << c.json;
      EXPECT_EQ(r.error().message(), c.message) << c.json;
    }
  }
}

TEST(ConstU8Json, WritesItsNumber) {
  EXPECT_EQ(tev_json::to_json_string(ConstU8<1>{}).value(), "1");
  EXPECT_EQ(tev_json::to_json_string(ConstU8<255>{}).value(), "255");
}

}  // namespace
}  // namespace tev_const_u8

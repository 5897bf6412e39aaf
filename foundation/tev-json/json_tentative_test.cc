// Tentative readings of a text: marks and rewinding, strict skips, the
// content-first form read from the text again, and untagged enumerations
// read directly with the buffered reading as the fallback.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/tev-json/json_reader.h"
#include "foundation/tev-json/json_record.h"

namespace tev_json {
namespace {

std::string display(const tev::Result<void, Error>& r) { return r.has_value() ? "<ok>" : r.error().display(); }

TEST(JsonTentative, RewindReadsTheSameValueAgain) {
  TextDeserializer d(R"({"a": [1, {"b": "x"}], "c": 2})");
  ASSERT_TRUE(d.enter_object().has_value());
  ASSERT_EQ(d.next_key().value(), std::optional<std::string>("a"));
  const TextDeserializer::Mark at_a = d.mark();
  // Stop inside the value, with containers still open.
  ASSERT_TRUE(d.enter_array().has_value());
  ASSERT_TRUE(d.has_next_element().value());
  ASSERT_TRUE(d.skip().has_value());
  ASSERT_TRUE(d.has_next_element().value());
  ASSERT_TRUE(d.enter_object().has_value());
  d.rewind(at_a);
  auto whole = d.read_value();
  ASSERT_TRUE(whole.has_value());
  EXPECT_TRUE(whole.value().is_array());
  EXPECT_EQ(whole.value().as_array().size(), 2u);
  // The enclosing object goes on as if the value had been read once.
  EXPECT_EQ(d.next_key().value(), std::optional<std::string>("c"));
  EXPECT_TRUE(d.skip().has_value());
  EXPECT_EQ(d.next_key().value(), std::optional<std::string>());
  EXPECT_TRUE(d.leave_object().has_value());
  EXPECT_TRUE(d.finish().has_value());
}

// Values a plain skip passes (form only) and a read refuses.
TEST(JsonTentative, TentativeSkipsRefuseWhatReadingRefuses) {
  const std::string deep = std::string(128, '[') + std::string(128, ']');
  const std::vector<std::string> values = {R"("\ud800")", R"("a\udc00b")", "1e400", "-1e400", "[1,[2,1e999]]",
                                           R"({"k":"\ud83d"})", deep};
  for (const std::string& v : values) {
    {
      TextDeserializer plain(v);
      EXPECT_EQ(display(plain.skip()), "<ok>") << v;
    }
    TextDeserializer read(v);
    const std::string read_failure = read.read_value().error().display();
    TextDeserializer tentative(v);
    const TextDeserializer::TentativeScope scope(tentative);
    EXPECT_TRUE(tentative.tentative());
    EXPECT_EQ(display(tentative.skip()), read_failure) << v;
  }
  // Well-formed values skip alike, to the same place, with no copy kept.
  const std::vector<std::string> fine = {R"("a\u00e9\ud83d\ude00\n")", "-0.5e-3", R"({"a":[true,false,null,{}]})",
                                         std::string(127, '[') + std::string(127, ']'), "\"" + std::string(5000, 'x') + "\""};
  for (const std::string& v : fine) {
    const std::string spaced = v + " ";
    TextDeserializer tentative(spaced);
    const TextDeserializer::TentativeScope scope(tentative);
    EXPECT_EQ(display(tentative.skip()), "<ok>") << v;
    EXPECT_EQ(tentative.offset(), v.size()) << v;
    EXPECT_TRUE(tentative.finish().has_value());
  }
  TextDeserializer d("1");
  {
    const TextDeserializer::TentativeScope outer(d);
    { const TextDeserializer::TentativeScope inner(d); }
    EXPECT_TRUE(d.tentative());
  }
  EXPECT_FALSE(d.tentative());
}

// "type"/"content" with a reader of the content that may leave it unread.
struct Tagged {
  std::size_t kind = 0;
  std::uint32_t size = 0;
};
constexpr std::string_view kKinds[] = {"Unit", "Sized"};

tev::Result<Tagged, Error> read_tagged(Deserializer& d) {
  return read_adjacently_tagged<Tagged>(
      d, AdjacentTagging{"Tagged", Variants{"Tagged", kKinds}},
      [](std::size_t kind, Deserializer* content) -> tev::Result<Tagged, Error> {
        if (kind == 0) return Tagged{0, 0};  // the content, if any, is not read
        if (content == nullptr) return tev::Err(Error::missing_field("content"));
        TEV_ASSIGN_OR_RETURN(std::uint32_t size, read<std::uint32_t>(*content));
        return Tagged{1, size};
      });
}

TEST(JsonTentative, ContentFirstIsReadFromTheTextAgain) {
  const std::string texts[] = {
      R"({"content":3,"type":"Sized"})",
      R"({"x":"y","content":   7 ,"z":[],"type":"Sized","w":{}})",
      R"({"content":12345678,"long":")" + std::string(10000, 'q') + R"(","type":"Sized"})",
  };
  for (const std::string& text : texts) {
    auto plain = from_text_with(text, read_tagged);
    ASSERT_TRUE(plain.has_value()) << text;
    TextDeserializer d(text);
    std::optional<tev::Result<Tagged, Error>> tentative;
    {
      const TextDeserializer::TentativeScope scope(d);
      tentative.emplace(read_tagged(d));
    }
    ASSERT_TRUE(tentative->has_value()) << text;
    EXPECT_TRUE(d.finish().has_value());
    EXPECT_EQ(tentative->value().kind, plain.value().kind);
    EXPECT_EQ(tentative->value().size, plain.value().size);
  }
  // A content its variant does not read cannot be passed over: the
  // tentative reading fails (a buffered reading would drop it).
  const std::string unread = R"({"content":5,"type":"Unit"})";
  EXPECT_TRUE(from_text_with(unread, read_tagged).has_value());
  TextDeserializer d(unread);
  const TextDeserializer::TentativeScope scope(d);
  EXPECT_FALSE(read_tagged(d).has_value());
}

// An untagged choice: {"id": N, "v": S} or {"v": S}, with a direct reader
// that takes only the first member order and fails on anything else.
struct Choice {
  std::optional<std::uint64_t> id;
  std::string v;
  bool direct = false;  // read by the direct reader (not part of the outcome)
};
tev::Result<Choice, Error> with_id(Deserializer& d) {
  Choice c;
  std::uint64_t id = 0;
  TEV_TRY(read_record(d, Record{"WithId", false, false}, field("id", id), field("v", c.v)));
  c.id = id;
  return c;
}
tev::Result<Choice, Error> without_id(Deserializer& d) {
  Choice c;
  TEV_TRY(read_record(d, Record{"WithoutId", false, false}, field("v", c.v)));
  return c;
}
tev::Result<Choice, Error> direct(TextDeserializer& d) {
  TEV_TRY(d.enter_object());
  Choice c;
  c.direct = true;
  TEV_ASSIGN_OR_RETURN(std::optional<std::string> key, d.next_key());
  if (key != std::optional<std::string>("v")) return tev::Err(Error::custom("not the usual form"));
  TEV_ASSIGN_OR_RETURN(c.v, read<std::string>(d));
  TEV_ASSIGN_OR_RETURN(key, d.next_key());
  if (key.has_value()) return tev::Err(Error::custom("not the usual form"));
  TEV_TRY(d.leave_object());
  return c;
}
struct Holder {
  Choice choice;
  std::uint32_t after = 0;
};
template <bool kDirect>
tev::Result<Holder, Error> read_holder(Deserializer& d) {
  Holder h;
  auto choice = [](Deserializer& inner) {
    if constexpr (kDirect) return read_untagged_with_direct<Choice>(inner, "Choice", direct, with_id, without_id);
    else return read_untagged<Choice>(inner, "Choice", with_id, without_id);
  };
  TEV_TRY(read_record(d, Record{"Holder"}, field("choice", h.choice, choice), field("after", h.after)));
  return h;
}

std::string outcome(const tev::Result<Holder, Error>& r) {
  if (!r.has_value()) return r.error().display();
  const Choice& c = r.value().choice;
  return (c.id ? std::to_string(*c.id) : "-") + "/" + c.v + "/" + std::to_string(r.value().after);
}

TEST(JsonTentative, UntaggedWithDirectHasTheBufferedOutcomes) {
  const std::string choices[] = {
      R"({"v":"a"})",  R"({ "v" : "a" })",      R"({"id":1,"v":"a"})", R"({"v":"a","id":1})",
      R"({"v":"a","x":"\ud800"})",              R"({"v":"a","x":1e400})", R"({"v":1})",
      R"({"v":"a",})", R"({"v":"a")",           R"({})",               "[]",
      "7",             R"({"v":"a","v":"b"})",  R"({"v":"\u00e9"})",   R"({"v":"a"}x)",
  };
  for (const std::string& choice : choices) {
    for (const std::string& text : {R"({"choice":)" + choice + R"(,"after":5})",
                                    R"({"after":5,"choice":)" + choice + "}", "[" + choice + ",5]",
                                    R"({"choice":)" + choice + "}"}) {
      const auto with_direct = from_text_with(text, read_holder<true>);
      EXPECT_EQ(outcome(with_direct), outcome(from_text_with(text, read_holder<false>))) << text;
      if (with_direct.has_value() && choice == R"({"v":"a"})") {
        EXPECT_TRUE(with_direct.value().choice.direct) << text;
      }
    }
  }
  // Over a buffered value the direct reader is never asked.
  auto value = parse(R"({"choice":{"v":"a"},"after":1})");
  ASSERT_TRUE(value.has_value());
  ValueDeserializer vd(value.value());
  auto from_value = read_holder<true>(vd);
  ASSERT_TRUE(from_value.has_value());
  EXPECT_FALSE(from_value.value().choice.direct);
}

// A long string that a skip passed over is not scanned again when a reading
// comes back to it (mark and rewind): every later reading must end where a
// first reading ends and fail where it fails.
std::string long_text(std::size_t letters, const std::string& tail) { return std::string(letters, 'x') + tail; }

// What `steps` gives on a fresh reader of `text`, and on one that skipped the
// whole text tentatively first and rewound.
template <class Steps>
void expect_same_after_a_first_skip(const std::string& text, bool tentative, Steps steps) {
  TextDeserializer fresh(text);
  std::optional<TextDeserializer::TentativeScope> fresh_scope;
  if (tentative) fresh_scope.emplace(fresh);
  const std::vector<std::string> expected = steps(fresh);
  TextDeserializer again(text);
  const TextDeserializer::Mark start = again.mark();
  {
    const TextDeserializer::TentativeScope first(again);
    (void)again.skip();
  }
  again.rewind(start);
  std::optional<TextDeserializer::TentativeScope> again_scope;
  if (tentative) again_scope.emplace(again);
  EXPECT_EQ(steps(again), expected) << text.substr(0, 40) << " tentative " << tentative;
}

TEST(JsonTentative, LongStringsSkippedAgainEndAndFailAsAtFirst) {
  const std::string a = "\"" + long_text(5000, "\"");
  const std::string b = "\"" + long_text(4090, R"(\u00e9\ud83d\ude00\n\"é")");
  const std::string c = "\"" + long_text(9000, "\"");
  const std::vector<std::string> texts = {
      "[" + a + "," + b + "," + c + "]",
      R"({")" + long_text(6000, "\"") + ":" + a + R"(,"k":)" + b + "}",
      "[" + a + " " + b + "]",  // no comma after the first: the same failure again
      "[" + a + ",1e400]",      // a number out of range after a long string
      "[" + a + "," + b + ",\"" + long_text(4096, "\x01\"") + "]",
  };
  // Each step's outcome and the offset after it, up to the first failure.
  auto steps = [](TextDeserializer& d) {
    std::vector<std::string> seen;
    auto note = [&](const tev::Result<void, Error>& r) {
      seen.push_back(display(r) + "@" + std::to_string(d.offset()));
      return r.has_value();
    };
    auto peeked = d.peek();
    if (!peeked.has_value()) return std::vector<std::string>{peeked.error().display()};
    const bool object = peeked.value() == Peek::Object;
    if (!note(object ? d.enter_object() : d.enter_array())) return seen;
    for (;;) {
      if (object) {
        auto key = d.next_key();
        if (!key.has_value()) {
          note(tev::Err(key.error()));
          return seen;
        }
        if (!key.value().has_value()) break;
        seen.push_back(key.value()->substr(0, 4));
      } else {
        auto more = d.has_next_element();
        if (!more.has_value()) {
          note(tev::Err(more.error()));
          return seen;
        }
        if (!more.value()) break;
      }
      if (!note(d.skip())) return seen;
    }
    if (note(object ? d.leave_object() : d.leave_array())) note(d.finish());
    return seen;
  };
  for (const std::string& text : texts) {
    expect_same_after_a_first_skip(text, false, steps);
    expect_same_after_a_first_skip(text, true, steps);
  }
  // A string read after it was skipped still yields its letters.
  expect_same_after_a_first_skip("[" + b + "]", false, [](TextDeserializer& d) {
    (void)d.enter_array();
    (void)d.has_next_element();
    auto s = d.read_string();
    return std::vector<std::string>{s.has_value() ? s.value().substr(4088) : s.error().display(),
                                    std::to_string(d.offset())};
  });
}

TEST(JsonTentative, ALongStringSkippedPlainlyIsCheckedAgainWhenStrict) {
  // A lone surrogate passes a plain skip and fails a strict one.
  const std::string text = "[\"" + long_text(5000, R"(\ud800")") + "]";
  TextDeserializer strict_only(text);
  std::string strict_failure;
  {
    const TextDeserializer::TentativeScope scope(strict_only);
    strict_failure = display(strict_only.skip());
  }
  ASSERT_NE(strict_failure, "<ok>");
  TextDeserializer d(text);
  const TextDeserializer::Mark start = d.mark();
  EXPECT_EQ(display(d.skip()), "<ok>");
  const std::size_t end = d.offset();
  for (int round = 0; round < 2; ++round) {
    d.rewind(start);
    {
      const TextDeserializer::TentativeScope scope(d);
      EXPECT_EQ(display(d.skip()), strict_failure);
    }
    d.rewind(start);
    EXPECT_EQ(display(d.skip()), "<ok>");
    EXPECT_EQ(d.offset(), end);
  }
}

TEST(JsonTentative, MoreLongStringsThanAreRememberedAllSkipAgain) {
  std::string text = "[";
  for (std::size_t i = 0; i < 7; ++i) {
    if (i > 0) text += ",";
    // Lengths out of order, so that the places kept change hands.
    text += "\"" + long_text(4096 + ((i * 5) % 7) * 700, "\"");
  }
  text += "]";
  for (int passes = 1; passes <= 3; ++passes) {
    TextDeserializer fresh(text);
    TextDeserializer d(text);
    const TextDeserializer::Mark start = d.mark();
    for (int pass = 0; pass < passes; ++pass) {
      d.rewind(start);
      ASSERT_TRUE(d.skip().has_value());
    }
    d.rewind(start);
    ASSERT_TRUE(fresh.enter_array().has_value());
    ASSERT_TRUE(d.enter_array().has_value());
    while (fresh.has_next_element().value()) {
      ASSERT_TRUE(d.has_next_element().value());
      ASSERT_TRUE(fresh.skip().has_value());
      ASSERT_TRUE(d.skip().has_value());
      EXPECT_EQ(d.offset(), fresh.offset());
    }
    EXPECT_FALSE(d.has_next_element().value());
  }
}

}  // namespace
}  // namespace tev_json

// Values the reader holds for a while (untagged and internally tagged
// enumerations, a content read before its tag, a value that fails part way)
// leave no copy of the texts they held in memory given back to the heap.
// Its own program: it replaces operator new and delete to search what is freed.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "foundation/tev-base/testing/freed_memory_watch.h"
#include "foundation/tev-json/json_document.h"
#include "foundation/tev-json/json_reader.h"
#include "foundation/tev-json/json_record.h"

namespace tev_json {
namespace {

using tev::testing::FreedMemoryWatch;

// A record with one number "n"; other members are skipped.
tev::Result<std::uint64_t, Error> read_n(Deserializer& d) {
  std::uint64_t n = 0;
  TEV_TRY(read_record(d, Record{"WithN"}, field("n", n)));
  return n;
}

tev::Result<std::uint64_t, Error> read_untagged_n(Deserializer& d) {
  return read_untagged<std::uint64_t>(d, "Untagged", read_n);
}

constexpr std::string_view kNames[] = {"A"};

tev::Result<std::uint64_t, Error> read_adjacent_n(Deserializer& d) {
  return read_adjacently_tagged<std::uint64_t>(
      d, AdjacentTagging{"Adjacent", Variants{"Adjacent", kNames}, "name", "parameters"},
      [](std::size_t, Deserializer* content) -> tev::Result<std::uint64_t, Error> {
        if (content == nullptr) return tev::Err(Error::missing_field("parameters"));
        return read_n(*content);
      });
}

tev::Result<std::uint64_t, Error> read_internal_n(Deserializer& d) {
  return read_internally_tagged<std::uint64_t>(
      d, InternalTagging{"Internal", Variants{"Internal", kNames}, "type"},
      [](std::size_t, Deserializer& rest) { return read_n(rest); });
}

tev::Result<std::uint64_t, Error> read_whole_value(Deserializer& d) {
  TEV_ASSIGN_OR_RETURN(Value v, d.read_value());
  return v.is_object() ? 1u : 0u;
}

struct Case {
  const char* what;
  std::function<tev::Result<std::uint64_t, Error>(Deserializer&)> reader;
  std::string before, after;  // the text around the quoted secret
  bool succeeds;
};

TEST(JsonWipe, HeldValuesLeaveNoCopyOfTheirTexts) {
  const Case cases[] = {
      {"untagged, an alternative fits", read_untagged_n, R"({"note":)", R"(,"n":1})", true},
      {"untagged, none fits", read_untagged_n, R"({"note":)", "}", false},
      {"untagged, the text ends inside", read_untagged_n, R"({"note":)", ",", false},
      {"untagged, inside an array", read_untagged_n, R"({"n":1,"list":[1,)", "]}", true},
      {"content before its tag", read_adjacent_n, R"({"parameters":{"n":1,"note":)", R"(},"name":"A"})", true},
      {"content before an unknown tag", read_adjacent_n, R"({"parameters":{"n":1,"note":)", R"(},"name":"B"})",
       false},
      {"internally tagged", read_internal_n, R"({"note":)", R"(,"type":"A","n":3})", true},
      {"a whole value that fails part way", read_whole_value, R"({"note":)", ",1}", false},
  };
  // A text long enough for its own heap block, and one short enough to live
  // inside the string object (in the block of its array or object).
  const std::string secrets[] = {"tevs_" + std::string(60, 'K') + "END", "pw:Qx7!"};
  for (const std::string& secret : secrets) {
    for (const Case& c : cases) {
      const std::string text = c.before + "\"" + secret + "\"" + c.after;
      std::size_t left = 0;
      {
        const FreedMemoryWatch watch(secret);
        {
          auto read = from_text_with(text, c.reader);
          EXPECT_EQ(read.has_value(), c.succeeds) << c.what;
        }
        left = watch.blocks_holding_it();
      }
      EXPECT_EQ(left, 0u) << c.what << " (" << secret.size() << " bytes)";
    }
  }
}

// Documents: read whole, shared, replaced, or failing part way. (The texts
// are made before the watch: their own copies are not the reader's.)
TEST(JsonWipe, DocumentsLeaveNoCopyOfTheirTexts) {
  const std::string secrets[] = {"tevs_" + std::string(60, 'D') + "END", "pw:Qx7!"};
  for (const std::string& secret : secrets) {
    const std::string quoted = "\"" + secret + "\"";
    std::string many = R"({"v":)" + quoted;
    for (int i = 0; i < 20; ++i) many += ",\"m" + std::to_string(i) + "\":\"" + std::to_string(i) + "\"";
    many += "}";
    using Run = std::function<void(const std::string&)>;
    const Run parses = [](const std::string& text) { EXPECT_TRUE(Document::parse(text).has_value()) << text; };
    const Run fails = [](const std::string& text) { EXPECT_FALSE(Document::parse(text).has_value()) << text; };
    struct Case {
      const char* what;
      std::string text;
      Run run;
    } const cases[] = {
        {"parsed and shared", R"({"a":1,"b":[{"k":"concealed","v":)" + quoted + R"(}],"c":{"d":)" + quoted + "}}",
         [&](const std::string& text) {
           auto doc = Document::parse(text);
           ASSERT_TRUE(doc.has_value());
           auto shared = share_wiped(std::move(doc.value().json()));
           EXPECT_EQ(*shared->at("c").at("d").get_ptr<const std::string*>(), secret);
         }},
        {"an object that grows past its first room", many, parses},
        {"a repeated key takes the later value", R"({"v":)" + quoted + R"(,"v":1})",
         [](const std::string& text) {
           auto doc = Document::parse(text);
           ASSERT_TRUE(doc.has_value());
           EXPECT_EQ(doc.value().get("v")->get<int>(), 1);
         }},
        {"the text ends inside", R"({"a":{"v":)" + quoted + R"(,"w":)", fails},
        {"trailing characters", R"({"v":)" + quoted + "} x", fails},
        {"a document member that fails part way", R"({"doc":{"v":)" + quoted + ",}}",
         [](const std::string& text) {
           Json doc;
           auto read = from_text_with(
               text, [&](Deserializer& d) { return read_record(d, Record{"WithDoc"}, field("doc", doc)); });
           EXPECT_FALSE(read.has_value());
         }},
        {"a document replaced by another", R"({"v":)" + quoted + "}",
         [](const std::string& text) {
           auto doc = Document::parse(text);
           ASSERT_TRUE(doc.has_value());
           const Document other;
           doc.value() = other;
           EXPECT_TRUE(doc.value().json().empty());
         }},
    };
    for (const Case& c : cases) {
      std::size_t left = 0;
      {
        const FreedMemoryWatch watch(secret);
        c.run(c.text);
        left = watch.blocks_holding_it();
      }
      EXPECT_EQ(left, 0u) << c.what << " (" << secret.size() << " bytes)";
    }
  }
}

// The watch itself sees a copy that goes back unwiped: a string read and
// dropped as it is.
TEST(JsonWipe, TheWatchSeesAStringDroppedUnwiped) {
  const std::string secret = "tevs_" + std::string(60, 'K') + "END";
  const std::string text = "\"" + secret + "\"";
  const FreedMemoryWatch watch(secret);
  {
    auto read = from_text<std::string>(text);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read.value(), secret);
  }
  EXPECT_GE(watch.blocks_holding_it(), 1u);
}

}  // namespace
}  // namespace tev_json

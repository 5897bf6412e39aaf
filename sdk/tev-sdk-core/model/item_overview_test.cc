/*
 * Checks the JSON forms of the overview and the list filter. The overview is only written, so its
 * tests compare complete text, including key order. The filter is only read, so its tests feed it
 * accepted spellings and compare values, then feed it malformed input and compare the exact error
 * message.
 */
#include "sdk/tev-sdk-core/model/item_overview.h"

#include <gtest/gtest.h>

#include "sdk/tev-sdk-core/model/model_test_util.h"

namespace tev_sdk_core::model::item_overview {
namespace {

using testing::read_error;
using testing::read_value;
using testing::written;

// Unwraps the result unchecked, so it suits only times that from_unix accepts.
tev_time::Rfc3339Timestamp at(std::int64_t unix_seconds) { return tev_time::Rfc3339Timestamp::from_unix(unix_seconds).value(); }

TEST(ItemOverview, WrittenWithAllNineKeysInOrder) {
  // Starts with empty lists and an Unsupported category: the lists must appear as [] and the
  // category by name, with no key left out.
  ItemOverview o{tev_uuid::Uuid<tev_uuid::Item>("item1"), "Bank", item_category::ItemCategory::Unsupported,
                 tev_uuid::Uuid<tev_uuid::Vault>("vault1"), {}, {}, at(1714557600), at(1714557601),
                 item_state::ItemState::Archived};
  EXPECT_EQ(written(o),
            R"({"id":"item1","title":"Bank","category":"Unsupported","vaultId":"vault1","websites":[],"tags":[],)"
            R"("createdAt":"2024-05-01T10:00:00Z","updatedAt":"2024-05-01T10:00:01Z","state":"archived"})");
  // The same object is then filled in, covering the list elements and the other state. Ids and
  // times keep their first values.
  o.websites = {{"https://a", "a", item_website::AutofillBehavior::ExactDomain}};
  o.tags = {"x", "y"};
  o.state = item_state::ItemState::Active;
  o.category = item_category::ItemCategory::Login;
  EXPECT_EQ(written(o),
            R"({"id":"item1","title":"Bank","category":"Login","vaultId":"vault1",)"
            R"("websites":[{"url":"https://a","label":"a","autofillBehavior":"ExactDomain"}],"tags":["x","y"],)"
            R"("createdAt":"2024-05-01T10:00:00Z","updatedAt":"2024-05-01T10:00:01Z","state":"active"})");
}

TEST(ItemListFilter, ReadsInEitherOrderAndAsArray) {
  // The two flags differ, so a reader that swapped them would fail; the first form also lists
  // archived before active.
  const ItemListFilter expected{{false, true}};
  // The tag may be a name, an index or a map with the name as its key, and the whole may be an
  // object or a two-element array. Content may precede the tag. The last form also shows that
  // unknown keys are skipped, both beside the tag and inside the content.
  for (const char* json : {
           R"({"content":{"archived":true,"active":false},"type":"ByState"})",
           R"(["ByState",{"active":false,"archived":true}])",
           R"([0,{"active":false,"archived":true}])",
           R"({"type":0,"content":{"active":false,"archived":true}})",
           R"({"content":{"active":false,"archived":true},"type":0})",
           R"({"type":{"ByState":null},"x":1,"content":{"active":false,"more":[],"archived":true},"y":2})",
       }) {
    auto f = read_value<ItemListFilter>(json);
    ASSERT_TRUE(f.has_value()) << json << ": " << f.error().message();
    EXPECT_EQ(f.value(), expected) << json;
  }
  // Object and array forms may be mixed within one list, since each element is read on its own.
  auto list = read_value<std::vector<ItemListFilter>>(
      R"([{"type":"ByState","content":{"active":true,"archived":true}},["ByState",{"active":true,"archived":false}]])");
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(list.value(), (std::vector<ItemListFilter>{{{true, true}}, {{true, false}}}));
}

// Neither flag falls back to its false default when absent: leaving out archived is an error.
// Variant names are case-sensitive, and with one variant the only valid index is 0, so 1 is
// refused in both outer forms. The content must be an object, although the filter as a whole may
// be an array. A missing content is named in the object form but reported as a wrong length in the
// array form.
TEST(ItemListFilter, Refusals) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"type":"ByState","content":{"active":true}})", "missing field `archived`"},
      {R"({"type":"byState","content":{"active":true,"archived":true}})",
       "unknown variant `byState`, expected `ByState`"},
      {R"({"type":"ByState","content":[true,false]})",
       "invalid type: sequence, expected struct variant ItemListFilter::ByState"},
      {R"({"type":"ByState"})", "missing field `content`"},
      {R"({"content":{"active":true,"archived":true}})", "missing field `type`"},
      {R"({"type":"ByState","content":{"active":1,"archived":true}})",
       "invalid type: integer `1`, expected a boolean"},
      {R"({"type":"ByState","content":{"active":true,"active":true,"archived":true}})", "duplicate field `active`"},
      {R"([1,{"active":true,"archived":true}])", "invalid value: integer `1`, expected variant index 0 <= i < 1"},
      {R"({"type":1,"content":{"active":true,"archived":true}})",
       "invalid value: integer `1`, expected variant index 0 <= i < 1"},
      {R"({"type":true,"content":{"active":true,"archived":true}})",
       "invalid type: boolean `true`, expected string or map"},
      {R"(["ByState"])", "invalid length 1, expected adjacently tagged enum ItemListFilter"},
      {R"("ByState")", "invalid type: string \"ByState\", expected adjacently tagged enum ItemListFilter"},
  };
  // The whole message is compared, so rewording an error in the JSON reader also means updating
  // this table.
  for (const Case& c : cases) EXPECT_EQ(read_error<ItemListFilter>(c.json), c.message) << c.json;
}

}  // namespace
}  // namespace tev_sdk_core::model::item_overview

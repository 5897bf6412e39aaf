/*
 * Exercises the JSON form of Item and ItemCreateParams, and the ID check parse_uuid, through the
 * helpers read_value, read_error and rewritten. The Item tests mostly start from item_with, which
 * builds a full valid object and alters a single member, so a failure points at that member.
 * Expected texts are compared exactly, which pins member order, spacing and the wording of errors.
 */
#include "sdk/tev-sdk-core/model/item.h"

#include <gtest/gtest.h>

#include "sdk/tev-sdk-core/model/model_test_util.h"

namespace tev_sdk_core::model::item {
namespace {

using testing::read_error;
using testing::read_value;
using testing::rewritten;

using testing::Case;

// One member replaced (or removed, when `value` is null) in a full item.
std::string item_with(const std::string& key, const char* value) {
  // The values are raw JSON, so strings carry their own quotes. The keys follow the order in which
  // Item is written, but several optional parts, such as a field's details, are left out so that
  // the tests can see them filled in.
  const std::pair<const char*, const char*> members[] = {
      {"id", R"("abcdefghijklmnopqrstuvwxyz")"},
      {"title", R"("Bank")"},
      {"category", R"("Login")"},
      {"vaultId", R"("vvvvvvvvvvvvvvvvvvvvvvvvvv")"},
      {"fields", R"([{"id":"username","title":"username","fieldType":"Text","value":"me"}])"},
      {"sections", R"([{"id":"s","title":"Extra"}])"},
      {"notes", R"("n")"},
      {"tags", R"(["a","b"])"},
      {"websites", R"([{"url":"https://example.com","label":"site","autofillBehavior":"Never"}])"},
      {"version", "3"},
      {"files", R"([{"attributes":{"name":"f.txt","id":"file1","size":5},"sectionId":"s","fieldId":"ff"}])"},
      {"document", "null"},
      {"createdAt", R"("2024-05-01T10:00:00Z")"},
      {"updatedAt", R"("2024-05-02T11:30:00.5Z")"},
  };
  std::string out = "{";
  for (const auto& [k, v] : members) {
    // A key that matches no row, such as the empty one, leaves the object whole. A matching key
    // with a null pointer drops the row, whereas the text "null" keeps the key with a JSON null.
    const char* shown = (k == key) ? value : v;
    if (shown == nullptr) continue;
    // The text holds just the opening brace until a member is added, so the size test puts no
    // comma before the first shown member, even when "id" is the one removed.
    if (out.size() > 1) out += ",";
    out += std::string("\"") + k + "\":" + shown;
  }
  return out + "}";
}

// The input has no sectionId or details in its field, and both come back as explicit nulls. The
// fraction .5 in updatedAt is kept as it was.
TEST(Item, WholeItemIsWrittenAsExactText) {
  EXPECT_EQ(rewritten<Item>(item_with("", nullptr)),
            R"({"id":"abcdefghijklmnopqrstuvwxyz","title":"Bank","category":"Login",)"
            R"("vaultId":"vvvvvvvvvvvvvvvvvvvvvvvvvv",)"
            R"("fields":[{"id":"username","title":"username","sectionId":null,"fieldType":"Text","value":"me",)"
            R"("details":null}],"sections":[{"id":"s","title":"Extra"}],"notes":"n","tags":["a","b"],)"
            R"("websites":[{"url":"https://example.com","label":"site","autofillBehavior":"Never"}],"version":3,)"
            R"("files":[{"attributes":{"name":"f.txt","id":"file1","size":5},"sectionId":"s","fieldId":"ff"}],)"
            R"("document":null,"createdAt":"2024-05-01T10:00:00Z","updatedAt":"2024-05-02T11:30:00.5Z"})");
}

// The five list members tell absence from null: a missing key is an error, while null reads as an
// empty list and is written back as [], so the null does not survive a round trip.
TEST(Item, ListsMustBePresentButNullIsEmpty) {
  for (const char* key : {"fields", "sections", "tags", "websites", "files"}) {
    EXPECT_EQ(read_error<Item>(item_with(key, nullptr)), std::string("missing field `") + key + "`");
    auto item = read_value<Item>(item_with(key, "null"));
    // Stops this test before value() is used on a failed read; the key is printed to show which
    // list broke.
    ASSERT_TRUE(item.has_value()) << key;
    const std::string text = testing::written(item.value());
    EXPECT_NE(text.find(std::string("\"") + key + "\":[]"), std::string::npos) << text;
  }
}

TEST(Item, DocumentAbsentOrNullIsNoneAndWrittenAsNull) {
  // The cast gives both entries the type const char*; a bare nullptr next to a string literal
  // would leave the loop's list without a single element type.
  for (const char* document : {static_cast<const char*>(nullptr), "null"}) {
    auto item = read_value<Item>(item_with("document", document));
    ASSERT_TRUE(item.has_value());
    EXPECT_FALSE(item.value().document.has_value());
    EXPECT_NE(testing::written(item.value()).find(R"("document":null)"), std::string::npos);
  }
  auto item = read_value<Item>(item_with("document", R"({"name":"d.pdf","id":"doc","size":9})"));
  ASSERT_TRUE(item.has_value());
  // Searching up to "createdAt" also checks that nothing is written between the document and the
  // next member.
  EXPECT_NE(testing::written(item.value()).find(R"("document":{"name":"d.pdf","id":"doc","size":9},"createdAt")"),
            std::string::npos);
}

// Reading does not apply the 26-character ID rule: an empty id is accepted here, although
// parse_uuid refuses the same text.
TEST(Item, UnknownKeysAreDroppedAndIdsAreTakenAsText) {
  // substr(1) cuts the opening brace off the built item so that the unknown member can be put in
  // front of the others. Its nested value shows that a whole subtree is skipped.
  auto item = read_value<Item>("{\"extra\":{\"deep\":[1,2]}," + item_with("id", R"("")").substr(1));
  ASSERT_TRUE(item.has_value());
  EXPECT_EQ(item.value().id.as_str(), "");
  EXPECT_EQ(testing::written(item.value()).find("extra"), std::string::npos);
}

// The version is an unsigned 32-bit number, so 4294967295 is the largest that reads and one more
// is refused. Out-of-range integers give "invalid value", while fractions, exponents and strings
// give "invalid type"; 1e3 counts as floating point although it equals 1000.
TEST(Item, VersionBounds) {
  const Case cases[] = {
      {"4294967295", "<read>"},
      {"0", "<read>"},
      {"4294967296", "invalid value: integer `4294967296`, expected u32"},
      {"-1", "invalid value: integer `-1`, expected u32"},
      {"1.5", "invalid type: floating point `1.5`, expected u32"},
      {"1e3", "invalid type: floating point `1000.0`, expected u32"},
      {R"("3")", "invalid type: string \"3\", expected u32"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_error<Item>(item_with("version", c.json)), c.expected) << c.json;
}

// Reading accepts a space or a lower-case t and z, but writing gives one normal form. Trailing
// zeros of the fraction go, so .120 becomes .12 and nine zeros vanish; a tenth digit is cut off;
// +00:00 becomes Z. Other offsets stay as given and are not converted to UTC.
TEST(Item, TimestampsKeepTheirOffset) {
  const Case cases[] = {
      {R"("2024-05-01 10:00:00Z")", "2024-05-01T10:00:00Z"},
      {R"("2024-05-01t10:00:00z")", "2024-05-01T10:00:00Z"},
      {R"("2024-05-01T10:00:00.120+02:00")", "2024-05-01T10:00:00.12+02:00"},
      {R"("2024-05-01T10:00:00.000000000-05:30")", "2024-05-01T10:00:00-05:30"},
      {R"("2024-05-01T10:00:00.1234567891Z")", "2024-05-01T10:00:00.123456789Z"},
      {R"("2024-05-01T10:00:00+00:00")", "2024-05-01T10:00:00Z"},
  };
  for (const Case& c : cases) {
    auto item = read_value<Item>(item_with("createdAt", c.json));
    ASSERT_TRUE(item.has_value()) << c.json << ": " << item.error().message();
    EXPECT_EQ(item.value().created_at.to_string(), c.expected);
    EXPECT_NE(testing::written(item.value()).find(std::string(R"("createdAt":")") + c.expected + "\""),
              std::string::npos);
  }
  // A missing offset, text after the offset, a month of 13 and a plain number each fail with their
  // own message. These rows go through updatedAt, so both timestamp members are covered.
  const Case refusals[] = {
      {R"("2024-05-01T10:00:00")", "the 'offset hour' component could not be parsed"},
      {R"("2024-05-01T10:00:00Zx")", "unexpected trailing characters; the end of input was expected"},
      {R"("2024-13-01T10:00:00Z")", "the 'month' component was out of range"},
      {R"(1714557600)", "invalid type: integer `1714557600`, expected a string"},
  };
  for (const Case& c : refusals) EXPECT_EQ(read_error<Item>(item_with("updatedAt", c.json)), c.expected) << c.json;
}

TEST(Item, OtherRefusals) {
  // The rows borrow Case for another use: json holds the member's name and expected holds its
  // replacement value. The expected error sits at the same index in messages, so the two arrays
  // must stay in step.
  const Case cases[] = {
      {"title", "null"},
      {"notes", "null"},
      {"vaultId", "5"},
  };
  const char* const messages[] = {"invalid type: null, expected a string", "invalid type: null, expected a string",
                                  "invalid type: integer `5`, expected a string"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(read_error<Item>(item_with(cases[i].json, cases[i].expected)), messages[i]) << cases[i].json;
  }
  EXPECT_EQ(read_error<Item>(item_with("fields", R"([{"id":"f","title":"t","fieldType":"Text"}])")),
            "missing field `value`");
  EXPECT_EQ(read_error<Item>(item_with("notes", nullptr)), "missing field `notes`");
  // The repeated key is reported although the other members are missing too, so duplicates are
  // found while reading and absences after it.
  EXPECT_EQ(read_error<Item>(R"({"id":"a","id":"b"})"), "duplicate field `id`");
  EXPECT_EQ(read_error<Item>(R"(["a","t","Login"])"), "invalid length 3, expected struct Item with 14 elements");
  EXPECT_EQ(read_error<Item>(R"("item")"), "invalid type: string \"item\", expected struct Item");
}

TEST(Item, ArrayFormOfFourteenValues) {
  // Values stand in writing order. The nulls at positions 5, 6, 8, 9 and 11 are lists and become
  // [], while the one at position 12 is the document and stays null.
  const char* array =
      R"(["i","t","Person","v",null,null,"",null,null,7,null,null,"2024-05-01T10:00:00Z","2024-05-01T10:00:00Z"])";
  EXPECT_EQ(rewritten<Item>(array),
            R"({"id":"i","title":"t","category":"Person","vaultId":"v","fields":[],"sections":[],"notes":"",)"
            R"("tags":[],"websites":[],"version":7,"files":[],"document":null,)"
            R"("createdAt":"2024-05-01T10:00:00Z","updatedAt":"2024-05-01T10:00:00Z"})");
}

TEST(ItemCreateParams, RequiredAndOptionalValues) {
  auto minimal = read_value<ItemCreateParams>(R"({"category":"Login","vaultId":"v","title":"t","notes":null})");
  ASSERT_TRUE(minimal.has_value());
  // A null notes and the absent members must both read as empty optionals, since the expected
  // value sets just the first three members.
  EXPECT_EQ(minimal.value(), (ItemCreateParams{ItemCategory::Login, tev_uuid::Uuid<tev_uuid::Vault>("v"), "t"}));

  auto full = read_value<ItemCreateParams>(
      R"({"category":"Document","vaultId":"v","title":"t","fields":[],"sections":[{"id":"s","title":""}],)"
      R"("notes":"n","tags":["x"],"websites":[],"files":[{"name":"a","content":[1],"sectionId":"s","fieldId":"f"}],)"
      R"("document":{"name":"d","content":"AQI="},"unknown":true})");
  ASSERT_TRUE(full.has_value()) << full.error().message();
  const ItemCreateParams& p = full.value();
  // Unlike in Item, a list here keeps the difference between absent and empty: "fields":[] gives
  // an optional that holds an empty vector.
  ASSERT_TRUE(p.fields.has_value());
  EXPECT_TRUE(p.fields->empty());
  ASSERT_TRUE(p.sections.has_value());
  EXPECT_EQ(p.sections->size(), 1u);
  EXPECT_EQ(p.notes, std::optional<std::string>("n"));
  EXPECT_EQ(p.tags, std::optional<std::vector<std::string>>({"x"}));
  ASSERT_TRUE(p.files.has_value());
  // File content can be given as an array of byte values or as Base64 text; the document below
  // uses the text form, where AQI= reads as the bytes 1 and 2.
  EXPECT_EQ(p.files->at(0).content, item_file::Bytes{1});
  ASSERT_TRUE(p.document.has_value());
  EXPECT_EQ(p.document->content, (item_file::Bytes{1, 2}));

  // With several members absent, the first in declaration order is named: {"title":"t"} reports
  // category, not vaultId. In array form two values are too few because title is required, and
  // eleven exceed the ten members; the two cases have different messages.
  const Case refusals[] = {
      {R"({"category":"Login","vaultId":"v"})", "missing field `title`"},
      {R"({"title":"t"})", "missing field `category`"},
      {R"({"category":"Login","vaultId":"v","title":"t","title":"u"})", "duplicate field `title`"},
      {R"({"category":"Login","vaultId":"v","title":"t","files":[{"name":"a"}]})", "missing field `content`"},
      {R"({"category":"Login","vaultId":"v","title":"t","tags":"x"})",
       "invalid type: string \"x\", expected a sequence"},
      {R"(["Login","v"])", "invalid length 2, expected struct ItemCreateParams with 10 elements"},
      {R"(["Login","v","t",null,null,null,null,null,null,null,null])",
       "invalid length 11, expected 10 elements in sequence"},
      {R"(5)", "invalid type: integer `5`, expected struct ItemCreateParams"},
  };
  for (const Case& c : refusals) EXPECT_EQ(read_error<ItemCreateParams>(c.json), c.expected) << c.json;

  // Three values are enough in array form, as the seven that follow are optional.
  auto three = read_value<ItemCreateParams>(R"(["SshKey","v","t"])");
  ASSERT_TRUE(three.has_value());
  EXPECT_EQ(three.value(), (ItemCreateParams{ItemCategory::SshKey, tev_uuid::Uuid<tev_uuid::Vault>("v"), "t"}));
}

TEST(ItemCreateParams, ListFailsAsAWholeOnItsFirstBadElement) {
  // The first element is good and the second lacks vaultId. The error is the element's own
  // message, with no index added.
  EXPECT_EQ(read_error<std::vector<ItemCreateParams>>(
                R"([{"category":"Login","vaultId":"v","title":"t"},{"category":"Login","title":"t"}])"),
            "missing field `vaultId`");
  auto many = read_value<std::vector<ItemCreateParams>>(R"([["Login","v","a"],["Login","v","b"]])");
  ASSERT_TRUE(many.has_value());
  EXPECT_EQ(many.value().size(), 2u);
}

TEST(ParseUuid, IdForm) {
  // An ID is exactly 26 characters, each a lower-case letter or a digit; digits alone also pass.
  const std::string good = "abcdefghijklmnopqrstuvwx09";
  ASSERT_EQ(good.size(), 26u);
  auto id = parse_uuid<tev_uuid::Vault>(good);
  ASSERT_TRUE(id.has_value());
  EXPECT_EQ(id.value().as_str(), good);
  EXPECT_TRUE(is_valid_uuid("01234567890123456789012345"));

  // In turn: an upper-case letter, 25 characters, 27 characters, nothing, a non-ASCII character, a
  // hyphen, and the hyphenated 36-character form. The fifth row has the right byte count, so it
  // fails on its characters and not on length.
  const std::string refused[] = {
      "abcdefghijklmnopqrstuvwx0A",
      "abcdefghijklmnopqrstuvwx0",
      "abcdefghijklmnopqrstuvwx012",
      "",
      "abcdefghijklmnopqrstuvwx\xc3\xa9",  // 26 bytes, the last two one character
      "abcdefghijklmnopqrstuvwx-0",
      "123e4567-e89b-12d3-a456-426614174000",
  };
  for (const std::string& text : refused) {
    EXPECT_FALSE(is_valid_uuid(text)) << text;
    auto r = parse_uuid<tev_uuid::Item>(text);
    ASSERT_FALSE(r.has_value()) << text;
    EXPECT_EQ(r.error().messages(), std::vector<std::string>{"the provided ID is not in a valid format"});
  }
}

}  // namespace
}  // namespace tev_sdk_core::model::item

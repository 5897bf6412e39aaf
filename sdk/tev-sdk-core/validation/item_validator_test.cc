/*
 * Drives validation from tables of JSON patches: each patch is merged into a small valid record,
 * read into a model type, and validated once as it stands and once after repaired(). The expected
 * messages are compared as whole lists, so wording, order and number all matter, and a new check
 * or a reordered one shows up here. Items and creation parameters go through the same helpers
 * because both offer validate() and repaired(). Further tests cover the section repair, the
 * comparison with a stored item, and the id character rule directly.
 */
#include "sdk/tev-sdk-core/validation/item_validator.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sdk/tev-sdk-core/model/item.h"
#include "sdk/tev-sdk-core/model/model_test_util.h"

namespace tev_sdk_core::validation::item {
namespace {

using model::item::Item;
using model::item::ItemCreateParams;
using Messages = std::vector<std::string>;

// Passes validation unpatched, as the "{}" row confirms, so whatever message a row expects is
// caused by its patch. The category is Login, which rows without a category of their own inherit;
// that is why an SSH key field or a document in such a row draws a category message.
constexpr const char* kItem = R"({"id":"aaaaaaaaaaaaaaaaaaaaaaaaaa","title":"t","category":"Login",
  "vaultId":"bbbbbbbbbbbbbbbbbbbbbbbbbb","fields":[],"sections":[],"notes":"","tags":[],"websites":[],
  "version":1,"files":[],"document":null,"createdAt":"2024-05-01T10:00:00Z","updatedAt":"2024-05-01T10:00:00Z"})";
// Holds just three keys, leaving fields, sections, tags and files absent rather than empty. The
// "{}" row therefore also checks that validation accepts parameters without those lists.
constexpr const char* kParams = R"({"category":"Login","vaultId":"bbbbbbbbbbbbbbbbbbbbbbbbbb","title":"t"})";

// The base record with the keys of `patch` replaced.
template <class T>
T record(const char* base, const char* patch) {
  // Both texts must be valid JSON, since parse throws on a syntax error, and gtest would report
  // that as a failure of the whole test rather than of one row.
  nlohmann::json json = nlohmann::json::parse(base);
  // Merge patch rules apply: objects merge key by key, arrays are replaced whole, and a null in
  // the patch removes the key. A row that needs one field must therefore spell out the complete
  // fields array.
  json.merge_patch(nlohmann::json::parse(patch));
  auto read = model::testing::read_value<T>(json.dump());
  // A non-fatal check, so a patch that cannot be read is reported with its text and the remaining
  // rows still run.
  EXPECT_TRUE(read.has_value()) << patch << ": " << (read.has_value() ? "" : read.error().message());
  // The default value only keeps the caller going after a failed read. Its later message
  // mismatches are a consequence of that failure and not a separate problem.
  return read.has_value() ? std::move(read).value() : T{};
}

// Turns success into an empty list, so a row that expects no problems compares like the others and
// a mismatch prints the actual messages.
template <class T>
Messages problems(const T& value) {
  auto result = value.validate();
  return result.has_value() ? Messages{} : result.error().messages();
}

// Starts with the quote that closes the id, so a row writes "field id 'a/b" + kIdCharacters. It
// must match the text built by id_character_message in the validator; a change there has to be
// repeated here. Being a std::string, it also makes the + with a literal valid.
const std::string kIdCharacters = "' must contain only alphanumeric characters or -, _, . and the whitespace character";

// One case of a table. When repair changes the outcome, the two lists are written out separately:
// a SecureNote with `username` and `password` outside sections expects two messages at first and
// none after repair.
struct Row {
  const char* patch;
  Messages messages;           // of validate()
  Messages repaired_messages;  // of repaired() then validate()
};

// Rows whose problems repair leaves alone give the same messages twice.
Row same(const char* patch, Messages messages) { return Row{patch, messages, messages}; }

// The rows follow the order of the checks, and the last one crosses several groups. Its first
// field is a malformed month-year and its second a bad date, yet the date message is expected
// earlier, because validate() parses dates before the structure checks and month-years near the
// end. After repair only the two "must be part of a section" messages disappear.
TEST(ItemValidator, ItemChecksInOrder) {
  const Row rows[] = {
      same("{}", {}),
      // Vault id and category.
      same(R"({"vaultId":""})", {"The vault ID was not specified"}),
      same(R"({"vaultId":"bbbbbbbbbbbbbbbbbbbbbbbbb"})", {"The item creation parameters contained an invalid vault id"}),
      same(R"({"vaultId":"bbbbbbbbbbbbbbbbbbbbbbbbbB"})", {"The item creation parameters contained an invalid vault id"}),
      same(R"({"category":"Spaceship"})", {"An unsupported item category was specified"}),
      // Tags.
      same(R"({"tags":["a",""]})", {"tags list contains one or more empty tags(s)",
                                     "tags list contains one or more tags that are entirely spaces or tabs(s)"}),
      same(R"({"tags":[" \t"]})", {"tags list contains one or more tags that are entirely spaces or tabs(s)"}),
      same(R"({"tags":["x"," x "]})", {}),
      same(R"({"tags":["caf\u00e9"]})", {"tags list contains non-ascii characters"}),
      same(R"({"tags":["a","b","a","b"]})", {"tags list contains duplicate tags(s)"}),
      // SSH key fields.
      same(R"({"category":"SshKey","fields":[{"id":"private_key","title":"private key","sectionId":"s",
               "fieldType":"SshKey","value":"k"}],"sections":[{"id":"s","title":""}]})",
           {}),
      same(R"({"category":"SshKey","fields":[{"id":"privatekey","title":"private key","sectionId":"s",
               "fieldType":"SshKey","value":"k"}],"sections":[{"id":"s","title":""}]})",
           {"SSH key fields must have ID 'private_key' and title 'private key'"}),
      same(R"({"category":"SshKey","fields":[
               {"id":"private_key","title":"private key","sectionId":"s","fieldType":"SshKey","value":"k"},
               {"id":"k2","title":"private key","sectionId":"s","fieldType":"SshKey","value":"k"}],
               "sections":[{"id":"s","title":""}]})",
           {"An SSH Key item can only contain one SSH key field",
            "SSH key fields must have ID 'private_key' and title 'private key'"}),
      same(R"({"fields":[{"id":"private_key","title":"private key","sectionId":"s","fieldType":"SshKey","value":"k"}],
               "sections":[{"id":"s","title":""}]})",
           {"Only items with an SSH key category can contain an SSH key field"}),
      same(R"({"fields":[{"id":"k","title":"key","sectionId":"s","fieldType":"SshKey","value":"k"}],
               "sections":[{"id":"s","title":""}]})",
           {"Only items with an SSH key category can contain an SSH key field",
            "SSH key fields must have ID 'private_key' and title 'private key'"}),
      // Dates.
      same(R"({"fields":[{"id":"d","title":"D","sectionId":"s","fieldType":"Date","value":"2025-13-01"},
               {"id":"e","title":"E","sectionId":"s","fieldType":"Date","value":"2025-1-01"}],
               "sections":[{"id":"s","title":""}]})",
           {"invalid month", "invalid date format. must be YYYY-MM-DD"}),
      // Custom fields outside sections, by category.
      same(R"({"fields":[{"id":"username","title":"u","fieldType":"Text","value":"a"},
               {"id":"password","title":"p","fieldType":"Concealed","value":"b"}]})",
           {}),
      {R"({"category":"SecureNote","fields":[{"id":"username","title":"u","fieldType":"Text","value":"a"},
           {"id":"password","title":"p","fieldType":"Concealed","value":"b"}]})",
       {"custom field with id 'username' must be part of a section",
        "custom field with id 'password' must be part of a section"},
       {}},
      same(R"({"category":"Password","fields":[{"id":"password","title":"p","fieldType":"Concealed","value":"b"}]})",
           {}),
      {R"({"category":"Password","fields":[{"id":"username","title":"u","fieldType":"Text","value":"a"}]})",
       {"custom field with id 'username' must be part of a section"},
       {}},
      // Id characters.
      same(R"({"fields":[{"id":"a B-c.d_1 \u00e9\u0663\u2167\u00bd","title":"x","sectionId":"s","fieldType":"Text",
               "value":""},{"id":"","title":"y","sectionId":"s","fieldType":"Text","value":""}],
               "sections":[{"id":"s","title":""}]})",
           {}),
      same(R"({"fields":[{"id":"a/b","title":"x","sectionId":"s\tt","fieldType":"Text","value":""},
               {"id":"a\tb","title":"y","sectionId":"s\tt","fieldType":"Text","value":""}],
               "sections":[{"id":"s\tt","title":""}]})",
           {"field id 'a/b" + kIdCharacters, "field id 'a\tb" + kIdCharacters, "section id 's\tt" + kIdCharacters}),
      // Unsupported fields, duplicates, missing sections, references.
      same(R"({"fields":[{"id":"a","title":"First","sectionId":"s","fieldType":"Spaceship","value":""},
               {"id":"b","title":"Second","sectionId":"s","fieldType":"Unsupported","value":""}],
               "sections":[{"id":"s","title":""}]})",
           {"field 'First' had an unsupported field type"}),
      same(R"({"fields":[{"id":"a","title":"A","sectionId":"s","fieldType":"Text","value":""},
               {"id":"a","title":"B","sectionId":"s","fieldType":"Text","value":""}],
               "sections":[{"id":"s","title":""},{"id":"s","title":"again"}]})",
           {"item contained duplicate section ids. Make sure every id is unique.",
            "item contained duplicate field ids. Make sure every id is unique.",
            "file and field IDs must be unique within an item"}),
      same(R"({"fields":[{"id":"a","title":"A","sectionId":"nowhere","fieldType":"Text","value":""}]})",
           {"field A was linked to section id 'nowhere', but no section with this id exists"}),
      same(R"({"fields":[{"id":"a","title":"A","sectionId":"s","fieldType":"Reference","value":"not an id"},
               {"id":"b","title":"B","sectionId":"s","fieldType":"Reference","value":"cccccccccccccccccccccccccc"},
               {"id":"c","title":"C","sectionId":"s","fieldType":"Reference","value":"cccccccccccccccccccccccccc"}],
               "sections":[{"id":"s","title":""}]})",
           {"reference: A does not refer to a valid UUID", "Cannot have multiple references to the same item"}),
      // Websites.
      same(R"({"category":"Server","websites":[{"url":"x","label":"","autofillBehavior":"Never"}]})",
           {"Only items with a Login or Password category can contain websites for autofilling"}),
      same(R"({"category":"Password","websites":[{"url":"x","label":"","autofillBehavior":"Never"}]})", {}),
      // Files and the document.
      same(R"({"files":[{"attributes":{"name":"a","id":"x","size":1},"sectionId":"s","fieldId":"f1"},
               {"attributes":{"name":"","id":"y","size":1},"sectionId":"s","fieldId":"f2"}]})",
           {"the field file has a section ID that isn't linked to a section", "file name cannot be empty"}),
      same(R"({"fields":[{"id":"f1","title":"A","sectionId":"s","fieldType":"Text","value":""}],
               "sections":[{"id":"s","title":""}],
               "files":[{"attributes":{"name":"a","id":"x","size":1},"sectionId":"s","fieldId":"f1"}]})",
           {"file and field IDs must be unique within an item"}),
      same(R"({"category":"Document"})", {"Document items must have a document file attached"}),
      same(R"({"category":"Document","document":{"name":"d.pdf","id":"x","size":1}})", {}),
      same(R"({"document":{"name":"","id":"x","size":1}})",
           {"document name cannot be empty", "cannot have a document file on a non-document item"}),
      // Month-years and addresses.
      same(R"({"fields":[{"id":"m","title":"M","sectionId":"s","fieldType":"MonthYear","value":"13/2025"},
               {"id":"a","title":"A","sectionId":"s","fieldType":"Address","value":"1 Main St"}],
               "sections":[{"id":"s","title":""}]})",
           {"error parsing month-year field: OutOfRangeError",
            "Address fields are constructed from the Address field's details. Provide valid AddressFieldDetails"}),
      // Several groups, in group order.
      {R"({"vaultId":"","category":"Server","tags":[""],
           "fields":[{"id":"a","title":"A","fieldType":"MonthYear","value":"2/2025"},
                     {"id":"b","title":"B","fieldType":"Date","value":"0999-01-01"}],
           "websites":[{"url":"x","label":"","autofillBehavior":"Never"}],
           "document":{"name":"d","id":"x","size":1}})",
       {"The vault ID was not specified", "tags list contains one or more empty tags(s)",
        "tags list contains one or more tags that are entirely spaces or tabs(s)",
        "invalid year: must be between 1000 and 2999, inclusive", "custom field with id 'a' must be part of a section",
        "custom field with id 'b' must be part of a section",
        "Only items with a Login or Password category can contain websites for autofilling",
        "cannot have a document file on a non-document item", "invalid month-year format. must be MM/YYYY"},
       {"The vault ID was not specified", "tags list contains one or more empty tags(s)",
        "tags list contains one or more tags that are entirely spaces or tabs(s)",
        "invalid year: must be between 1000 and 2999, inclusive",
        "Only items with a Login or Password category can contain websites for autofilling",
        "cannot have a document file on a non-document item", "invalid month-year format. must be MM/YYYY"}},
  };
  for (const Row& row : rows) {
    Item item = record<Item>(kItem, row.patch);
    // Has to run before the next statement, which moves from item.
    EXPECT_EQ(problems(item), row.messages) << row.patch;
    // Validates the repaired value afresh, so this catches a repair that fails to remove a problem
    // as well as one that introduces a new problem. The prefix in the failure text tells which of
    // the two passes broke.
    EXPECT_EQ(problems(std::move(item).repaired()), row.repaired_messages) << "repaired: " << row.patch;
  }
}

// Checks that creation parameters reach the same validator, although their JSON differs: a file
// carries its name and content directly instead of under "attributes". In the files row both files
// use field id f, no section s exists and one name is empty, so three messages are expected, the
// id message first because ids are checked before sections and names.
TEST(ItemValidator, CreationParametersFollowTheSameRules) {
  const Row rows[] = {
      same("{}", {}),
      same(R"({"vaultId":"","category":"Document"})",
           {"The vault ID was not specified", "Document items must have a document file attached"}),
      same(R"({"category":"Document","document":{"name":"","content":""}})", {"document name cannot be empty"}),
      {R"({"category":"SecureNote","fields":[{"id":"n","title":"N","fieldType":"Text","value":""}]})",
       {"custom field with id 'n' must be part of a section"},
       {}},
      same(R"({"files":[{"name":"","content":[1],"sectionId":"s","fieldId":"f"},
                        {"name":"b","content":[1],"sectionId":"s","fieldId":"f"}]})",
           {"file and field IDs must be unique within an item",
            "the field file has a section ID that isn't linked to a section", "file name cannot be empty"}),
      same(R"({"tags":["a","a"],"websites":[]})", {"tags list contains duplicate tags(s)"}),
  };
  for (const Row& row : rows) {
    ItemCreateParams params = record<ItemCreateParams>(kParams, row.patch);
    // As with items, the unrepaired value is checked first, since the following line gives params
    // away.
    EXPECT_EQ(problems(params), row.messages) << row.patch;
    EXPECT_EQ(problems(std::move(params).repaired()), row.repaired_messages) << "repaired: " << row.patch;
  }
}

// Calls the repair function directly to see the fields and sections it returns, which the message
// tables cannot show. The exemptions mirror those of the validator: `username` and `password` may
// stay outside a section on a Login item, and only `password` on a Password item.
TEST(ItemRepair, PutsSectionlessCustomFieldsInTheEmptySection) {
  using model::item::ensure_custom_fields_in_section;
  using model::item_category::ItemCategory;
  using model::item_field::ItemField;
  using model::item_field::ItemFieldType;
  using model::item_section::ItemSection;
  // Passing std::nullopt makes a field without a section, while "" makes one that is already in
  // the section with the empty id. The cases below depend on that difference.
  auto text_field = [](std::string id, std::optional<std::string> section) {
    return ItemField{std::move(id), "T", std::move(section), ItemFieldType::Text, "", std::nullopt};
  };
  // Field b already has a section id, though an empty one, so it does not count as sectionless.
  // Both lists are expected back unchanged, and no empty section is added even though none exists.
  const std::vector<ItemField> in_sections = {text_field("a", "s"), text_field("b", "")};
  const std::vector<ItemSection> sections = {{"s", "S"}};
  auto unchanged = ensure_custom_fields_in_section(in_sections, sections, ItemCategory::SecureNote);
  EXPECT_EQ(unchanged.fields, in_sections);
  EXPECT_EQ(unchanged.sections, sections);

  // Mixes both exempt ids with one plain custom field, c, and one field already in a section, so a
  // single list shows which fields move under each category.
  const std::vector<ItemField> mixed = {text_field("username", std::nullopt), text_field("c", std::nullopt),
                                        text_field("password", std::nullopt), text_field("a", "s")};
  auto login = ensure_custom_fields_in_section(mixed, sections, ItemCategory::Login);
  // Only c moves. The order of the fields is kept, and the exempt ones still have no section id.
  EXPECT_EQ(login.fields, (std::vector<ItemField>{text_field("username", std::nullopt), text_field("c", ""),
                                                  text_field("password", std::nullopt), text_field("a", "s")}));
  // The new section goes after the existing ones, with an empty id and an empty title.
  EXPECT_EQ(login.sections, (std::vector<ItemSection>{{"s", "S"}, {"", ""}}));

  // Here a section with the empty id is already present. On a Password item `username` is no
  // longer exempt, so it moves together with c.
  auto password = ensure_custom_fields_in_section(mixed, {{"", "Existing"}}, ItemCategory::Password);
  EXPECT_EQ(password.fields, (std::vector<ItemField>{text_field("username", ""), text_field("c", ""),
                                                     text_field("password", std::nullopt), text_field("a", "s")}));
  // The existing section is reused with its title intact; adding a second one would give the item
  // duplicate section ids, which validation rejects.
  EXPECT_EQ(password.sections, (std::vector<ItemSection>{{"", "Existing"}}));

  ItemCreateParams bare = record<ItemCreateParams>(kParams, "{}");
  // Secures the premise of the case: the lists must start out absent, or the comparisons below
  // would prove nothing about repair filling them in.
  ASSERT_FALSE(bare.fields.has_value());
  const ItemCreateParams repaired = std::move(bare).repaired();
  // An absent optional never equals a vector, so this requires fields to be present and empty
  // after repair.
  EXPECT_EQ(repaired.fields, std::vector<ItemField>{});
  EXPECT_EQ(repaired.sections, std::vector<ItemSection>{});
}

// The new version is the object and the stored one the argument. Title and notes may differ
// freely, while going from Login to Password is refused with exactly one message.
TEST(ItemChanges, OnlyTheCategoryIsCompared) {
  const Item stored = record<Item>(kItem, "{}");
  EXPECT_TRUE(record<Item>(kItem, R"({"title":"renamed","notes":"n"})").validate_item_changes(stored).has_value());
  auto changed = record<Item>(kItem, R"({"category":"Password"})").validate_item_changes(stored);
  // Stops the test here if the change was accepted, because error() on the next line may only be
  // read from a failed result.
  ASSERT_FALSE(changed.has_value());
  EXPECT_EQ(changed.error().messages(), Messages{"can't update the item's category"});
}

// Tests the character rule without building an item, so a failure points at the decoder or the
// character classes and not at the checks around them.
TEST(FieldAndSectionIds, Characters) {
  // Covers the empty id, ASCII with the four permitted extra characters, a two-byte accented
  // letter, numbers from outside ASCII, and three-byte ideographs. U+00BD is the one that needs
  // the numeric categories, as it is not alphabetic.
  for (const char* id : {"", "abc", "A b-c.d_9", "\u00e9t\u00e9", "\u0663\u2167\u00bd", "\u4e2d\u6587"}) {
    EXPECT_TRUE(is_valid_field_and_section_uuid(id)) << id;
  }
  // The no-break space U+00A0 is rejected although U+0020 is allowed, so "space" here means that
  // single character. "\xff" is a lone byte that cannot occur in UTF-8 and fails before any
  // decoding.
  for (const char* id : {"a/b", "a\tb", "a\nb", "a\u00a0b", "a+b", "a@b", "\xff"}) {
    EXPECT_FALSE(is_valid_field_and_section_uuid(id)) << id;
  }
}

}  // namespace
}  // namespace tev_sdk_core::validation::item

/*
 * Checks that Item and ItemDetails behave as plain values: sections with unique names, a sorted
 * password history, a choice among several password sources, and deep comparison and copying. Each
 * test builds its own objects, so no state passes from one test to the next. Two of the tests run
 * a table of cases and print the case name on failure. Expected lists are compared whole, so a
 * changed order fails as surely as a missing entry.
 */
#include "model/tev-model-item/item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tev_model_item {
namespace {

// Flattens the sections to "name/title" in list order, so one comparison covers content, count and
// order. A section with an empty name shows up as "/empty name".
std::vector<std::string> names(const Item& item) {
  std::vector<std::string> out;
  for (const Section& s : item.details.sections) out.push_back(s.name + "/" + s.title);
  return out;
}

// Names are matched exactly: the empty string is a name like any other and "S1" differs from "s1".
// Of the five calls three succeed, and the list below proves that a refused call leaves the stored
// title alone.
TEST(ModelItem, AddSectionRefusesATakenName) {
  Item item;
  Section* first = item.add_section("s1", "Title");
  // An assertion that ends the test, because the next line dereferences the pointer.
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, Section::create("s1", "Title"));
  EXPECT_EQ(item.add_section("s1", "Other title"), nullptr);
  EXPECT_NE(item.add_section("", "empty name"), nullptr);
  EXPECT_EQ(item.add_section("", "again"), nullptr);
  EXPECT_NE(item.add_section("S1", "case differs"), nullptr);
  EXPECT_EQ(names(item), (std::vector<std::string>{"s1/Title", "/empty name", "S1/case differs"}));

  const Section& made = item.details.sections[0];
  EXPECT_TRUE(made.fields.empty() && made.unrecognized_fields.empty() && !made.source && !made.hide_add_another_field);
}

TEST(ModelItem, NewSectionFieldDefaults) {
  const SectionFieldValue value = SectionFieldValue::Text{"v"};
  const SectionField field = SectionField::create("id1", "Label", value);
  EXPECT_EQ(field.id, "id1");
  EXPECT_EQ(field.title, "Label");
  EXPECT_EQ(field.value, value);
  EXPECT_FALSE(field.clipboard_filter || field.placeholder || field.source);
  EXPECT_FALSE(field.guarded || field.multiline || field.generate_off);
  EXPECT_EQ(field.autocorrection, Correction::Default);
  EXPECT_EQ(field.autocapitalization, FieldCapitalization::Default);
  EXPECT_EQ(field.keyboard, FieldInputKeyboard::Default);
}

// Entries run from the highest time to the lowest, and a repeat is the same value with the same
// time. So "a" at 10 and "a" at 11 are two entries, while a second "a" at 10 is ignored even with
// "b" added in between.
TEST(ModelItem, PasswordHistoryStaysNewestFirstWithoutRepeats) {
  struct Add {
    const char* value;
    std::int64_t time;
  };
  struct Case {
    const char* name;
    std::vector<Add> adds;
    std::vector<std::pair<std::string, std::int64_t>> expected;
  };
  const Case cases[] = {
      {"newest first", {{"a", 10}, {"b", 30}, {"c", 20}}, {{"b", 30}, {"c", 20}, {"a", 10}}},
      {"the oldest lands at the end", {{"a", 10}, {"b", 5}}, {{"a", 10}, {"b", 5}}},
      {"a value again at another time", {{"a", 10}, {"a", 11}}, {{"a", 11}, {"a", 10}}},
      {"the same value and time adds nothing", {{"a", 10}, {"b", 20}, {"a", 10}}, {{"b", 20}, {"a", 10}}},
      {"equal times keep their order", {{"x", 10}, {"y", 10}, {"z", 10}}, {{"x", 10}, {"y", 10}, {"z", 10}}},
      {"negative times", {{"a", -1}, {"b", 0}}, {{"b", 0}, {"a", -1}}},
  };
  for (const Case& c : cases) {
    Item item;
    for (const Add& a : c.adds) item.add_password_history(a.value, a.time);
    std::vector<std::pair<std::string, std::int64_t>> got;
    for (const PasswordHistory& h : item.details.password_history) {
      // An entry added through the method carries no position; only stored entries have one.
      EXPECT_FALSE(h.position.has_value());
      got.emplace_back(h.value, h.time);
    }
    EXPECT_EQ(got, c.expected) << c.name;
  }
  // Stored entries keep their positions; a new one sorts among them.
  Item stored;
  // Time 15 falls between 20 and 10, so "c" lands in the middle, and the neighbours keep 0 and 1
  // without renumbering.
  stored.details.password_history = {{0, "b", 20}, {1, "a", 10}};
  stored.add_password_history("c", 15);
  EXPECT_EQ(stored.details.password_history,
            (std::vector<PasswordHistory>{{0, "b", 20}, {std::nullopt, "c", 15}, {1, "a", 10}}));
}

// The search takes the first login field designated exactly "password" with a non-empty value,
// then falls back to the details password. An empty text counts as no password in both places,
// which is why the fifth case yields none.
TEST(ModelItem, DesignatedPassword) {
  auto field = [](std::string value, std::optional<std::string> designation) {
    return LoginField{std::nullopt, std::move(value), "id", "name", "P", std::move(designation)};
  };
  struct Case {
    const char* name;
    std::vector<LoginField> fields;
    std::optional<std::string> password;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"the first designated field", {field("u", "username"), field("p1", "password"), field("p2", "password")}, "d", "p1"},
      {"an empty designated value is skipped", {field("", "password"), field("p2", "password")}, std::nullopt, "p2"},
      {"designation is case-sensitive", {field("P", "Password")}, "d", "d"},
      {"the details password", {field("u", std::nullopt)}, "d", "d"},
      {"an empty details password is none", {field("", "password")}, "", std::nullopt},
      {"nothing", {}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    ItemDetails details;
    details.login_fields = c.fields;
    details.password = c.password;
    const auto got = details.get_designated_password();
    EXPECT_EQ(got.has_value() ? std::optional<std::string>(std::string(*got)) : std::nullopt, c.expected) << c.name;
  }
}

TEST(ModelItem, CopiesAreIndependentValues) {
  Item item;
  item.metadata.id = tev_uuid::Uuid<tev_uuid::Item>("item1");
  item.metadata.category = tev_vq_schema::categories::Category::from("custom-template");
  item.overview.title = "t";
  item.details.passkey = Passkey(Passkey::WebAuthn{SecretValue(std::vector<std::uint8_t>{1, 2}), {3}, 5, std::nullopt});
  item.stored_details = std::make_shared<const Json>(Json::object({{"password", "x"}}));
  Item copy = item;
  EXPECT_EQ(copy, item);
  // Pointer equality shows that copying an item does not duplicate the stored JSON.
  EXPECT_EQ(copy.stored_details.get(), item.stored_details.get());  // shared, immutable
  copy.overview.title = "changed";
  copy.details.passkey = Passkey(Passkey::Unrecognized{1});
  EXPECT_EQ(item.overview.title, "t");
  // The copy's passkey was replaced by another alternative, so finding WebAuthn here proves that
  // the two items do not share the passkey.
  EXPECT_NE(item.details.passkey->get_if<Passkey::WebAuthn>(), nullptr);
  EXPECT_NE(copy, item);
}

}  // namespace
}  // namespace tev_model_item

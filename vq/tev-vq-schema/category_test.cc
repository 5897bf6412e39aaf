/*
 * Checks the id table in both directions, then that unknown ids survive unchanged, that known ids
 * share static text, and how categories appear in logs. Sharing is tested by comparing data
 * pointers, since equal text alone would not reveal a copy.
 */
#include "vq/tev-vq-schema/category.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/tev-log/loggable.h"

namespace tev_vq_schema::categories {
namespace {

TEST(Category, EveryTableIdMapsToItsVariantAndBack) {
  // The table is written out a second time on purpose of comparison: two swapped entries in the
  // code would fail here at their index.
  const char* const ids[] = {"001", "003", "002", "115", "004", "005", "006", "112", "101", "102", "103",
                             "111", "113", "105", "104", "106", "0$$", "107", "109", "110", "114", "116",
                             "108", "100", "099", "900", "909", "910", "914", "912", "913"};
  // Guards the loop below, which indexes ids up to the known count.
  ASSERT_EQ(std::size(ids), kKnownCategoryCount);
  for (std::size_t i = 0; i < kKnownCategoryCount; ++i) {
    const Category category = Category::from(ids[i]);
    EXPECT_EQ(category.kind(), static_cast<CategoryKind>(i)) << ids[i];
    EXPECT_FALSE(category.is_custom());
    EXPECT_EQ(category.as_template_uuid().as_str(), ids[i]);
    // The owned form finds the same variant.
    EXPECT_EQ(Category::from(std::string(ids[i])), category);
  }
  EXPECT_EQ(Category::from("0$$").kind(), CategoryKind::Template0DollarDollar);
  EXPECT_EQ(Category::from("910").kind(), CategoryKind::Person);
}

TEST(Category, OtherIdsAreCustomAndComeBackUnchanged) {
  // Near misses: "000" has the right length but is not in the table, " 001" and "0001" only
  // contain a known id, and "00" is too short. The empty id is custom as well.
  for (const char* id : {"000", "1000", "login", "", " 001", "0001", "unsupported", "00"}) {
    const Category category = Category::from(id);
    EXPECT_TRUE(category.is_custom()) << id;
    EXPECT_EQ(category.template_id(), id);
    EXPECT_EQ(category.as_template_uuid().as_str(), id);
    EXPECT_EQ(Category::from(std::string(id)), category) << id;
  }
  // Two custom categories differ by their text alone.
  EXPECT_NE(Category::from("abc"), Category::from("abd"));
  // Here a known kind, Template116, meets a custom one.
  EXPECT_NE(Category::from("116"), Category::from("unsupported"));
}

TEST(Category, KnownIdsAreSharedStaticTexts) {
  // Two hand-outs of a known id view the same static bytes: nothing was copied.
  const auto a = Category(CategoryKind::SshKey).as_template_uuid();
  // Built from the id rather than the kind, yet it must lead to the same bytes as a.
  const auto b = Category::from("114").as_template_uuid();
  EXPECT_EQ(a.as_str().data(), b.as_str().data());
  EXPECT_EQ(a.as_str(), "114");
}

TEST(Category, TemplateIdsReadFromTheServerShareTheTable) {
  auto known = tev_json::from_text_with(R"("114")", read_template_uuid);
  ASSERT_TRUE(known.has_value());
  // Text parsed from JSON is replaced by the table's, hence the same address.
  EXPECT_EQ(known->as_str().data(), Category(CategoryKind::SshKey).as_template_uuid().as_str().data());
  auto custom = tev_json::from_text_with(R"("abc")", read_template_uuid);
  ASSERT_TRUE(custom.has_value());
  EXPECT_EQ(custom->as_str(), "abc");
  auto number = tev_json::from_text_with("1", read_template_uuid);
  ASSERT_FALSE(number.has_value());
  EXPECT_EQ(number.error().display(), "invalid type: integer `1`, expected a string at line 1 column 1");
}

TEST(Category, LogForms) {
  EXPECT_EQ(tev_log::to_log_string(Category::from("0$$")), "Template0DollarDollar");
  // The id is x"y; its quote comes out with a backslash.
  EXPECT_EQ(tev_log::to_log_string(Category::from("x\"y")), "Custom(\"x\\\"y\")");
}

}  // namespace
}  // namespace tev_vq_schema::categories

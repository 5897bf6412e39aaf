/*
 * Checks the category conversions against fixed tables and by round trips. The literal tables pin
 * spellings, reader messages and template ids that hosts or the server see, while the loops over
 * the enum's numbers cover the values that the tables leave out. Several cases fix the one-way
 * part of the mapping, where many server categories or unknown texts collapse into Unsupported.
 */
#include "sdk/tev-sdk-core/model/item_category.h"

#include <gtest/gtest.h>

#include "sdk/tev-sdk-core/model/model_test_util.h"

namespace tev_sdk_core::model::item_category {
namespace {

using testing::read_error;
using testing::read_value;
using testing::rewritten;
using testing::written;

TEST(ItemCategory, ReadsSpellingsCaseSensitivelyWithUnsupportedCatchAll) {
  struct Case {
    // The input, as a plain string or as a map with one key and a null value.
    const char* json;
    // The spelling of the value that the input gives, so unknown text shows up here as
    // "Unsupported".
    const char* written;
  };
  // The lower-case key in the map form is covered as well, since both forms must compare the name
  // exactly.
  const Case cases[] = {
      {R"("Login")", R"("Login")"},
      {R"("login")", R"("Unsupported")"},
      {R"("LOGIN")", R"("Unsupported")"},
      {R"("")", R"("Unsupported")"},
      {R"("Unsupported")", R"("Unsupported")"},
      {R"("Spaceship")", R"("Unsupported")"},
      {R"({"Login":null})", R"("Login")"},
      {R"({"login":null})", R"("Unsupported")"},
      {R"("SocialSecurityNumber")", R"("SocialSecurityNumber")"},
  };
  for (const Case& c : cases) EXPECT_EQ(rewritten<ItemCategory>(c.json), c.written) << c.json;
}

// The fallback to Unsupported covers unknown names only. A value of the wrong JSON type, a map
// without its single key and a payload other than null must still fail, each with its exact
// message.
TEST(ItemCategory, OtherJsonValuesAreReaderErrors) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {"5", "invalid type: integer `5`, expected string or map"},
      {"true", "invalid type: boolean `true`, expected string or map"},
      {"[]", "invalid type: sequence, expected string or map"},
      {"{}", "invalid value: map, expected map with a single key"},
      {R"({"Login":1})", "invalid type: integer `1`, expected unit variant"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_error<ItemCategory>(c.json), c.message) << c.json;
}

TEST(ItemCategory, EveryValueRoundTripsThroughJsonAndTemplateId) {
  // Written out again instead of taken from spelling(), so that a reordered or misspelled table
  // entry fails here.
  const char* const names[] = {
      "Login",         "SecureNote",    "CreditCard",     "CryptoWallet", "Identity",      "Password",
      "Document",      "ApiCredentials", "BankAccount",   "Database",     "DriverLicense", "Email",
      "MedicalRecord", "Membership",    "OutdoorLicense", "Passport",     "Rewards",       "Router",
      "Server",        "SshKey",        "SocialSecurityNumber", "SoftwareLicense", "Person", "Unsupported",
  };
  // Must hold before the loop, which indexes names up to kItemCategoryCount.
  ASSERT_EQ(std::size(names), kItemCategoryCount);
  for (std::size_t i = 0; i < kItemCategoryCount; ++i) {
    const auto category = static_cast<ItemCategory>(i);
    EXPECT_EQ(written(category), std::string("\"") + names[i] + "\"");
    auto back = read_value<ItemCategory>(written(category));
    // ASSERT rather than EXPECT, because value() below needs a result that holds one.
    ASSERT_TRUE(back.has_value()) << names[i];
    EXPECT_EQ(back.value(), category);
    // Holds for Unsupported too: its id "unsupported" has no named category and so falls back to
    // the same value.
    EXPECT_EQ(from_template_uuid(template_uuid(category)), category) << names[i];
  }
}

TEST(ItemCategory, TemplateIdsOfTheTable) {
  struct Case {
    ItemCategory category;
    const char* template_id;
  };
  // The ids do not follow the enum: SecureNote is value 1 with "003", CreditCard value 2 with
  // "002". A kServerKinds entry in the wrong place would therefore give a visibly wrong id.
  const Case cases[] = {
      {ItemCategory::Login, "001"},        {ItemCategory::SecureNote, "003"}, {ItemCategory::CreditCard, "002"},
      {ItemCategory::CryptoWallet, "115"}, {ItemCategory::SshKey, "114"},     {ItemCategory::SoftwareLicense, "100"},
      {ItemCategory::Person, "910"},       {ItemCategory::Unsupported, "unsupported"},
  };
  for (const Case& c : cases) EXPECT_EQ(template_uuid(c.category), c.template_id);
}

// Ids near the named ones, such as "116" next to CryptoWallet's "115", must not be taken for a
// named category, and neither may free text.
TEST(ItemCategory, ServerCategoriesWithoutANameAreUnsupported) {
  for (const char* id : {"0$$", "116", "099", "900", "909", "912", "913", "914", "unsupported", "custom", ""}) {
    EXPECT_EQ(from_template_uuid(id), ItemCategory::Unsupported) << id;
  }
}

TEST(ItemCategory, ServerCategoriesOfTheValues) {
  using tev_vq_schema::categories::Category;
  using tev_vq_schema::categories::CategoryKind;
  EXPECT_EQ(to_server_category(ItemCategory::Person), Category(CategoryKind::Person));
  EXPECT_EQ(to_server_category(ItemCategory::SshKey).as_template_uuid().as_str(), "114");
  // Unsupported is stored as the custom id "unsupported", which comes back as Unsupported.
  const Category unsupported = to_server_category(ItemCategory::Unsupported);
  EXPECT_TRUE(unsupported.is_custom());
  EXPECT_EQ(unsupported.as_template_uuid().as_str(), "unsupported");
  EXPECT_EQ(from_server_category(unsupported), ItemCategory::Unsupported);
  // Template116 and a custom id both reach the host as Unsupported, with different ids.
  EXPECT_EQ(from_server_category(Category(CategoryKind::Template116)), ItemCategory::Unsupported);
  EXPECT_EQ(from_server_category(Category::from("abc")), ItemCategory::Unsupported);
  // Stops at 22, the last named value; Unsupported is checked above, as its server category is a
  // custom one.
  for (std::size_t i = 0; i + 1 < kItemCategoryCount; ++i) {
    const auto category = static_cast<ItemCategory>(i);
    EXPECT_EQ(from_server_category(to_server_category(category)), category) << i;
    // The two ways to a template id, through the server category and straight from the host value,
    // must agree.
    EXPECT_EQ(to_server_category(category).template_id(), template_uuid(category)) << i;
  }
}

}  // namespace
}  // namespace tev_sdk_core::model::item_category

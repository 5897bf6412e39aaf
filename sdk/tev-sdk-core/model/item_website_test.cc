/*
 * Checks how ItemSection, Website and AutofillBehavior are read from JSON and written back, and
 * how a stored URL entry becomes a Website. Most tests are tables of Case rows, with the JSON text
 * printed on failure to identify the row. The lenient reading inside Website is tested apart from
 * the strict reader of AutofillBehavior, because the same value gives different results in the
 * two.
 */
#include "sdk/tev-sdk-core/model/item_website.h"

#include <gtest/gtest.h>

#include "sdk/tev-sdk-core/model/item_section.h"
#include "sdk/tev-sdk-core/model/model_test_util.h"

namespace tev_sdk_core::model {
namespace {

using item_section::ItemSection;
using item_website::AutofillBehavior;
using item_website::Website;
using testing::read_error;
using testing::rewritten;

using testing::Case;

TEST(ItemSection, ReadAndWrittenBack) {
  // Members may arrive in either order but are written with id first; the following lines show
  // that an unknown member is dropped and that the array form is accepted.
  EXPECT_EQ(rewritten<ItemSection>(R"({"title":"Login","id":"s1"})"), R"({"id":"s1","title":"Login"})");
  EXPECT_EQ(rewritten<ItemSection>(R"({"id":"s1","title":"","more":{}})"), R"({"id":"s1","title":""})");
  EXPECT_EQ(rewritten<ItemSection>(R"(["s1","Login"])"), R"({"id":"s1","title":"Login"})");
  // An empty object reports id, the first required member. An empty title is fine elsewhere in
  // this test, but a null id is refused, so null does not stand for empty text here.
  const Case refusals[] = {
      {R"({"id":"s1"})", "missing field `title`"},
      {R"({})", "missing field `id`"},
      {R"({"id":"s1","id":"s2","title":""})", "duplicate field `id`"},
      {R"({"id":null,"title":""})", "invalid type: null, expected a string"},
      {R"(["s1"])", "invalid length 1, expected struct ItemSection with 2 elements"},
      {R"(null)", "invalid type: null, expected struct ItemSection"},
  };
  for (const Case& c : refusals) EXPECT_EQ(read_error<ItemSection>(c.json), c.expected) << c.json;
  // One bad element fails the whole list, and the message does not say which element it was.
  EXPECT_EQ(read_error<std::vector<ItemSection>>(R"([{"id":"a","title":"A"},{"id":5,"title":"B"}])"),
            "invalid type: integer `5`, expected a string");
}

TEST(Website, AutofillBehaviorReadsLeniently) {
  // The first four rows are accepted spellings, including the object form with a null. The rest
  // fall back to AnywhereOnWebsite: null, other letter case, wrong types, an object whose value is
  // not null, one with two keys, and one with an unknown name.
  const Case cases[] = {
      {R"("ExactDomain")", "ExactDomain"},
      {R"("Never")", "Never"},
      {R"({"Never":null})", "Never"},
      {R"("AnywhereOnWebsite")", "AnywhereOnWebsite"},
      {R"(null)", "AnywhereOnWebsite"},
      {R"("never")", "AnywhereOnWebsite"},
      {R"("EXACTDOMAIN")", "AnywhereOnWebsite"},
      {R"("")", "AnywhereOnWebsite"},
      {R"(2)", "AnywhereOnWebsite"},
      {R"(true)", "AnywhereOnWebsite"},
      {R"([])", "AnywhereOnWebsite"},
      {R"({})", "AnywhereOnWebsite"},
      {R"({"Never":1})", "AnywhereOnWebsite"},
      {R"({"Never":null,"ExactDomain":null})", "AnywhereOnWebsite"},
      {R"({"Nowhere":null})", "AnywhereOnWebsite"},
  };
  for (const Case& c : cases) {
    // The row's text is inserted unquoted as the member's value, so rows can hold any JSON type
    // and strings must bring their own quotes.
    const std::string json = std::string(R"({"url":"x","label":"home","autofillBehavior":)") + c.json + "}";
    EXPECT_EQ(rewritten<Website>(json),
              std::string(R"({"url":"x","label":"home","autofillBehavior":")") + c.expected + "\"}")
        << c.json;
  }
}

TEST(Website, ReadingRefusalsAndArrayForm) {
  EXPECT_EQ(rewritten<Website>(R"(["x","home","Never"])"), R"({"url":"x","label":"home","autofillBehavior":"Never"})");
  // The fallback applies in array form too, where the third value is the behaviour.
  EXPECT_EQ(rewritten<Website>(R"(["x","home","never"])"),
            R"({"url":"x","label":"home","autofillBehavior":"AnywhereOnWebsite"})");
  // The address is kept as plain text without being tested as a URL, and the unknown member x is
  // dropped.
  EXPECT_EQ(rewritten<Website>(R"({"url":"not a url","label":"","autofillBehavior":"Never","x":1})"),
            R"({"url":"not a url","label":"","autofillBehavior":"Never"})");
  // Keys are matched by exact case, so "URL" counts as unknown and url is reported missing. In the
  // duplicate row the first value, 5, is read leniently and still counts as present, so the second
  // is refused instead of replacing it.
  const Case refusals[] = {
      {R"({"url":"x","label":"home"})", "missing field `autofillBehavior`"},
      {R"({"autofillBehavior":"Never"})", "missing field `url`"},
      {R"({"URL":"x","label":"home","autofillBehavior":null})", "missing field `url`"},
      {R"({"url":"x","Label":"home","autofillBehavior":null})", "missing field `label`"},
      {R"({"url":"x","label":"h","autofillBehavior":5,"autofillBehavior":"Never"})",
       "duplicate field `autofillBehavior`"},
      {R"({"url":1,"label":"h","autofillBehavior":null})", "invalid type: integer `1`, expected a string"},
      {R"(["x","home"])", "invalid length 2, expected struct Website with 3 elements"},
      {R"("x")", "invalid type: string \"x\", expected struct Website"},
  };
  for (const Case& c : refusals) EXPECT_EQ(read_error<Website>(c.json), c.expected) << c.json;
}

// Read on its own, the behaviour has no fallback: "never" and 2, which a Website turns into the
// default, are errors here. The object form with a null value is accepted and written back as a
// plain string.
TEST(AutofillBehavior, OwnReaderIsStrict) {
  EXPECT_EQ(rewritten<AutofillBehavior>(R"({"ExactDomain":null})"), R"("ExactDomain")");
  EXPECT_EQ(read_error<AutofillBehavior>(R"("never")"),
            "unknown variant `never`, expected one of `AnywhereOnWebsite`, `ExactDomain`, `Never`");
  EXPECT_EQ(read_error<AutofillBehavior>(R"(2)"), "invalid type: integer `2`, expected string or map");
}

}  // namespace
}  // namespace tev_sdk_core::model

namespace tev_sdk_core::model {
namespace {

TEST(Website, FromStoredUrlEntryMapsEveryMode) {
  struct ModeCase {
    tev_model_item::UrlMode mode;
    item_website::AutofillBehavior behavior;
  };
  // One row for each mode that from_internal handles; a mode added there needs a row here as well.
  const ModeCase cases[] = {
      {tev_model_item::UrlMode::Default, item_website::AutofillBehavior::AnywhereOnWebsite},
      {tev_model_item::UrlMode::Host, item_website::AutofillBehavior::ExactDomain},
      {tev_model_item::UrlMode::Never, item_website::AutofillBehavior::Never},
  };
  for (const ModeCase& c : cases) {
    // Built anew for each row, because from_internal takes the entry by value and it is moved in.
    tev_model_item::ItemUrl entry{"https://a.example/x", "home", c.mode, {}};
    const item_website::Website site = item_website::Website::from_internal(std::move(entry));
    EXPECT_EQ(site, (item_website::Website{"https://a.example/x", "home", c.behavior}));
  }
  // A value-initialised entry must equal a default Website, which means empty texts and
  // AnywhereOnWebsite.
  EXPECT_EQ(item_website::Website::from_internal({}), item_website::Website{});
}

}  // namespace
}  // namespace tev_sdk_core::model

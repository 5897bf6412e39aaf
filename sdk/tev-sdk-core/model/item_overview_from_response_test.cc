/*
 * Runs from_response over a table of service entries and compares one string per case. A success
 * is compared as its written JSON, so the conversion and write_json are checked together; a
 * failure is compared as error name and detail. The entries start from one valid response and
 * differ only in what the case is about.
 */
#include <gtest/gtest.h>

#include <string>

#include "sdk/tev-sdk-core/model/item_overview.h"
#include "sdk/tev-sdk-core/model/model_test_util.h"

namespace tev_sdk_core::model::item_overview {
namespace {

using testing::written;
namespace api = tev_sdk_decrypted_item_api;

// The two times are one second apart, 10:00:00 and 10:00:01 on 2024-05-01 in UTC, so swapping them
// would change the written text. No URLs or tags are set, which gives the empty arrays in most
// expected strings.
api::ItemOverviewResponse response(const char* template_id, tev_model_item::ItemState state) {
  api::ItemOverviewResponse r;
  r.item_id = tev_uuid::Uuid<tev_uuid::Item>("item1");
  r.vault_id = tev_uuid::Uuid<tev_uuid::Vault>("vault1");
  r.template_id = tev_uuid::Uuid<tev_uuid::Template>(template_id);
  r.overview.title = "Bank";
  r.created_at = 1714557600;
  r.updated_at = 1714557601;
  r.state = state;
  return r;
}

TEST(ItemOverviewFromResponse, EdgeCases) {
  using tev_model_item::ItemState;
  struct Case {
    const char* name;
    api::ItemOverviewResponse input;
    const char* want;  // the written overview, or "<error name>: <detail>"
  };
  api::ItemOverviewResponse with_urls = response("001", ItemState::Active);
  // Set next to the URL list to show that it adds no website of its own.
  with_urls.overview.url = "https://legacy.example";
  with_urls.overview.urls = {{"https://a.example", "a", tev_model_item::UrlMode::Host, {}},
                             {"https://b.example", "", tev_model_item::UrlMode::Never, {}}};
  with_urls.overview.tags = {"x", "y"};
  // With only the legacy URL present, websites must stay empty; there is no fallback to it.
  api::ItemOverviewResponse legacy_only = response("001", ItemState::Active);
  legacy_only.overview.url = "https://legacy.example";
  api::ItemOverviewResponse far_future = response("001", ItemState::Active);
  // Only the update time is out of range. The creation time still converts, so the error has to
  // come from the second conversion.
  far_future.updated_at = 253402300800;  // the first second of year 10000
  // The template ids pick the category: "001" gives Login, "005" Password, and "999" is unknown
  // and gives Unsupported.
  const Case cases[] = {
      {"archived", response("005", ItemState::Archived),
       R"({"id":"item1","title":"Bank","category":"Password","vaultId":"vault1","websites":[],"tags":[],)"
       R"("createdAt":"2024-05-01T10:00:00Z","updatedAt":"2024-05-01T10:00:01Z","state":"archived"})"},
      {"unknown template", response("999", ItemState::Active),
       R"({"id":"item1","title":"Bank","category":"Unsupported","vaultId":"vault1","websites":[],"tags":[],)"
       R"("createdAt":"2024-05-01T10:00:00Z","updatedAt":"2024-05-01T10:00:01Z","state":"active"})"},
      {"URL list in order, legacy URL ignored", with_urls,
       R"({"id":"item1","title":"Bank","category":"Login","vaultId":"vault1","websites":[)"
       R"({"url":"https://a.example","label":"a","autofillBehavior":"ExactDomain"},)"
       R"({"url":"https://b.example","label":"","autofillBehavior":"Never"}],"tags":["x","y"],)"
       R"("createdAt":"2024-05-01T10:00:00Z","updatedAt":"2024-05-01T10:00:01Z","state":"active"})"},
      {"legacy URL alone", legacy_only,
       R"({"id":"item1","title":"Bank","category":"Login","vaultId":"vault1","websites":[],"tags":[],)"
       R"("createdAt":"2024-05-01T10:00:00Z","updatedAt":"2024-05-01T10:00:01Z","state":"active"})"},
      {"deleted", response("001", ItemState::Deleted),
       "Internal: Cannot convert from Deleted item state"},
      {"time beyond the year 9999", far_future,
       "Internal: failed to convert to UTC"},
  };
  for (const Case& c : cases) {
    // The table is const, so from_response consumes a copy and the case stays intact.
    auto overview = from_response(c.input);
    EXPECT_EQ(overview.has_value() ? written(overview.value()) : std::string(overview.error().name()) + ": " + overview.error().detail(), c.want) << c.name;
  }
}

}  // namespace
}  // namespace tev_sdk_core::model::item_overview

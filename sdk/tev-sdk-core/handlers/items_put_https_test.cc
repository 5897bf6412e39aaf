// ItemsPut against the loopback server: an item sealed by the store with
// members another client wrote is read, its title edited and put back; the
// store's own OpenSSL code opens the documents it then holds.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <variant>

#include "foundation/tev-json/json_record.h"
#include "sdk/tev-sdk-core/handlers/https_handler_harness.h"
#include "testing/test-server/jwe_envelope.h"

namespace tev_sdk_core::handlers {
namespace {

using invocations::Outcome;
using testing::HttpsHandlerHarness;
using Json = nlohmann::ordered_json;

TEST(ItemsPutHttps, ATitleEditKeepsTheStoredWebsitesAndFormMembers) {
  HttpsHandlerHarness h;
  const std::string vault = HttpsHandlerHarness::id("vault", 1);
  const std::string item = HttpsHandlerHarness::id("item", 1);
  const auto key = h.service.add_vault({.uuid = vault});
  const std::string urls =
      R"([{"u":"https://a.test","l":"A","m":"host","uNew":1},7,{"u":"https://b.test","l":5,"m":"host","newKey":{"k":1}}])";
  const std::string details =
      R"({"htmlForm":{"htmlMethod":5,"htmlName":"n","hfNew":1},"fields":[{"value":"alice","id":"username",)"
      R"("name":"username","type":"T","designation":"username"}]})";
  ASSERT_FALSE(
      h.service.add_item(vault, {.uuid = item, .overview = R"({"title":"Old","URLs":)" + urls + "}", .details = details})
          .empty());

  const Outcome got = h.run(operations::ItemsGet{{vault, item}});
  ASSERT_TRUE(got.has_value()) << got.error().to_json();
  Json record = Json::parse(std::string(got->view()));
  EXPECT_EQ(record["websites"].dump(),
            R"([{"url":"https://a.test","label":"A","autofillBehavior":"ExactDomain"},)"
            R"({"url":"https://b.test","label":"","autofillBehavior":"ExactDomain"}])");
  record["title"] = "New";
  auto edited = tev_json::from_text<model::item::Item>(record.dump());
  ASSERT_TRUE(edited.has_value());
  const Outcome put = h.run(operations::ItemsPut{std::move(edited).value()});
  ASSERT_TRUE(put.has_value()) << put.error().to_json();

  const std::optional<tev_test_server::StoredVault> stored = h.store().vault(vault);
  ASSERT_TRUE(stored.has_value());
  ASSERT_EQ(stored->items.size(), 1u);
  const Json saved = Json::parse(stored->items[0].second);
  auto open = [&](const char* member) {
    auto opened = tev_test_server::open_envelope(key.key, key.kid, saved.at(member).dump());
    return std::holds_alternative<std::string>(opened) ? std::get<std::string>(opened) : std::string("unopened");
  };
  EXPECT_EQ(open("encOverview"), R"({"title":"New","URLs":)" + urls + R"(,"ainfo":"alice"})");
  EXPECT_EQ(open("encDetails"), details);
}

}  // namespace
}  // namespace tev_sdk_core::handlers

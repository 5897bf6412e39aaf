// ItemsPut against the loopback server: an item sealed by the store with
// members another client wrote is read, its title edited and put back; the
// store's own OpenSSL code opens the documents it then holds.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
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

// Gets the item's record, gives its websites, and puts it back with the title "New".
void put_retitled(HttpsHandlerHarness& h, const std::string& vault, const std::string& item, Json& websites) {
  // A failed ASSERT leaves just this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE
  // to stop as well. The macros need a void function, which is why the websites go out through a
  // parameter.
  const Outcome got = h.run(operations::ItemsGet{{vault, item}});
  ASSERT_TRUE(got.has_value()) << got.error().to_json();
  Json record = Json::parse(std::string(got->view()));
  // The websites are copied out as the host sees them but stay unedited in the record, so the put
  // sends back exactly what was shown.
  websites = record["websites"];
  record["title"] = "New";
  auto edited = tev_json::from_text<model::item::Item>(record.dump());
  ASSERT_TRUE(edited.has_value());
  const Outcome put = h.run(operations::ItemsPut{std::move(edited).value()});
  ASSERT_TRUE(put.has_value()) << put.error().to_json();
}

// The plaintext of one envelope ("encOverview", "encDetails") of a stored
// item record, or "unopened".
std::string opened(const tev_test_server::VaultKeyFixture& key, const std::string& record, const char* member) {
  // The envelope is handed over as JSON text. If the record lacks the member, at() throws and the
  // test fails there instead of comparing an empty document.
  auto plain = tev_test_server::open_envelope(key.key, key.kid, Json::parse(record).at(member).dump());
  // The word "unopened" is not a JSON document, so a failed opening can't equal an expected text
  // and shows up in the caller's comparison.
  return std::holds_alternative<std::string>(plain) ? std::get<std::string>(plain) : std::string("unopened");
}

TEST(ItemsPutHttps, ATitleEditKeepsTheStoredWebsitesAndFormMembers) {
  HttpsHandlerHarness h;
  const std::string vault = HttpsHandlerHarness::id("vault", 1);
  const std::string item = HttpsHandlerHarness::id("item", 1);
  const auto key = h.service.add_vault({.uuid = vault});
  // The list mixes what the host record can show with what it can't: the extra members uNew and
  // newKey, an entry that is a bare 7, and a label that is a number.
  const std::string urls =
      R"([{"u":"https://a.test","l":"A","m":"host","uNew":1},7,{"u":"https://b.test","l":5,"m":"host","newKey":{"k":1}}])";
  const std::string details =
      R"({"htmlForm":{"htmlMethod":5,"htmlName":"n","hfNew":1},"fields":[{"value":"alice","id":"username",)"
      R"("name":"username","type":"T","designation":"username"}]})";
  ASSERT_FALSE(
      h.service.add_item(vault, {.uuid = item, .overview = R"({"title":"Old","URLs":)" + urls + "}", .details = details})
          .empty());

  Json websites;
  // Without this wrapper a failed get or put would let the test run on with null websites and an
  // unedited store.
  ASSERT_NO_FATAL_FAILURE(put_retitled(h, vault, item, websites));
  // Three stored entries become two shown ones: the 7 is skipped, the label 5 is shown as an empty
  // text, and the mode "host" is shown as "ExactDomain".
  EXPECT_EQ(websites.dump(),
            R"([{"url":"https://a.test","label":"A","autofillBehavior":"ExactDomain"},)"
            R"({"url":"https://b.test","label":"","autofillBehavior":"ExactDomain"}])");

  // The documents are read from the server's store, not through ItemsGet, because the record would
  // hide the very members under test.
  const std::optional<tev_test_server::StoredVault> stored = h.store().vault(vault);
  ASSERT_TRUE(stored.has_value());
  // One entry means the put replaced the item and did not add a second; it also guards the index 0
  // used below.
  ASSERT_EQ(stored->items.size(), 1u);
  // The title changes in its place, the URL list returns with the same bytes, the 7 included, and
  // the subtitle "alice", the username field's value, is appended last.
  EXPECT_EQ(opened(key, stored->items[0].second, "encOverview"),
            R"({"title":"New","URLs":)" + urls + R"(,"ainfo":"alice"})");
  EXPECT_EQ(opened(key, stored->items[0].second, "encDetails"), details);
}

// A secure note's URL entries and a server's login fields are not in their
// host records; a title edit of each leaves them, and the strength values of
// the login password, as stored.
TEST(ItemsPutHttps, ATitleEditKeepsWhatTheRecordOfTheCategoryDoesNotShow) {
  HttpsHandlerHarness h;
  const std::string vault = HttpsHandlerHarness::id("vault", 1);
  const auto key = h.service.add_vault({.uuid = vault});
  // One row serves as both input and expectation: the same overview and details texts are stored
  // first and compared after the save.
  struct Stored {
    std::string id;
    const char* category;
    std::string overview;  // the members after "title"
    std::string details;
    const char* ainfo;  // the subtitle the save computes
  };
  // The subtitle depends on the category: the note gives its text "note", while the "110" item
  // gives an empty one although its fields hold the username "alice".
  const Stored items[] = {
      {HttpsHandlerHarness::id("item", 1), "003",
       R"("url":"https://legacy.test","URLs":[{"u":"https://a.test","l":"A","m":"host","uNew":1},)"
       R"({"u":"https://b.test","l":"B","m":"default"}])",
       R"({"notesPlain":"note"})", "note"},
      {HttpsHandlerHarness::id("item", 2), "110", R"("ps":40,"pbe":12.5,"pgrng":true)",
       R"({"fields":[{"value":"alice","id":"username","name":"username","type":"T","designation":"username"},)"
       R"({"value":"pw1","id":"password","name":"password","type":"P","designation":"password"}]})",
       ""},
  };
  for (const Stored& item : items) {
    ASSERT_FALSE(h.service
                     .add_item(vault, {.uuid = item.id,
                                       .overview = R"({"title":"Old",)" + item.overview + "}",
                                       .details = item.details,
                                       .template_uuid = item.category})
                     .empty());
  }

  for (const Stored& item : items) {
    Json websites;
    ASSERT_NO_FATAL_FAILURE(put_retitled(h, vault, item.id, websites));
    // The first item stores a legacy address and two URL entries, yet its record lists no
    // websites. The put therefore sends an empty list, which must not be taken as a removal.
    EXPECT_EQ(websites.dump(), "[]") << item.category;
  }

  const std::optional<tev_test_server::StoredVault> stored = h.store().vault(vault);
  ASSERT_TRUE(stored.has_value());
  ASSERT_EQ(stored->items.size(), 2u);
  for (const Stored& item : items) {
    // Items are looked up by id so the test doesn't depend on the order in which the store holds
    // them.
    const auto held = std::find_if(stored->items.begin(), stored->items.end(),
                                   [&](const auto& entry) { return entry.first == item.id; });
    ASSERT_NE(held, stored->items.end()) << item.category;
    EXPECT_EQ(opened(key, held->second, "encOverview"),
              R"({"title":"New",)" + item.overview + R"(,"ainfo":")" + item.ainfo + R"("})")
        << item.category;
    EXPECT_EQ(opened(key, held->second, "encDetails"), item.details) << item.category;
  }
}

// A gender field and a date not at 12:01 UTC, sent back as shown, stay as
// stored; a legacy website the host removes is gone from the stored overview
// and from the next record.
TEST(ItemsPutHttps, FieldsSentBackAsShownStayAndARemovedLegacyWebsiteGoes) {
  HttpsHandlerHarness h;
  const std::string vault = HttpsHandlerHarness::id("vault", 1);
  const std::string note = HttpsHandlerHarness::id("item", 1);
  const std::string login = HttpsHandlerHarness::id("item", 2);
  const auto key = h.service.add_vault({.uuid = vault});
  // The number 1700000000 is 22:13:20 UTC on 2023-11-14. The host record shows just the day, so
  // writing the shown value back naively would change the stored time.
  const std::string details =
      R"({"sections":[{"name":"s1","title":"S","fields":[{"k":"gender","n":"gender","t":"gender","v":"female",)"
      R"("a":{"guarded":"yes","gNew":1},"fNew":2},{"t":"Date","n":"date","k":"date","v":1700000000,"a":{"alertAt":1699000000}}]}]})";
  ASSERT_FALSE(h.service
                   .add_item(vault, {.uuid = note, .overview = R"({"title":"Old"})", .details = details,
                                     .template_uuid = "003"})
                   .empty());
  ASSERT_FALSE(h.service
                   .add_item(vault, {.uuid = login, .overview = R"({"title":"Old","url":"https://legacy.test"})",
                                     .details = "{}", .template_uuid = "001"})
                   .empty());

  Json websites;
  ASSERT_NO_FATAL_FAILURE(put_retitled(h, vault, note, websites));

  // The login is put by hand because put_retitled leaves the websites alone. Its title is not
  // edited, so the list is the one thing that changes.
  const Outcome got = h.run(operations::ItemsGet{{vault, login}});
  ASSERT_TRUE(got.has_value()) << got.error().to_json();
  Json record = Json::parse(std::string(got->view()));
  // The stored overview has no "URLs" member; the single website shown comes from the legacy
  // "url".
  EXPECT_EQ(record["websites"].size(), 1u);
  record["websites"] = Json::array();
  auto edited = tev_json::from_text<model::item::Item>(record.dump());
  ASSERT_TRUE(edited.has_value());
  const Outcome put = h.run(operations::ItemsPut{std::move(edited).value()});
  ASSERT_TRUE(put.has_value()) << put.error().to_json();
  // A second get shows that the removed address does not come back from the stored overview.
  const Outcome again = h.run(operations::ItemsGet{{vault, login}});
  ASSERT_TRUE(again.has_value()) << again.error().to_json();
  EXPECT_EQ(Json::parse(std::string(again->view()))["websites"].dump(), "[]");

  const std::optional<tev_test_server::StoredVault> stored = h.store().vault(vault);
  ASSERT_TRUE(stored.has_value());
  auto held = [&](const std::string& id) {
    const auto found = std::find_if(stored->items.begin(), stored->items.end(),
                                    [&](const auto& entry) { return entry.first == id; });
    // For an id that is not held this gives an empty object, on which opened() throws for the
    // missing envelope, so the test fails.
    return found == stored->items.end() ? std::string("{}") : found->second;
  };
  EXPECT_EQ(opened(key, held(note), "encOverview"), R"({"title":"New","ainfo":""})");
  EXPECT_EQ(opened(key, held(note), "encDetails"), details);
  // This is an ordinary literal, not a raw one, so the escape becomes a real em dash, the subtitle
  // of a login without a username.
  EXPECT_EQ(opened(key, held(login), "encOverview"), "{\"title\":\"Old\",\"ainfo\":\"\u2014\"}");
}

}  // namespace
}  // namespace tev_sdk_core::handlers

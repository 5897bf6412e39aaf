// ItemsPut over stored documents that another client wrote: the item is
// read as a host record (ItemsGet), edited as a host would, put back, and the
// documents the item service would store are compared byte for byte.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

#include "foundation/tev-async/block_on.h"
#include "foundation/tev-json/json_document.h"
#include "foundation/tev-json/json_record.h"
#include "model/tev-item-format/item.h"
#include "sdk/tev-sdk-core/handlers/items.h"
#include "sdk/tev-sdk-core/invocation/dispatch.h"
#include "sdk/tev-sdk-secret-reference/testing/fake_item_service.h"

namespace tev_sdk_core::handlers {
namespace {

using invocations::Outcome;
using tev_sdk_secret_reference::testing::FakeItemService;
using Host = nlohmann::ordered_json;

// An edit of the host record's websites (the title is edited apart).
using WebsitesEdit = std::function<void(Host& websites)>;

void no_edit(Host&) {}

Host website(const char* url, const char* label, const char* behavior) {
  return Host{{"url", url}, {"label", label}, {"autofillBehavior", behavior}};
}

struct Saved {
  std::string overview;
  std::string details;
};

// Stores a Login item loaded from the two documents, gets it, edits its
// record (the title when `title` is given, then the websites), puts it and
// gives the documents of the item as the service then holds it.
Saved put_edited(const std::string& overview, const std::string& details, const WebsitesEdit& edit,
                 const char* title) {
  auto service = std::make_shared<FakeItemService>();
  auto client = std::make_shared<Client>(service);
  const auto vault = service->add_vault("Vault");
  tev_model_item::ItemMetadata metadata;
  metadata.category = tev_vq_schema::categories::Category::from("001");
  metadata.version = 1;
  const auto id = service->add_item(
      vault, tev_model_item::Item::from_stored_documents(
                 metadata, std::make_shared<const tev_json::Json>(tev_json::Document::parse(overview).value().json()),
                 std::make_shared<const tev_json::Json>(tev_json::Document::parse(details).value().json())));
  auto run = [&](AuthenticatedInvocation::Operation operation) {
    return tev_async::block_on(
        invocations::handle_authenticated_invocation(client, AuthenticatedInvocation{std::move(operation)}));
  };

  const Outcome got = run(operations::ItemsGet{{std::string(vault.as_str()), std::string(id.as_str())}});
  if (!got.has_value()) return {got.error().to_json(), ""};
  Host record = Host::parse(std::string(got->view()));
  if (title != nullptr) record["title"] = title;
  edit(record["websites"]);
  auto item = tev_json::from_text<model::item::Item>(record.dump());
  if (!item.has_value()) return {"unreadable record", ""};
  const Outcome put = run(operations::ItemsPut{std::move(item).value()});
  if (!put.has_value()) return {put.error().to_json(), ""};

  auto held = tev_async::block_on(service->get_by_uuid(vault, id, false));
  if (!held.has_value()) return {"not held", ""};
  auto written = tev_item_format::serialize_item(held.value());
  if (!written.has_value()) return {"not written", ""};
  return {tev_json::dump(written->overview).value(), tev_json::dump(written->details).value()};
}

std::string with_title(std::string text, const std::string& title) {
  for (std::size_t at = text.find("$T"); at != std::string::npos; at = text.find("$T")) text.replace(at, 2, title);
  return text;
}

TEST(ItemsPut, KeepsWhatAnotherClientStoredInTheWebsitesAndTheForm) {
  const std::string a = R"({"u":"https://a.test","l":"A","m":"host","uNew":1})";
  const std::string b = R"({"u":"https://b.test","l":"B","m":"never","bNew":[2]})";
  const std::string form = R"({"htmlForm":{"htmlMethod":"post","hfNew":1}})";
  struct Case {
    const char* name;
    std::string urls;  // the stored "URLs"
    std::string details;
    WebsitesEdit edit;
    std::string want_urls;  // the stored "URLs" after the save
  };
  const Case cases[] = {
      {"a member no reader knows", "[" + a + "]", form, no_edit, "[" + a + "]"},
      {"a label that is no text and an object no reader knows",
       R"([{"u":"https://a.test","l":5,"m":"host","newKey":{"k":1}}])", R"({"htmlForm":{"htmlMethod":5,"htmlName":"n"}})",
       no_edit, R"([{"u":"https://a.test","l":5,"m":"host","newKey":{"k":1}}])"},
      {"a mode the reader does not list", R"([{"u":"https://a.test","l":"A","m":"sometimes"}])",
       R"({"htmlForm":{"hfNew":1}})", no_edit, R"([{"u":"https://a.test","l":"A","m":"sometimes"}])"},
      {"a label edited", "[" + a + "]", form, [](Host& w) { w[0]["label"] = "A2"; },
       R"([{"u":"https://a.test","l":"A2","m":"host","uNew":1}])"},
      {"the mode edited", "[" + a + "]", form, [](Host& w) { w[0]["autofillBehavior"] = "Never"; },
       R"([{"u":"https://a.test","l":"A","m":"never","uNew":1}])"},
      {"the address edited in its place", "[" + a + "," + b + "]", form,
       [](Host& w) { w[1]["url"] = "https://c.test"; },
       "[" + a + R"(,{"u":"https://c.test","l":"B","m":"never","bNew":[2]}])"},
      {"an entry added", "[" + a + "]", form,
       [](Host& w) { w.push_back(website("https://n.test", "", "AnywhereOnWebsite")); },
       "[" + a + R"(,{"u":"https://n.test","l":"","m":"default"}])"},
      {"an entry removed", "[" + a + "," + b + "]", form, [](Host& w) { w.erase(0); }, "[" + b + "]"},
      {"entries reordered", "[" + a + "," + b + "]", form, [](Host& w) { std::swap(w[0], w[1]); },
       "[" + b + "," + a + "]"},
      {"an unloadable entry between two good ones", "[" + a + ",7," + b + "]", form, no_edit,
       "[" + a + ",7," + b + "]"},
      {"an unloadable entry, the one before it removed", "[" + a + ",7," + b + "]", form,
       [](Host& w) { w.erase(0); }, "[" + b + ",7]"},
      {"one of two entries with the same address removed",
       R"([{"u":"https://a.test","l":"one","k":1},{"u":"https://a.test","l":"two","k":2}])", form,
       [](Host& w) { w.erase(0); }, R"([{"u":"https://a.test","l":"two","k":2,"m":"default"}])"},
  };
  for (const Case& c : cases) {
    const std::string overview = R"({"title":"Old","URLs":)" + c.urls + R"(,"ovNew":true})";
    for (const char* title : {static_cast<const char*>(nullptr), "New"}) {
      const Saved saved = put_edited(overview, c.details, c.edit, title);
      const std::string t = title != nullptr ? title : "Old";
      // "ainfo": the subtitle of a login without a username.
      EXPECT_EQ(saved.overview, with_title(R"({"title":"$T","URLs":)" + c.want_urls + R"(,"ovNew":true,"ainfo":"—"})", t))
          << c.name << " / title " << t;
      EXPECT_EQ(saved.details, c.details) << c.name << " / title " << t;
    }
  }
}

TEST(ItemsPut, AFormThatIsNoObjectAndOtherDetailsStay) {
  const std::string details =
      R"({"notesPlain":"n","htmlForm":["x",{"y":1}],"fields":[{"value":"u","id":"username","name":"u",)"
      R"("type":"T","designation":"username","lfNew":1}],"dNew":{"z":null}})";
  const Saved saved = put_edited(R"({"title":"Old"})", details, no_edit, "New");
  EXPECT_EQ(saved.overview, R"({"title":"New","ainfo":"u"})");
  EXPECT_EQ(saved.details, details);
}

}  // namespace
}  // namespace tev_sdk_core::handlers

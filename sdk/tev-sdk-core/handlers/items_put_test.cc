// ItemsPut over stored documents that another client wrote: the item is
// read as a host record (ItemsGet), edited as a host would, put back, and the
// documents the item service would store are compared byte for byte.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/tev-async/block_on.h"
#include "foundation/tev-json/json_document.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-passwords/password_strength.h"
#include "model/tev-item-format/item.h"
#include "sdk/tev-sdk-core/handlers/items.h"
#include "sdk/tev-sdk-core/invocation/dispatch.h"
#include "sdk/tev-sdk-secret-reference/testing/fake_item_service.h"
#include "ssh/tev-ssh-testing/oracle.h"

namespace tev_sdk_core::handlers {
namespace {

using invocations::Outcome;
using tev_sdk_secret_reference::testing::FakeItemService;
using Host = nlohmann::ordered_json;

// An edit of the host record's websites (the title is edited apart).
using WebsitesEdit = std::function<void(Host& websites)>;

// Used where the websites must go back exactly as ItemsGet gave them.
void no_edit(Host&) {}

// A braced list of pairs that start with a string becomes a JSON object in nlohmann, and
// ordered_json keeps the members in this order.
Host website(const char* url, const char* label, const char* behavior) {
  return Host{{"url", url}, {"label", label}, {"autofillBehavior", behavior}};
}

// When a step of put_record fails, the overview holds the error text and the other members stay
// empty, so the caller's comparison fails and prints the reason.
struct Saved {
  std::string overview;
  std::string details;
  // The websites of the record that ItemsGet gives after the save.
  std::string websites_after;
  // The passkey summary read from the stored overview, before and after.
  std::optional<tev_model_item::PasskeyOverview> passkey_before;
  std::optional<tev_model_item::PasskeyOverview> passkey_after;
};

// An edit of the whole host record.
using RecordEdit = std::function<void(Host& record)>;

// Stores an item of the category (a template id) loaded from the two
// documents, gets it, edits its record, puts it and gives the documents of
// the item as the service then holds it.
Saved put_record(const char* category, const std::string& overview, const std::string& details,
                 const RecordEdit& edit) {
  // A new service for each call keeps cases apart. The client shares it, so the direct read
  // further down sees what the put stored.
  auto service = std::make_shared<FakeItemService>();
  auto client = std::make_shared<Client>(service);
  const auto vault = service->add_vault("Vault");
  tev_model_item::ItemMetadata metadata;
  metadata.category = tev_vq_schema::categories::Category::from(category);
  metadata.version = 1;
  const auto id = service->add_item(
      vault, tev_model_item::Item::from_stored_documents(
                 metadata, std::make_shared<const tev_json::Json>(tev_json::Document::parse(overview).value().json()),
                 std::make_shared<const tev_json::Json>(tev_json::Document::parse(details).value().json())));
  auto run = [&](AuthenticatedInvocation::Operation operation) {
    // Blocking until the operation is done makes the get, the put and the second get run strictly
    // one after the other.
    return tev_async::block_on(
        invocations::handle_authenticated_invocation(client, AuthenticatedInvocation{std::move(operation)}));
  };

  const Outcome got = run(operations::ItemsGet{{std::string(vault.as_str()), std::string(id.as_str())}});
  if (!got.has_value()) return {got.error().to_json(), ""};
  Host record = Host::parse(std::string(got->view()));
  // An ASSERT that fails inside the edit returns from the edit alone. The put still runs with
  // whatever was changed so far, but the test is already marked as failed.
  edit(record);
  // The edited record goes through text into the typed item, so what the host sends is limited to
  // what this model reads from JSON.
  auto item = tev_json::from_text<model::item::Item>(record.dump());
  if (!item.has_value()) return {"unreadable record", ""};
  const Outcome put = run(operations::ItemsPut{std::move(item).value()});
  if (!put.has_value()) return {put.error().to_json(), ""};

  // The item is taken from the service and serialized, not read through ItemsGet, since the
  // comparison needs the members a host record leaves out.
  auto held = tev_async::block_on(service->get_by_uuid(vault, id, false));
  if (!held.has_value()) return {"not held", ""};
  auto written = tev_item_format::serialize_item(held.value());
  if (!written.has_value()) return {"not written", ""};
  // Just the two documents are set here; the websites and the passkey summaries are filled in
  // below, once the save is known to have worked.
  Saved saved{tev_json::dump(written->overview).value(), tev_json::dump(written->details).value()};
  const Outcome again = run(operations::ItemsGet{{std::string(vault.as_str()), std::string(id.as_str())}});
  // The text "not read" stands in for a list when the second get fails, so a test that compares
  // the websites fails without a crash.
  saved.websites_after = again.has_value() ? Host::parse(std::string(again->view()))["websites"].dump() : "not read";
  // Reads an overview text with the model's own reader, so the summary before and after the save
  // can be compared by meaning even where the stored members differ.
  auto passkey_of = [&](const std::string& text) {
    auto document = std::make_shared<const tev_json::Json>(tev_json::Document::parse(text).value().json());
    return tev_model_item::ItemOverview::from_raw_parts(id, document).passkey;
  };
  saved.passkey_before = passkey_of(overview);
  saved.passkey_after = passkey_of(saved.overview);
  return saved;
}

// A Login item: the title edited when `title` is given, then the websites.
Saved put_edited(const std::string& overview, const std::string& details, const WebsitesEdit& edit,
                 const char* title) {
  // The title is set before the websites edit runs. A null title leaves the stored one, which
  // makes a put without a title change possible.
  return put_record("001", overview, details, [&](Host& record) {
    if (title != nullptr) record["title"] = title;
    // The edit gets a reference into the record, so its changes land in what is put.
    edit(record["websites"]);
  });
}

// Replaces each "$T" in a copy of the text, so one expected document serves several titles. The
// search restarts at the beginning after every replacement, so the title must not contain "$T"
// itself; the callers pass "Old" and "New".
std::string with_title(std::string text, const std::string& title) {
  for (std::size_t at = text.find("$T"); at != std::string::npos; at = text.find("$T")) text.replace(at, 2, title);
  return text;
}

TEST(ItemsPut, KeepsWhatAnotherClientStoredInTheWebsitesAndTheForm) {
  // The entries a and b carry members the host record doesn't show, uNew and bNew. They reveal
  // which stored entry a website was matched to after an edit, a removal or a swap.
  const std::string a = R"({"u":"https://a.test","l":"A","m":"host","uNew":1})";
  const std::string b = R"({"u":"https://b.test","l":"B","m":"never","bNew":[2]})";
  const std::string form = R"({"htmlForm":{"htmlMethod":"post","hfNew":1}})";
  // The lists are kept as text, so the comparison covers member order as well as values.
  struct Case {
    const char* name;
    std::string urls;  // the stored "URLs"
    std::string details;
    WebsitesEdit edit;
    std::string want_urls;  // the stored "URLs" after the save
  };
  // An edited member is replaced inside its stored entry, and the rest of that entry stays. The
  // bare 7 keeps its place while nothing is removed; once the first entry goes, b takes the first
  // slot and the 7 follows, giving b,7. With two entries for one address, removing the first
  // leaves the one labelled "two" with its own k of 2, so the address alone does not decide the
  // match. That entry was stored without a mode and gains "default" at its end.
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
    // The extra member ovNew stands after the list, so the comparison also shows that unknown
    // overview members keep their place and that the subtitle is appended behind them.
    const std::string overview = R"({"title":"Old","URLs":)" + c.urls + R"(,"ovNew":true})";
    // Each case runs twice, without and with a title edit. The cast is needed because a bare
    // nullptr and a string literal have different types, from which the braced list could not
    // deduce one.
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

// Here the form is an array, one field has an unknown member, and an unknown object holds a null.
// The details must come back byte for byte, so neither the odd shape nor the null may be dropped.
TEST(ItemsPut, AFormThatIsNoObjectAndOtherDetailsStay) {
  const std::string details =
      R"({"notesPlain":"n","htmlForm":["x",{"y":1}],"fields":[{"value":"u","id":"username","name":"u",)"
      R"("type":"T","designation":"username","lfNew":1}],"dNew":{"z":null}})";
  const Saved saved = put_edited(R"({"title":"Old"})", details, no_edit, "New");
  EXPECT_EQ(saved.overview, R"({"title":"New","ainfo":"u"})");
  EXPECT_EQ(saved.details, details);
}

// The value of the record's built-in field (no section) with the id, or nullptr.
Host* built_in(Host& record, const char* id) {
  // Returns a pointer into the record so the caller can write through it; the pointer holds as
  // long as the field array is not changed.
  for (Host& field : record["fields"]) {
    // A field inside a section may have the same id, so the null sectionId is what marks the
    // built-in one.
    if (field["id"] == id && field["sectionId"].is_null()) return &field["value"];
  }
  return nullptr;
}

// The title and the built-in password edited.
void retitle_with_password(Host& record) {
  record["title"] = "New";
  Host* password = built_in(record, "password");
  // Stops before the null pointer is written through when the record shows no built-in password.
  ASSERT_NE(password, nullptr);
  *password = "pw2";
}

// The strength score an edited password is saved with.
std::string score_of(const char* password) {
  // The expected score comes from the estimator itself, so a change of its scale needs no new
  // number here. The cast drops the fraction: 12.9 would become 12. Should the estimate fail,
  // "none" makes the expected overview differ from any valid JSON.
  auto score = tev_strength_estimate::strength_for_password(password);
  return score.has_value() ? std::to_string(static_cast<int>(score.value())) : "none";
}

TEST(ItemsPut, KeepsWhatTheRecordOfTheCategoryDoesNotShow) {
  const std::string urls = R"("url":"https://legacy.test","URLs":[{"u":"https://a.test","l":"A","m":"host"},)"
                           R"({"u":"https://b.test","l":"B","m":"default","x":1}])";
  // These values differ from what an edited password is saved with, 0.0 and false, so a strength
  // that was recomputed without need would show.
  const std::string strength = R"("ps":40,"pbe":12.5,"pgrng":true)";
  // The text has no outer braces, so a case can wrap it alone or add members after it, such as a
  // separate details password.
  const std::string login_fields =
      R"("fields":[{"value":"alice","id":"username","name":"username","type":"T","designation":"username"},)"
      R"({"value":"pw1","id":"password","name":"password","type":"P","designation":"password"}])";
  // After a password edit the old value "pw1" is expected in the history. The time is compared
  // too, so the case depends on the put stamping this very time.
  const std::string history = R"("passwordHistory":[{"value":"pw1","time":1800000000}])";
  auto retitle = [](Host& record) { record["title"] = "New"; };
  struct Case {
    const char* name;
    const char* category;
    std::string overview;  // the stored members after "title"
    std::string details;
    RecordEdit edit;  // besides the title
    // After the save: "ainfo" (the subtitle, computed on every save; nullptr:
    // not compared), the overview's other members after "title", and the
    // details; none: as stored.
    const char* ainfo;
    // An empty text differs from no value: empty means nothing but the title and subtitle is left,
    // as when the websites are removed, while no value means the stored members are expected
    // again.
    std::optional<std::string> want_overview;
    std::optional<std::string> want_details;
  };
  // The title edits come first and the edits of websites and passwords after them. Subtitles
  // follow the category: empty for "003", "110" and "112", the username or an em dash for "001",
  // not compared for "005". An edited password is written into the stored field that is designated
  // as the password, whatever its id: with the id "pass", the member x stays and "pw1" becomes
  // "pw2". The old value goes into the history and the strength members are set anew.
  const Case cases[] = {
      {"a secure note's URL entries", "003", urls, "{}", retitle, "", std::nullopt, std::nullopt},
      {"a server's URL entries", "110", urls, "{}", retitle, "", std::nullopt, std::nullopt},
      {"API credentials' URL entries", "112", urls, "{}", retitle, "", std::nullopt, std::nullopt},
      {"a secure note's details password and its strength", "003", strength, R"({"password":"pw"})", retitle, "",
       std::nullopt, std::nullopt},
      {"a secure note's login fields", "003", strength, "{" + login_fields + "}", retitle, "", std::nullopt, std::nullopt},
      {"a server's login fields", "110", strength, "{" + login_fields + "}", retitle, "", std::nullopt, std::nullopt},
      {"a password item's login fields", "005", strength, "{" + login_fields + "}", retitle, nullptr, std::nullopt, std::nullopt},
      {"a login's details password", "001", strength, "{" + login_fields + R"(,"password":"other"})", retitle,
       "alice", std::nullopt, std::nullopt},
      {"a login's passkey summary without \"rpId\" beside the legacy one", "001",
       R"("url":"https://rp.test/in","passkeyId":"CQkJ","passkey":{"credentialId":"AQID","userHandle":"BAU",)"
       R"("prf":{"numCreds":1},"x":{"y":2}})",
       "{}", retitle, "\u2014", std::nullopt, std::nullopt},
      {"a passkey summary whose user handle does not decode", "001",
       R"("passkey":{"credentialId":"AQID","userHandle":"@@","rpId":"rp.test"})", "{}", retitle, "\u2014", std::nullopt, std::nullopt},
      {"a passkey summary whose user handle does not decode, beside a legacy one", "001",
       R"("passkey":{"credentialId":"AQID","userHandle":"@@","user_handle":"BAU=","rpId":"rp.test"})", "{}", retitle,
       "\u2014", std::nullopt, std::nullopt},
      {"a details passkey whose members do not decode", "001", "",
       R"({"passkey":{"type":"webauthn","createdAt":"soon","privateKey":"@@","userHandle":7,)"
       R"("prf":{"alg":"HMAC_SHA256","credWithUv":"@@"},"x":1}})",
       retitle, "\u2014", std::nullopt, std::nullopt},
      {"a stored empty note, shown as none", "110", "", R"({"notesPlain":""})", retitle, "", std::nullopt,
       std::nullopt},
      {"a login's legacy website, sent back as shown", "001", R"("url":"https://legacy.test")", "{}", retitle,
       "\u2014", std::nullopt, std::nullopt},
      {"a login's fields stored under other ids", "001", "",
       R"({"fields":[{"value":"alice","id":"email","name":"Email","type":"E","designation":"username","x":1},)"
       R"({"value":"pw1","id":"pass","name":"Pass","type":"P","designation":"password"}]})",
       retitle, "alice", std::nullopt, std::nullopt},
      {"a login's password stored under the id \"username\"", "001", "",
       R"({"fields":[{"value":"alice","id":"email","name":"Email","type":"E","designation":"username"},)"
       R"({"value":"pw1","id":"username","name":"Pass","type":"P","designation":"password"}]})",
       retitle, "alice", std::nullopt, std::nullopt},
      {"a file's title", "003", "",
       R"({"sections":[{"name":"s","title":"S","fields":[{"t":"Scan","n":"f1","k":"file","v":{"fileName":"a.txt",)"
       R"("documentId":"doc1","unencryptedSize":3,"encryptedSize":19,"integrityHash":"AQID","nonce":"AAAAAAAAAAAAAAAA"}}]}]})",
       retitle, "", std::nullopt, std::nullopt},
      // The host's edits still land.
      {"a login's websites removed", "001", R"("URLs":[{"u":"https://a.test","l":"A","m":"host","x":1}])", "{}",
       [](Host& record) {
         record["title"] = "New";
         // An empty array states that the host wants no websites; the expected overview then has
         // no "URLs" member at all.
         record["websites"] = Host::array();
       },
       "\u2014", "", std::nullopt},
      {"a login's password edited", "001", strength, "{" + login_fields + "}",
       retitle_with_password,
       "alice", R"("ps":)" + score_of("pw2") + R"(,"pbe":0.0,"pgrng":false)",
       R"({"fields":[{"value":"alice","id":"username","name":"username","type":"T","designation":"username"},)"
       R"({"value":"pw2","id":"password","name":"password","type":"P","designation":"password"}],)" +
           history + "}"},
      {"a login's password edited, stored under another id", "001", "",
       R"({"fields":[{"value":"pw1","id":"pass","name":"Pass","type":"P","designation":"password","x":1}]})",
       retitle_with_password, "\u2014", R"("ps":)" + score_of("pw2") + R"(,"pbe":0.0,"pgrng":false)",
       R"({"fields":[{"value":"pw2","id":"pass","name":"Pass","type":"P","designation":"password","x":1}],)" + history +
           "}"},
      {"a password item's password edited", "005", strength, R"({"password":"pw1"})",
       retitle_with_password,
       nullptr, R"("ps":)" + score_of("pw2") + R"(,"pbe":0.0,"pgrng":false)",
       R"({"password":"pw2",)" + history + "}"},
  };
  for (const Case& c : cases) {
    // The comma is added just when members follow, since a trailing comma would not parse: an
    // empty text gives an object with the title alone.
    const std::string stored_overview = R"({"title":"Old")" + (c.overview.empty() ? "" : "," + c.overview) + "}";
    const Saved saved = put_record(c.category, stored_overview, c.details, c.edit);
    // Parsing with exceptions off turns a plain error text such as "not held" into a discarded
    // value, which the next check reports together with the text.
    Host overview = Host::parse(saved.overview, nullptr, false);
    ASSERT_FALSE(overview.is_discarded()) << c.name << ": " << saved.overview;
    // The subtitle is copied before it is erased. If the member is missing this stays null, which
    // is not equal to an empty text, so a lost subtitle is noticed.
    const Host ainfo = overview.contains("ainfo") ? overview["ainfo"] : Host();
    overview.erase("ainfo");
    if (c.ainfo != nullptr) {
      EXPECT_EQ(ainfo, Host(c.ainfo)) << c.name;
    }
    const std::string rest = c.want_overview.value_or(c.overview);
    // An ordered object dumps its members in the order they were read, so a moved member fails
    // here. Spacing is not compared, because the text was parsed again.
    EXPECT_EQ(overview.dump(), R"({"title":"New")" + (rest.empty() ? "" : "," + rest) + "}") << c.name;
    // The details are compared as the raw serialized text, without the second parse used for the
    // overview.
    EXPECT_EQ(saved.details, c.want_details.value_or(c.details)) << c.name;
  }
}

// The record's field with the id, or nullptr.
Host* record_field(Host& record, const char* id) {
  // Unlike built_in, this ignores sections and gives the whole field, because the fields edited
  // through it are stored in a section.
  for (Host& field : record["fields"]) {
    if (field["id"] == id) return &field;
  }
  return nullptr;
}

// The title edited, and the value of the record's field `id`.
RecordEdit retitle_and_set(const char* id, const char* value) {
  // The edit keeps the two pointers, not copies of the texts, so they must outlive it; the callers
  // pass string literals.
  return [id, value](Host& record) {
    record["title"] = "New";
    Host* field = record_field(record, id);
    ASSERT_NE(field, nullptr) << id;
    (*field)["value"] = value;
  };
}

// The cases fall into three groups: fields that must return untouched, stored forms that any save
// rewrites, and host edits that must change one value and leave its neighbours alone.
TEST(ItemsPut, AFieldSentBackAsShownStaysAsStored) {
  // One field of every type the host sees, with members this library does
  // not read, attributes, input hints and expiry alerts.
  const std::string text = R"({"t":"Text","n":"text1","k":"string","v":"hello","a":{"multiline":"yes","aNew":1},)"
                           R"("inputTraits":{"keyboard":"URL","iNew":2},"fNew":3})";
  // This field begins with "k" where the others begin with "t", so a writer that puts members in a
  // fixed order would be caught.
  const std::string gender = R"({"k":"gender","n":"gender","t":"gender","v":"female","a":{"guarded":"yes","gNew":1},"fNew":2})";
  const std::string concealed =
      R"({"t":"PIN","n":"pin","k":"concealed","v":"1234","a":{"guarded":"yes","generate":"off","clipboardFilter":"0123456789"}})";
  const std::string card_type = R"({"t":"Type","n":"cctype","k":"cctype","v":"visa","x":[1]})";
  const std::string card_number = R"({"t":"Number","n":"ccnum","k":"string","v":"4111111111111111","a":{"placeholder":"0000"}})";
  const std::string phone = R"({"t":"Phone","n":"phone","k":"phone","v":"+1 555 0100","inputTraits":{"keyboard":"NamePhonePad"}})";
  // The null member is there on purpose: leaving it out would be a change to the document.
  const std::string url = R"({"t":"Site","n":"site","k":"URL","v":"https://x.test","x":null})";
  const std::string totp = R"({"t":"OTP","n":"TOTP_otp","k":"concealed","v":"JBSWY3DPEHPK3PXP","a":{"oNew":true}})";
  const std::string email = R"({"t":"Email","n":"email","k":"email","v":"a@b.test","a":{"eNew":1}})";
  const std::string reference = R"({"t":"Ref","n":"ref","k":"reference","v":"abcdefghijklmnopqrstuvwxyz","x":2})";
  const std::string menu = R"({"t":"Menu","n":"menu","k":"menu","v":"two","a":{"options":["one","two"]}})";
  // The number is the year followed by the month, 202311 for November 2023. The alert's 604800 is
  // seven days of 86400 seconds, which matches its name, so a save leaves it as it is.
  const std::string month_year =
      R"({"t":"Expiry","n":"expiry","k":"monthYear","v":202311,"a":{"alertAt":["oneWeek",604800],"mNew":1}})";
  // The unknown member sits inside the value object here, not beside it, so rebuilding the address
  // from its known parts would lose it.
  const std::string address = R"({"t":"Address","n":"address","k":"address","v":{"street":"1 Main St","city":"Town",)"
                              R"("country":"us","zip":"12345","state":"CA","vNew":1}})";
  // 1700000000 is 22:13:20 UTC on 2023-11-14; the host is shown "2023-11-14".
  const std::string date = R"({"t":"Date","n":"date","k":"date","v":1700000000,"a":{"alertAt":1699000000,"dNew":1}})";
  // The section has an unknown member after its fields, so the wrapper itself is checked in each
  // case that uses it.
  auto section = [](const std::string& fields) {
    return R"({"sections":[{"name":"s1","title":"S","fields":[)" + fields + R"(],"sNew":1}]})";
  };
  // The fields are joined without a trailing comma, and the date comes last.
  const std::string every_type = text + "," + gender + "," + concealed + "," + card_type + "," + card_number + "," +
                                 phone + "," + url + "," + totp + "," + email + "," + reference + "," + menu + "," +
                                 month_year + "," + address + "," + date;
  auto retitle = [](Host& record) { record["title"] = "New"; };
  auto without = [&](const std::string& fields, const std::string& field) {
    std::string out = fields;
    // The field must be present, or erase would throw, and must not be the last, since one more
    // character is removed. The callers pass the text and gender fields, both followed by others.
    out.erase(out.find(field), field.size() + 1);  // the field and the comma after it
    return out;
  };

  // A real key is generated because the host form derives the key's attributes from it. The
  // directory lasts until the end of the test.
  tev_ssh_testing::TempDir dir;
  tev_ssh_testing::keygen(dir.path("key"), "ed25519", 0, "c");
  // Holding the key as a JSON string lets dump() add the quotes and escape the line breaks when it
  // is spliced into the stored field.
  Host key_text = tev_ssh_testing::read_file(dir.path("key"));
  // Attributes another client wrote, which the host form derives afresh.
  const std::string ssh_key = R"({"t":"private key","n":"private_key","k":"sshKey","v":)" + key_text.dump() +
                              R"(,"a":{"guarded":"yes","sshKeyAttributes":{"privateKey":"k","publicKey":"ssh-ed25519 AAAA",)"
                              R"("fingerprint":"SHA256:other","keyType":{"t":"ed25519"},"sNew":1}}})";

  struct Case {
    const char* name;
    const char* category;
    std::string details;
    RecordEdit edit;
    std::optional<std::string> want_details;  // none: as stored
  };
  // An edited date is saved at 12:01 UTC: "2024-02-29" starts at 1709164800, and 43260 seconds
  // more give 1709208060. An edited month-year "12/2025" becomes 202512. A title edit alone still
  // rewrites some stored forms: 2311 becomes 202311, the text "1700000000" becomes a number, and
  // the length 3 beside "oneDay" becomes 86400. Alerts and unknown members stay beside an edited
  // value.
  const Case cases[] = {
      {"a title edit of every field type", "003", section(every_type), retitle, std::nullopt},
      {"a gender field", "003", section(gender), retitle, std::nullopt},
      {"a date not at 12:01 UTC", "003", section(date), retitle, std::nullopt},
      {"an SSH key with attributes another client wrote", "114", section(ssh_key), retitle, std::nullopt},
      // What the writer makes of every stored field: dates and month-years
      // as numbers in their long form, a relative alert's length from its
      // discrete value.
      {"a month-year in its short form, a date as text, a relative alert", "003",
       section(R"({"t":"Expiry","n":"expiry","k":"monthYear","v":2311},)"
               R"({"t":"Date","n":"date","k":"date","v":"1700000000","a":{"alertAt":["oneDay",3]}})"),
       retitle,
       section(R"({"t":"Expiry","n":"expiry","k":"monthYear","v":202311},)"
               R"({"t":"Date","n":"date","k":"date","v":1700000000,"a":{"alertAt":["oneDay",86400]}})")},
      // The host's edits land.
      {"a gender text edited", "003", section(gender), retitle_and_set("gender", "male"),
       section(R"({"k":"gender","n":"gender","t":"gender","v":"male","a":{"guarded":"yes","gNew":1},"fNew":2})")},
      {"a date edited", "003", section(date), retitle_and_set("date", "2024-02-29"),
       section(R"({"t":"Date","n":"date","k":"date","v":1709208060,"a":{"alertAt":1699000000,"dNew":1}})")},
      {"a month-year edited", "003", section(month_year), retitle_and_set("expiry", "12/2025"),
       section(R"({"t":"Expiry","n":"expiry","k":"monthYear","v":202512,"a":{"alertAt":["oneWeek",604800],"mNew":1}})")},
      {"a text edited", "003", section(every_type), retitle_and_set("text1", "bye"),
       section(R"({"t":"Text","n":"text1","k":"string","v":"bye","a":{"multiline":"yes","aNew":1},)"
               R"("inputTraits":{"keyboard":"URL","iNew":2},"fNew":3},)" +
               without(every_type, text))},
      {"a field removed", "003", section(every_type),
       [](Host& record) {
         record["title"] = "New";
         Host& fields = record["fields"];
         for (std::size_t i = 0; i < fields.size(); ++i) {
           // After an erase the next field moves into slot i and the increment passes over it.
           // That is enough here, because a single field has this id.
           if (fields[i]["id"] == "gender") fields.erase(i);
         }
       },
       section(without(every_type, gender))},
  };
  for (const Case& c : cases) {
    const Saved saved = put_record(c.category, R"({"title":"Old"})", c.details, c.edit);
    Host overview = Host::parse(saved.overview, nullptr, false);
    ASSERT_FALSE(overview.is_discarded()) << c.name << ": " << saved.overview;
    // The new title proves that the put was carried out, so unchanged details are not simply the
    // result of a save that did nothing. The subtitle is not compared in this test.
    EXPECT_EQ(overview["title"], "New") << c.name;
    EXPECT_EQ(saved.details, c.want_details.value_or(c.details)) << c.name;
  }
}

TEST(ItemsPut, TheLegacyWebsiteGoesWhenTheHostRemovesIt) {
  // Builds an edit that replaces the whole list. The list is captured by value, because the edit
  // runs long after the argument is gone.
  auto websites = [](Host list) {
    return [list](Host& record) {
      record["title"] = "New";
      record["websites"] = list;
    };
  };
  // The two legacy members belong together: the passkey id has no relying party of its own, and
  // "rp.test" is found just in the address.
  const std::string legacy = R"("url":"https://rp.test/in","passkeyId":"CQkJ")";
  // This is the summary expected in the current form: the credential id is taken from "passkeyId"
  // and the relying party from the host name of the legacy address. It keeps the passkey readable
  // once that address is removed.
  const std::string summary = R"("passkey":{"credentialId":"CQkJ","rpId":"rp.test"})";
  struct Case {
    const char* name;
    const char* category;
    std::string overview;  // the stored members after "title"
    RecordEdit edit;
    std::string want_overview;  // the members after "title", "ainfo" left out
    const char* want_websites;  // what the next ItemsGet shows
  };
  // If the shown website comes back alone, the legacy address stays and no "URLs" list is written.
  // If it is missing from the host's list, the address goes, whether the list is empty or names
  // another site. If it comes back with a second website, the address stays and both are listed in
  // "URLs". In the last case the stored credential "AQID" gives way to the legacy "CQkJ", the one
  // that was readable before, and the unknown member x is kept.
  const Case cases[] = {
      {"a title edit", "001", legacy, websites(Host::array({website("https://rp.test/in", "", "AnywhereOnWebsite")})),
       legacy + "," + summary, R"([{"url":"https://rp.test/in","label":"","autofillBehavior":"AnywhereOnWebsite"}])"},
      {"removed", "001", legacy, websites(Host::array()), R"("passkeyId":"CQkJ",)" + summary, "[]"},
      {"removed from a password item", "005", R"("url":"https://rp.test/in")", websites(Host::array()), "", "[]"},
      {"replaced", "001", legacy, websites(Host::array({website("https://other.test", "", "AnywhereOnWebsite")})),
       R"("passkeyId":"CQkJ","URLs":[{"u":"https://other.test","l":"","m":"default"}],)" + summary,
       R"([{"url":"https://other.test","label":"","autofillBehavior":"AnywhereOnWebsite"}])"},
      {"kept with a website added", "001", legacy,
       websites(Host::array({website("https://rp.test/in", "", "AnywhereOnWebsite"),
                             website("https://other.test", "O", "Never")})),
       legacy + R"(,"URLs":[{"u":"https://rp.test/in","l":"","m":"default"},{"u":"https://other.test","l":"O","m":"never"}],)" +
           summary,
       R"([{"url":"https://rp.test/in","label":"","autofillBehavior":"AnywhereOnWebsite"},)"
       R"({"url":"https://other.test","label":"O","autofillBehavior":"Never"}])"},
      // The stored summary does not read without the legacy one: with the
      // website removed, it is written in its current form.
      {"removed, beside a stored summary without a relying party", "001",
       legacy + R"(,"passkey":{"credentialId":"AQID","x":{"y":2}})", websites(Host::array()),
       R"("passkeyId":"CQkJ","passkey":{"credentialId":"CQkJ","x":{"y":2},"rpId":"rp.test"})", "[]"},
  };
  for (const Case& c : cases) {
    // No check for an empty text is needed before the comma, since each case here stores at least
    // the legacy address.
    const Saved saved = put_record(c.category, R"({"title":"Old",)" + c.overview + "}", "{}", c.edit);
    Host overview = Host::parse(saved.overview, nullptr, false);
    ASSERT_FALSE(overview.is_discarded()) << c.name << ": " << saved.overview;
    // The subtitle is left out because this test is about the address and the summary.
    overview.erase("ainfo");
    EXPECT_EQ(overview.dump(), R"({"title":"New")" + (c.want_overview.empty() ? "" : "," + c.want_overview) + "}")
        << c.name;
    // The summary is written to the overview alone; the empty details must not gain a passkey.
    EXPECT_EQ(saved.details, "{}") << c.name;
    // The next record must agree with the saved overview, so a removed address may not reappear as
    // a website.
    EXPECT_EQ(saved.websites_after, c.want_websites) << c.name;
    // The stored members may change form, but the passkey read from them must not: before the save
    // it can rest on the legacy pair, and after a removal on the written summary.
    EXPECT_EQ(saved.passkey_after, saved.passkey_before) << c.name;
  }
}

}  // namespace
}  // namespace tev_sdk_core::handlers

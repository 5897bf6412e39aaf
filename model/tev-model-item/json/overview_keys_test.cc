/*
 * Checks how the keys of an overview document are read into an ItemOverview and written back as
 * JSON. Tables of JSON text go through round_trip, which loads the text, may edit the result and
 * saves it twice: onto a copy of the stored document, where values that could not be read have to
 * survive, and into an empty object, which shows what the model alone produces. Results are
 * compared as dumped text, so member order counts as well as content. Where a reader warns, the
 * captured log lines are compared too. The last test checks that an Item holds on to the documents
 * it was built from and that its entries point into them.
 */
#include "model/tev-model-item/json/overview_keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/tev-encoding/encoding.h"
#include "foundation/tev-log/testing/log_capture.h"
#include "model/tev-model-item/item.h"
#include "model/tev-model-item/testing/json_text.h"

namespace tev_model_item::json {
namespace {

using tev_log::Level;
using tev_log::testing::ScopedLogCapture;
using tev_model_item::testing::dump;
using tev_model_item::testing::parse;
using tev_model_item::testing::shared;

// The text "item1" turns up again in the expected log lines for websites and locations.
const tev_uuid::Uuid<tev_uuid::Item> kItem("item1");

// Loads an overview, saves it onto a copy (stored members kept) and into {}.
struct OverviewRoundTrip {
  // State after the optional edit, so a test that edits sees its own changes here, not the values
  // as loaded.
  ItemOverview overview;
  std::string onto_copy;
  std::string fresh;
  // One "LEVEL message" string per record, in the order logged, covering the load and both saves.
  std::vector<std::string> log;
};
// The capture has to exist before from_raw_parts runs, because the readers log while loading. The
// edit callback runs between the load and the two saves, so both outputs reflect it.
OverviewRoundTrip round_trip(const std::string& text, void (*edit)(ItemOverview&) = nullptr) {
  ScopedLogCapture capture;
  const auto stored = shared(text);
  OverviewRoundTrip out{ItemOverview::from_raw_parts(kItem, stored), "", "", {}};
  if (edit != nullptr) edit(out.overview);
  // Saving works on a copy because loaded entries can point back into the stored document, which
  // must keep its original content while they are used.
  Json copy = *stored;
  // With KeepUnread on, a stored value that did not read, such as "ps":"x", is left in place
  // instead of being removed for lack of a model value.
  save_overview(copy, out.overview, out.overview.subtitle, KeepUnread::on());
  out.onto_copy = dump(copy);
  Json fresh = Json::object();
  // The object is empty and KeepUnread stays off, so unknown members and unreadable values of the
  // stored text can't appear here. Comparing this output with onto_copy shows which parts come
  // from the stored document.
  save_overview(fresh, out.overview, out.overview.subtitle);
  out.fresh = dump(fresh);
  for (const auto& r : capture.records()) out.log.push_back(std::string(tev_log::level_name(r.level)) + " " + r.message);
  return out;
}

TEST(ModelOverviewKeys, AnEmptyObjectLoadsTheDefaults) {
  const ItemOverview o = ItemOverview::from_raw_parts(kItem, shared("{}"));
  EXPECT_EQ(o, ItemOverview{});
  EXPECT_TRUE(o.location_history.is_known() && o.location_history.known_value().history.empty());
  // "title" and "ainfo" are written even when empty, while the other keys are left out at their
  // defaults. This is why stored texts elsewhere in these tests carry both keys: without them the
  // copy would gain members and no longer match.
  EXPECT_EQ(round_trip("{}").fresh, R"({"title":"","ainfo":""})");
}

TEST(ModelOverviewKeys, SimpleKeys) {
  struct Case {
    const char* name;
    std::string stored;
    std::string onto_copy;  // "": byte-identical
    std::string fresh;
  };
  // Ends in a comma and leaves the object open, so each case appends its own key and the closing
  // brace.
  const std::string head = R"({"title":"T","ainfo":"S",)";
  // Two patterns run through the table. A value that reads is normalised in both outputs: "ps":250
  // clamps to 100, -3 to 0, and "pbe":0.1 becomes the nearest float, 0.10000000149011612 once
  // widened to double. A value that does not read, such as "scope":"never", stays on the copy and
  // is missing from the fresh object. In "vigilorExclusions" this holds for each flag:
  // "weak":"true" stays as text in its first position and the other flags are added behind it,
  // while the fresh object gets "weak":false.
  const Case cases[] = {
      {"ps 250", head + R"("ps":250})", head + R"("ps":100})", head + R"("ps":100})"},
      {"ps -3", head + R"("ps":-3})", head + R"("ps":0})", head + R"("ps":0})"},
      {"ps 41.5", head + R"("ps":41.5})", head + R"("ps":42})", head + R"("ps":42})"},
      {"ps 49.5", head + R"("ps":49.5})", head + R"("ps":50})", head + R"("ps":50})"},
      {"ps as text stays", head + R"("ps":"x"})", "", R"({"title":"T","ainfo":"S"})"},
      {"pbe widened", head + R"("pbe":0.1})", head + R"("pbe":0.10000000149011612})", head + R"("pbe":0.10000000149011612})"},
      // Beyond single precision: up to half a step above the largest float it
      // rounds to that float; from there it is infinite, which is written null.
      {"pbe just above the largest float", head + R"("pbe":3.4028235170913126e38})",
       head + R"("pbe":3.4028234663852886e38})", head + R"("pbe":3.4028234663852886e38})"},
      {"pbe at the tie above the largest float", head + R"("pbe":3.4028235677973366e38})", head + R"("pbe":null})",
       head + R"("pbe":null})"},
      {"pbe far beyond float", head + R"("pbe":666666666666666666666666666666666666666664})",
       head + R"("pbe":null})", head + R"("pbe":null})"},
      {"pbe far below float", head + R"("pbe":-1e300})", head + R"("pbe":null})", head + R"("pbe":null})"},
      {"pgrng", head + R"("pgrng":true})", "", head + R"("pgrng":true})"},
      {"tags", head + R"("tags":["a\\b",3,"c"]})", head + R"("tags":["a/b","c"]})", head + R"("tags":["a/b","c"]})"},
      {"scope never in lower case stays", head + R"("scope":"never"})", "", R"({"title":"T","ainfo":"S"})"},
      {"scope Never", head + R"("scope":"Never"})", "", head + R"("scope":"Never"})"},
      {"autosubmit unknown text stays", head + R"("autosubmit":"sometimes"})", "", R"({"title":"T","ainfo":"S"})"},
      {"autosubmit never", head + R"("autosubmit":"never"})", "", head + R"("autosubmit":"never"})"},
      {"user id", head + R"("vqUserUUID":""})", "", head + R"("vqUserUUID":""})"},
      {"title not a string stays", R"({"title":5,"ainfo":"S"})", "", R"({"title":"","ainfo":"S"})"},
      {"url", head + R"("url":"https://x"})", "", head + R"("url":"https://x"})"},
      {"shortcut", head + R"("shortcut":{"value":"k","caseSensitive":true,"z":1}})", "",
       head + R"("shortcut":{"value":"k","caseSensitive":true}})"},
      {"shortcut not an object stays", head + R"("shortcut":"k"})", "", R"({"title":"T","ainfo":"S"})"},
      {"exclusions: a text flag stays, all twelve are written",
       head + R"("vigilorExclusions":{"weak":"true"}})",
       head + R"("vigilorExclusions":{"weak":"true","compromised":false,"vulnerable":false,"reused":false,"unsecured":false,"inactiveMfa":false,"expiring":false,"lastpass":false,"wrongAccount":false,"passkeyAvailable":false,"duplicateItem":false,"conflictingShortcut":false}})",
       head + R"("vigilorExclusions":{"compromised":false,"vulnerable":false,"reused":false,"weak":false,"unsecured":false,"inactiveMfa":false,"expiring":false,"lastpass":false,"wrongAccount":false,"passkeyAvailable":false,"duplicateItem":false,"conflictingShortcut":false}})"},
  };
  for (const Case& c : cases) {
    const OverviewRoundTrip r = round_trip(c.stored);
    EXPECT_EQ(r.onto_copy, c.onto_copy.empty() ? c.stored : c.onto_copy) << c.name;
    EXPECT_EQ(r.fresh, c.fresh) << c.name;
  }
  // "scope":"Never" loads as hidden_from_mini being true, so setting it to false has to remove the
  // key. By then "ps" and "tags" have been appended in that order. Removal moves the last member
  // into the gap, which puts "tags" ahead of "ps" in the result.
  const OverviewRoundTrip edited = round_trip(R"({"title":"T","ainfo":"S","scope":"Never"})", [](ItemOverview& o) {
    o.hidden_from_mini = false;
    // The writer replaces the backslash as the reader does, so the saved tag is "x/y".
    o.tags = {"x\\y"};
    o.ps = 7;
  });
  // "scope" is removed last: "tags", then the last member, takes its slot.
  EXPECT_EQ(edited.onto_copy, R"({"title":"T","ainfo":"S","tags":["x/y"],"ps":7})");
}


TEST(ModelOverviewKeys, WebsitesAndApps) {
  // Each list opens with an entry that can't be loaded: the number 7, and an app whose "id" is not
  // text. The empty object {} does load as a website, since missing members fall back to defaults.
  const std::string stored =
      R"({"uuid":"doc-uuid","title":"","ainfo":"","URLs":[7,{"u":"https://a","l":"L","m":"weird","x":1},{}],)"
      R"("appIds":[{"id":5},{"id":"a","ctx":"c1","q":2},{"id":"b","name":"n"}]})";
  // Index 0 is the app with id "a", because the unreadable entry before it is not in the list.
  // Resetting ctx does not delete the stored "ctx":"c1", as the expected text shows.
  const OverviewRoundTrip r = round_trip(stored, [](ItemOverview& o) { o.apps[0].ctx.reset(); });
  ASSERT_EQ(r.overview.urls.size(), 2u);
  // The unknown mode "weird" reads as Default, yet the copy still shows "weird", because the
  // unchanged default does not overwrite text the reader did not understand.
  EXPECT_EQ(r.overview.urls[0].mode, UrlMode::Default);
  EXPECT_EQ(r.overview.unrecognized_urls.size(), 1u);
  // Unreadable entries go back to the front, where they stood, and unknown members such as "x" and
  // "q" stay with their entry. Members the stored entry lacked are added with their defaults, for
  // example "name" and "type" as empty text.
  EXPECT_EQ(r.onto_copy,
            R"({"uuid":"doc-uuid","title":"","ainfo":"","URLs":[7,{"u":"https://a","l":"L","m":"weird","x":1},{"u":"","l":"","m":"default"}],)"
            R"("appIds":[{"id":5},{"id":"a","ctx":"c1","q":2,"name":"","type":""},{"id":"b","name":"n","type":""}]})");
  // The website warning names the item id passed in, while the app warning names the document's
  // own "uuid".
  EXPECT_EQ(r.log, (std::vector<std::string>{"WARN ItemUrl is not an object in item item1",
                                              "WARN failed to load AppId for item doc-uuid"}));
  EXPECT_EQ(r.overview.get_item_urls(), r.overview.urls);

  // With no entries in urls, get_item_urls builds a single one from the top-level url in Default
  // mode. When urls has entries, it returns just those.
  ItemOverview legacy;
  legacy.url = "https://legacy";
  EXPECT_EQ(legacy.get_item_urls(), (std::vector<ItemUrl>{{"https://legacy", "", UrlMode::Default, {}}}));
  EXPECT_TRUE(ItemOverview{}.get_item_urls().empty());
}

TEST(ModelOverviewKeys, PasskeySummary) {
  struct Case {
    const char* name;
    std::string stored;
    std::optional<std::string> rp_id;  // none: no summary
    std::string onto_copy;             // "": byte-identical
  };
  const std::string head = R"({"title":"","ainfo":"",)";
  // A summary needs an rpId, either from the current form or from the host of "url" in the legacy
  // form; an IP address as host gives none. The standard Base64 "+/8=" is the bytes FB FF and is
  // written back as unpadded base64url "-_8". When "user_handle" is replaced, "userHandle" ends up
  // in its slot.
  const Case cases[] = {
      {"current form", head + R"("passkey":{"credentialId":"AQID","userHandle":"BAU","rpId":"example.com","prf":{"numCreds":2}}})",
       "example.com", ""},
      {"numCreds 300 keeps prf", head + R"("passkey":{"credentialId":"AQID","rpId":"r","prf":{"numCreds":300}}})", "r", ""},
      {"user_handle becomes userHandle", head + R"("passkey":{"credentialId":"AQID","user_handle":"+/8=","rpId":"r"}})", "r",
       head + R"("passkey":{"credentialId":"AQID","userHandle":"-_8","rpId":"r"}})"},
      {"legacy domain", head + R"("url":"https://login.example.org/x","passkeyId":"AQID"})", "login.example.org",
       head + R"("url":"https://login.example.org/x","passkeyId":"AQID","passkey":{"credentialId":"AQID","rpId":"login.example.org"}})"},
      {"legacy IPv4", head + R"("url":"https://192.168.0.1/","passkeyId":"AQID"})", std::nullopt, ""},
      {"legacy IPv6", head + R"("url":"https://[::1]/","passkeyId":"AQID"})", std::nullopt, ""},
      // A stored object that does not read in the current form stays as it is,
      // also when the legacy form gives the summary.
      {"no rpId falls back to the legacy form", head + R"("url":"https://a.example","passkeyId":"AQID","passkey":{"credentialId":"BBBB","userHandle":"BAU","prf":{"numCreds":1},"x":2}})",
       "a.example", ""},
      {"a legacy summary beside a passkey that is no object", head + R"("url":"https://a.example","passkeyId":"AQID","passkey":[{"x":1}]})",
       "a.example", ""},
      // A user handle that does not decode stays, with the legacy one the reader falls back to.
      {"userHandle that does not decode", head + R"("passkey":{"credentialId":"AQID","userHandle":"@@","rpId":"r"}})", "r", ""},
      {"userHandle that does not decode beside user_handle",
       head + R"("passkey":{"credentialId":"AQID","userHandle":5,"user_handle":"+/8=","rpId":"r"}})", "r", ""},
      {"user_handle that does not decode", head + R"("passkey":{"credentialId":"AQID","user_handle":"@@","rpId":"r"}})", "r", ""},
  };
  for (const Case& c : cases) {
    const OverviewRoundTrip r = round_trip(c.stored);
    EXPECT_EQ(r.overview.passkey.has_value(), c.rp_id.has_value()) << c.name;
    if (r.overview.passkey.has_value()) {
      // rp_id is optional in the summary as well, so this also fails if a summary was loaded
      // without one.
      EXPECT_EQ(r.overview.passkey->rp_id, c.rp_id) << c.name;
    }
    EXPECT_EQ(r.onto_copy, c.onto_copy.empty() ? c.stored : c.onto_copy) << c.name;
  }
  // 300 does not fit the 8-bit count, so only the count is dropped and the rest of the summary
  // still loads. The table above shows that the stored "prf" object is kept in that case.
  const auto summary = load_passkey_overview(parse(R"({"passkey":{"credentialId":"AQID","rpId":"r","prf":{"numCreds":300}}})"));
  EXPECT_EQ(summary->prf_num_creds, std::nullopt);
  // Without a relying-party id, the writer removes "rpId".
  Json object = parse(R"({"passkey":{"rpId":"old"}})");
  // The single byte 1 encodes as "AQ", without padding. KeepUnread is off here, so the old "rpId"
  // is not protected.
  save_passkey_overview(object, PasskeyOverview{{1}, std::nullopt, std::nullopt, 4});
  EXPECT_EQ(dump(object), R"({"passkey":{"credentialId":"AQ","prf":{"numCreds":4}}})");
  // A summary other than the one the stored object gave is written over it.
  Json legacy = parse(R"({"url":"https://a.example","passkeyId":"AQID","passkey":{"credentialId":"BBBB","userHandle":"@@"}})");
  // KeepUnread is on, but the summary differs from the one this document loads as, which has the
  // credential id AQID and the domain a.example. The undecodable "@@" is therefore replaced
  // instead of kept.
  save_passkey_overview(legacy, PasskeyOverview{{1}, "b.example", std::vector<std::uint8_t>{2}, std::nullopt}, KeepUnread::on());
  EXPECT_EQ(dump(legacy), R"({"url":"https://a.example","passkeyId":"AQID","passkey":{"credentialId":"AQ","userHandle":"Ag","rpId":"b.example"}})");
}

TEST(ModelOverviewKeys, IconKey) {
  // 32 bytes, the key length that A256GCM requires.
  const std::string k = tev_encoding::base64url(std::vector<std::uint8_t>(32, 7));
  const std::string stored = R"({"title":"","ainfo":"","icons":{"other":1,"detail":{"signingKey":{"alg":"A256GCM","kid":"s","k":"AQID"},)"
                             R"("encryptionKey":{"alg":"A256GCM","kid":"e","k":")" + k + R"("},"nonce":"AAAAAAAAAAAAAAAA","fileId":"f1"}}})";
  const OverviewRoundTrip r = round_trip(stored);
  ASSERT_TRUE(r.overview.icon.has_value());
  EXPECT_EQ(r.overview.icon->file_id, tev_uuid::Uuid<tev_uuid::File>("f1"));
  // Saved on its own into an empty object to pin the full key form: "kty", "ext" and "key_ops" are
  // written although the stored keys lack them, and the neighbouring "other" member is not carried
  // over.
  Json fresh = Json::object();
  save_icon(fresh, r.overview.icon);
  EXPECT_EQ(dump(fresh), R"({"icons":{"detail":{"fileId":"f1","nonce":"AAAAAAAAAAAAAAAA","encryptionKey":{"kty":"oct","kid":"e",)"
                         R"("alg":"A256GCM","k":")" + k + R"(","ext":true,"key_ops":["encrypt","decrypt"]},"signingKey":{"kty":"oct",)"
                         R"("kid":"s","alg":"A256GCM","k":"AQID","ext":true,"key_ops":["encrypt","decrypt"]}}}})");

  // This nonce decodes to fewer than the 12 bytes a DecryptionNonce is built from elsewhere in
  // these tests. The whole icon is then rejected with one warning, the copy keeps the stored
  // object, and the fresh output has no "icons".
  const OverviewRoundTrip short_nonce = round_trip(R"({"title":"","ainfo":"","icons":{"detail":{"nonce":"AAAAAAAAAAA"}}})");
  EXPECT_FALSE(short_nonce.overview.icon.has_value());
  EXPECT_EQ(short_nonce.log, std::vector<std::string>{"WARN icons.details.nonce has wrong len"});
  EXPECT_EQ(short_nonce.onto_copy, R"({"title":"","ainfo":"","icons":{"detail":{"nonce":"AAAAAAAAAAA"}}})");
  EXPECT_EQ(short_nonce.fresh, R"({"title":"","ainfo":""})");
  EXPECT_EQ(round_trip(R"({"icons":{"detail":{}}})").log, std::vector<std::string>{"WARN missing icons.details.nonce"});
}

// Each optional part gets a value, because a part left unset writes no key and its place in the
// order would go unchecked. A new overview key needs a value here and a place in the expected
// list.
TEST(ModelOverviewKeys, WriteOrderOnAnEmptyObject) {
  ItemOverview o;
  o.title = "T";
  o.url = "https://u";
  o.urls = {ItemUrl{"https://a", "", UrlMode::Host, {}}};
  o.passkey = PasskeyOverview{{1}, "r", std::nullopt, std::nullopt};
  o.ps = 1;
  o.pbe = 2.0f;
  // An optional holding false is still a value, so "pgrng" is written.
  o.pgrng = false;
  o.tags = {"t"};
  o.hidden_from_mini = true;
  o.autosubmit = Autosubmit::Always;
  o.vq_user_id = tev_uuid::Uuid<tev_uuid::User>("u");
  o.apps = {ItemApp{"n", "t", "id", "c", {}}};
  o.icon = IconKey{std::nullopt, std::nullopt, std::nullopt,
                   tev_crypto_nonce::DecryptionNonce::try_from(std::vector<std::uint8_t>(12, 0)).value()};
  o.vigilor_exclusions = VigilorExclusions{};
  o.locations = {ItemLocation{std::nullopt, "home", {}}};
  o.shortcut = ItemShortcut{"k", false};
  // The history needs at least one link, since a known but empty history writes no "lh".
  o.location_history = ItemLocationHistory::known(LocationHistoryV1{
      {}, tev_ring_buffer::RingBuffer<HistoryItemLink, 10>::from_items({{tev_uuid::Uuid<tev_uuid::Item>("i"), tev_uuid::Uuid<tev_uuid::Vault>("v")}})});
  Json fresh = Json::object();
  // The subtitle is passed separately from the overview and is what ends up under "ainfo".
  save_overview(fresh, o, "sub");
  std::vector<std::string> keys;
  for (auto it = fresh.begin(); it != fresh.end(); ++it) keys.push_back(it.key());
  // The JSON object iterates in insertion order, so the key list is the order in which the writers
  // ran.
  EXPECT_EQ(keys, (std::vector<std::string>{"title", "ainfo", "url", "URLs", "passkey", "ps", "pbe", "pgrng", "tags", "scope",
                                            "autosubmit", "vqUserUUID", "appIds", "icons", "vigilorExclusions", "locations",
                                            "shortcut", "lh"}));
}

TEST(ModelLocations, LocationsTable) {
  struct Case {
    const char* name;
    std::string element;
    bool loads;
    // A failed coordinate or type check logs an ERROR with the reason, followed by the list's
    // WARN. A missing name or a non-object logs just the WARN.
    std::vector<std::string> log;
  };
  // An entry needs a name and "k"; "v" may be missing, which gives a location without coordinates.
  // If "v" is present, both numbers have to read: "lat":"1" rejects the entry instead of dropping
  // the coordinates.
  const Case cases[] = {
      {"name and type only", R"({"k":"latlong","n":"home"})", true, {}},
      {"coordinates", R"({"k":"latlong","n":"home","v":{"lat":1.0,"lon":-2.5,"x":0}})", true, {}},
      {"lat as text", R"({"k":"latlong","n":"h","v":{"lat":"1","lon":2}})", false,
       {"ERROR Failed to parse lat/long location for item item1", "WARN ItemLocation is not an object in item item1"}},
      {"v without k", R"({"n":"h","v":{"lat":1,"lon":2}})", false,
       {"ERROR Failed to parse lat/long location for item item1", "WARN ItemLocation is not an object in item item1"}},
      {"neither v nor k", R"({"n":"h"})", false,
       {"ERROR Failed to parse lat/long location for item item1, no location type",
        "WARN ItemLocation is not an object in item item1"}},
      {"not an object", "3", false, {"WARN ItemLocation is not an object in item item1"}},
      {"no name", R"({"k":"latlong"})", false, {"WARN ItemLocation is not an object in item item1"}},
  };
  for (const Case& c : cases) {
    const std::string stored = R"({"title":"","ainfo":"","locations":[)" + c.element + "]}";
    const OverviewRoundTrip r = round_trip(stored);
    EXPECT_EQ(r.overview.locations.size(), c.loads ? 1u : 0u) << c.name;
    EXPECT_EQ(r.log, c.log) << c.name;
    // Rejected entries come back from the unrecognized list and loaded ones keep unknown members
    // such as "x" inside "v", so the text is unchanged either way.
    EXPECT_EQ(r.onto_copy, stored) << c.name;
  }
  const std::string stored = R"({"title":"","ainfo":"","locations":[{"k":"latlong","n":"a","v":{"lat":1.0,"lon":2.0},"x":3},{"k":"latlong","n":"b"}]})";
  const OverviewRoundTrip edited = round_trip(stored, [](ItemOverview& o) {
    // Resetting the coordinates removes "v" but leaves the unknown "x" beside it.
    o.locations[0].coordinates.reset();
    // JSON has no NaN, so the latitude is written as null while the longitude stays 4.0.
    o.locations[1].coordinates = Coordinates{std::numeric_limits<double>::quiet_NaN(), 4.0};
  });
  EXPECT_EQ(edited.onto_copy, R"({"title":"","ainfo":"","locations":[{"k":"latlong","n":"a","x":3},{"k":"latlong","n":"b","v":{"lat":null,"lon":4.0}}]})");
}

TEST(ModelLocations, LocationHistory) {
  // Builds n comma-separated links numbered upward from `from`, so links(10, 2) gives i2 to i11.
  auto links = [](int n, int from = 0) {
    std::string out;
    for (int i = from; i < from + n; ++i) out += std::string(out.empty() ? "" : ",") + R"({"i":"i)" + std::to_string(i) + R"(","v":"v"})";
    return out;
  };
  struct Case {
    const char* name;
    std::string lh;
    std::string written;  // "": unchanged; "-": no "lh"
  };
  // The history holds ten links and drops the oldest first: i0 to i11 become i2 to i11. Unlike the
  // other writers, this one builds "lh" anew, so unknown members such as "q" and "z" are lost and
  // the array form turns into the object form. A value that does not read, because of another
  // version or one numeric id, is kept whole instead of in part.
  const Case cases[] = {
      {"twelve links keep the last ten", R"({"v":1,"h":[)" + links(12) + "]}", R"({"v":1,"h":[)" + links(10, 2) + "]}"},
      {"a repeated first link is dropped first", R"({"v":1,"h":[{"i":"i0","v":"v"},)" + links(11) + "]}",
       R"({"v":1,"h":[)" + links(10, 1) + "]}"},
      {"array form read, object form written", R"([1,[["a","b"]]])", R"({"v":1,"h":[{"i":"a","v":"b"}]})"},
      {"version 2 kept verbatim", R"({"v":2,"h":[]})", ""},
      {"numeric item id kept verbatim", R"({"v":1,"h":[{"i":5,"v":"x"}]})", ""},
      {"other keys are not read", R"({"h":[{"i":"a","v":"b","z":1}],"v":1,"q":0})", R"({"v":1,"h":[{"i":"a","v":"b"}]})"},
      {"no links", R"({"v":1,"h":[]})", "-"},
  };
  for (const Case& c : cases) {
    const std::string stored = R"({"title":"","ainfo":"","lh":)" + c.lh + "}";
    const OverviewRoundTrip r = round_trip(stored);
    // An empty list of links deletes a stored "lh", so that case expects the key to be gone, not
    // an empty history.
    const std::string expected = c.written.empty() ? stored
                                 : c.written == "-" ? R"({"title":"","ainfo":""})"
                                                    : R"({"title":"","ainfo":"","lh":)" + c.written + "}";
    EXPECT_EQ(r.onto_copy, expected) << c.name;
  }
  // An absent "lh" loads as an empty known history, which must not add the key on saving.
  EXPECT_EQ(round_trip(R"({"title":"","ainfo":""})").onto_copy, R"({"title":"","ainfo":""})");
}

TEST(ModelItem, FromStoredDocumentsKeepsThem) {
  ItemMetadata metadata;
  metadata.id = kItem;
  const auto overview = shared(R"({"title":"T","URLs":[{"u":"https://a"}]})");
  const auto details = shared(R"({"password":"p","sections":[{"name":"s","title":""}]})");
  const Item item = Item::from_stored_documents(metadata, overview, details);
  EXPECT_EQ(item.overview.title, "T");
  EXPECT_EQ(item.details.password, "p");
  // Compares pointers, not content: the item has to share the very document it was given, not an
  // equal copy.
  EXPECT_EQ(item.stored_overview.get(), overview.get());
  EXPECT_EQ(item.stored_details.get(), details.get());
  // The address match shows that the entry refers to the element inside the stored document. That
  // link lets a writer find the members the model does not know.
  EXPECT_EQ(item.overview.urls[0].source.get(), &(*overview)["URLs"][0]);
  EXPECT_EQ(item.details.sections[0].source.get(), &(*details)["sections"][0]);
}

}  // namespace
}  // namespace tev_model_item::json

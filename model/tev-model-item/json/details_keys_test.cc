/*
 * Tests the readers and writers of the details keys on JSON text, comparing the dumped result so
 * that member order counts too. Most cases save twice: onto a copy of the stored JSON with the
 * keep-unread rule on, and into an empty object with it off. The first shows what survives of data
 * the readers could not use; the second shows exactly what the model holds. Where the two differ,
 * the difference is the part that was kept only because it was already stored.
 */
#include "model/tev-model-item/json/details_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/tev-encoding/encoding.h"
#include "foundation/tev-log/testing/log_capture.h"
#include "model/tev-model-item/json/key_objects.h"
#include "model/tev-model-item/testing/json_text.h"

namespace tev_model_item::json {
namespace {

using tev_model_item::testing::b64url;
using tev_model_item::testing::dump;
using tev_model_item::testing::parse;

using tev_log::Level;
using tev_log::testing::ScopedLogCapture;

// Loads the passkey of `stored`, saves it onto a copy (stored members kept)
// and into {} (written afresh).
struct PasskeyRoundTrip {
  // None when the stored member gave no passkey; that none is still passed to both saves.
  std::optional<Passkey> passkey;
  std::string onto_copy;
  std::string fresh;
};
// The copy starts from the same parsed JSON that was loaded, so any difference in its dump comes
// from save_passkey() alone. The fresh save uses the default argument, which turns the keep-unread
// rule off.
PasskeyRoundTrip round_trip_passkey(const std::string& stored) {
  const Json details = parse(stored);
  PasskeyRoundTrip out{load_passkey(details), "", ""};
  Json copy = details;
  save_passkey(copy, out.passkey, KeepUnread::on());
  out.onto_copy = dump(copy);
  Json fresh = Json::object();
  save_passkey(fresh, out.passkey);
  out.fresh = dump(fresh);
  return out;
}

// Covers how each member of a passkey reads, what a fallback looks like when written, and when a
// stored member outlives it.
TEST(ModelDetailsKeys, PasskeyTable) {
  struct Case {
    const char* name;
    std::string stored;
    std::string onto_copy;  // "" : byte-identical to stored
    std::string fresh;
  };
  // The private key text is made of "-" and "_", the two characters in which Base64url differs
  // from standard Base64. The case that stores "+//+" therefore has the same bytes and shows the
  // change of alphabet on writing.
  const std::string key = "\"privateKey\":\"-__-\",\"userHandle\":\"AQID\"";
  // Members that are simply absent are not "unread": the Lintrel cases gain them with their
  // fallbacks, appended after the stored ones. In the case with a stored PRF, "createdAt":0 and
  // two empty byte texts follow "lintrelIdentifier" on the copy, while the fresh object has the
  // writer's own order with the identifier last.
  const Case cases[] = {
      {"webauthn round trip", R"({"passkey":{"type":"webauthn","createdAt":5,)" + key + R"(,"x":1}})", "",
       R"({"passkey":{"type":"webauthn","createdAt":5,)" + key + "}}"},
      {"type in another case is another passkey, written nowhere", R"({"passkey":{"type":"WebAuthn","createdAt":5}})",
       "", "{}"},
      {"createdAt 1.5 reads 0, stays as stored", R"({"passkey":{"type":"webauthn","createdAt":1.5,)" + key + "}}", "",
       R"({"passkey":{"type":"webauthn","createdAt":0,)" + key + "}}"},
      {"createdAt text reads 0, stays as stored", R"({"passkey":{"type":"webauthn","createdAt":"12",)" + key + "}}",
       "", R"({"passkey":{"type":"webauthn","createdAt":0,)" + key + "}}"},
      {"createdAt -3", R"({"passkey":{"type":"webauthn","createdAt":-3,)" + key + "}}", "",
       R"({"passkey":{"type":"webauthn","createdAt":-3,)" + key + "}}"},
      {"standard Base64 in, Base64url out",
       R"({"passkey":{"type":"webauthn","createdAt":1,"privateKey":"+//+","userHandle":"AQID"}})",
       R"({"passkey":{"type":"webauthn","createdAt":1,"privateKey":"-__-","userHandle":"AQID"}})",
       R"({"passkey":{"type":"webauthn","createdAt":1,"privateKey":"-__-","userHandle":"AQID"}})"},
      {"undecodable private key stays as stored",
       R"({"passkey":{"type":"webauthn","createdAt":1,"privateKey":"*","userHandle":"AQID"}})", "",
       R"({"passkey":{"type":"webauthn","createdAt":1,"privateKey":"","userHandle":"AQID"}})"},
      {"prf alg with a hyphen is written with an underscore",
       R"({"passkey":{"type":"webauthn","createdAt":1,)" + key + R"(,"prf":{"alg":"HMAC-SHA256","credWithUv":"AQID","n":2}}})",
       R"({"passkey":{"type":"webauthn","createdAt":1,)" + key + R"(,"prf":{"alg":"HMAC_SHA256","credWithUv":"AQID","n":2}}})",
       R"({"passkey":{"type":"webauthn","createdAt":1,)" + key + R"(,"prf":{"alg":"HMAC_SHA256","credWithUv":"AQID"}}})"},
      {"other prf alg texts are kept",
       R"({"passkey":{"type":"webauthn","createdAt":1,)" + key + R"(,"prf":{"alg":"HKDF","credWithUv":"AQID"}}})", "",
       R"({"passkey":{"type":"webauthn","createdAt":1,)" + key + R"(,"prf":{"alg":"HKDF","credWithUv":"AQID"}}})"},
      {"a prf that does not read stays with its private key",
       R"({"passkey":{"type":"webauthn","createdAt":1,)" + key + R"(,"prf":{"alg":"HKDF","credWithUv":"*"}}})", "",
       R"({"passkey":{"type":"webauthn","createdAt":1,)" + key + "}}"},
      {"lintrel without identifier", R"({"passkey":{"type":"lintrel","createdAt":2,)" + key + "}}",
       R"({"passkey":{"type":"lintrel","createdAt":2,)" + key + R"(,"lintrelIdentifier":""}})",
       R"({"passkey":{"type":"lintrel","createdAt":2,)" + key + R"(,"lintrelIdentifier":""}})"},
      {"lintrel keeps a stored prf",
       R"({"passkey":{"type":"lintrel","prf":{"alg":"HKDF","credWithUv":"AQID"},"lintrelIdentifier":"id"}})",
       R"({"passkey":{"type":"lintrel","prf":{"alg":"HKDF","credWithUv":"AQID"},"lintrelIdentifier":"id","createdAt":0,"privateKey":"","userHandle":""}})",
       R"({"passkey":{"type":"lintrel","createdAt":0,"privateKey":"","userHandle":"","lintrelIdentifier":"id"}})"},
      {"no type: no passkey; a stored one that did not read stays", R"({"passkey":{"createdAt":1},"z":0})", "", R"({})"},
      {"not an object stays", R"({"passkey":"pk","z":0})", "", R"({})"},
  };
  for (const Case& c : cases) {
    const PasskeyRoundTrip r = round_trip_passkey(c.stored);
    // An empty expectation stands for "unchanged", so it is replaced by the stored text before
    // comparing.
    EXPECT_EQ(r.onto_copy, c.onto_copy.empty() ? c.stored : c.onto_copy) << c.name;
    EXPECT_EQ(r.fresh, c.fresh) << c.name;
  }
}

// Uses the largest time that fits, 2^63 - 1, and byte texts with and without padding: "BAU=" and
// "Bgc" both decode.
TEST(ModelDetailsKeys, PasskeyReadsItsValues) {
  const auto webauthn = load_passkey(parse(
      R"({"passkey":{"type":"webauthn","createdAt":9223372036854775807,"privateKey":"AQID","userHandle":"BAU=","prf":{"alg":"HMAC_SHA256","credWithUv":"Bgc"}}})"));
  // Stops the test here, because the pointer taken from the passkey is dereferenced further down.
  ASSERT_TRUE(webauthn.has_value());
  const auto* w = webauthn->get_if<Passkey::WebAuthn>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->created_at, 9223372036854775807);
  EXPECT_EQ(std::vector<std::uint8_t>(w->private_key.bytes().begin(), w->private_key.bytes().end()),
            (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(w->user_handle, (std::vector<std::uint8_t>{4, 5}));
  ASSERT_TRUE(w->prf.has_value());
  EXPECT_TRUE(w->prf->algorithm.is_hmac_sha256());
  EXPECT_EQ(w->prf->credential_with_user_verification, SecretValue(std::vector<std::uint8_t>{6, 7}));

  // One above the largest signed value: the time falls back to 0, yet the passkey itself still
  // loads as an unrecognised one.
  const auto too_big = load_passkey(parse(R"({"passkey":{"type":"other","createdAt":9223372036854775808}})"));
  ASSERT_TRUE(too_big.has_value());
  EXPECT_EQ(too_big->created_at(), 0);
  EXPECT_NE(too_big->get_if<Passkey::Unrecognized>(), nullptr);
  // A "type" that is a number is no type, so there is no passkey, in contrast to an unknown text,
  // which gives an unrecognised one.
  EXPECT_FALSE(load_passkey(parse(R"({"passkey":{"type":5}})")).has_value());
}

// A complete symmetric key object in the member order the writer uses, so the text can serve both
// as input and as expected output. `n` is the length of the key in bytes: the default 32 reads as
// an encryption key, while 16 is used below for one that does not.
std::string key_object(const std::string& kid, std::size_t n = 32) {
  return R"({"kty":"oct","kid":")" + kid + R"(","alg":"A256GCM","k":")" + b64url(n, 9) +
         R"(","ext":true,"key_ops":["encrypt","decrypt"]})";
}

// Order depends on the target: an empty object gets the writer's order, an existing one keeps its
// own.
TEST(ModelDetailsKeys, DocumentAttributesWriteTheirMembersInOrder) {
  const std::string nonce = b64url(12, 3);
  // The stored order differs on purpose from the writer's, with "encryptionKey" first and
  // "fileName" after the nonce. The signing key lacks "kty", "ext" and "key_ops" and has an extra
  // member, so its rewriting is visible.
  const std::string stored = R"({"documentAttributes":{"encryptionKey":)" + key_object("e1") +
                             R"(,"signingKey":{"kid":"s1","alg":"A256GCM","k":"AQID","extra":true},"nonce":")" + nonce +
                             R"(","fileName":"a.pdf","encryptedSize":26,"unencryptedSize":10,"integrityHash":"AAAA","documentId":"d1"}})";
  const Json details = parse(stored);
  const auto attributes = load_document_attributes(*tev_json::get_member(details, "documentAttributes"));
  ASSERT_TRUE(attributes.has_value());

  Json fresh = Json::object();
  save_document_attributes(fresh, attributes);
  // The key as the model writes it: "kty", "ext" and "key_ops" are filled in although the stored
  // object had none of them, and "extra" is gone because the model does not hold it.
  const std::string signing = R"({"kty":"oct","kid":"s1","alg":"A256GCM","k":"AQID","ext":true,"key_ops":["encrypt","decrypt"]})";
  EXPECT_EQ(dump(fresh), R"({"documentAttributes":{"fileName":"a.pdf","documentId":"d1","unencryptedSize":10,)"
                         R"("encryptedSize":26,"integrityHash":"AAAA","nonce":")" + nonce + R"(","signingKey":)" +
                             signing + R"(,"encryptionKey":)" + key_object("e1") + "}}");

  // Onto the stored object: members stay where they stood; the signing key
  // object is the plain key, its extra member gone.
  Json copy = details;
  // Each nested key object is replaced as a whole, whereas "documentAttributes" around it is
  // edited member by member.
  save_document_attributes(copy, attributes, KeepUnread::on());
  EXPECT_EQ(dump(copy), R"({"documentAttributes":{"encryptionKey":)" + key_object("e1") + R"(,"signingKey":)" + signing +
                            R"(,"nonce":")" + nonce +
                            R"(","fileName":"a.pdf","encryptedSize":26,"unencryptedSize":10,"integrityHash":"AAAA","documentId":"d1"}})");
}

// `save` of `value` onto a copy of `details` with the keep-unread rule gives
// `saved`; into {} without it, `fresh`.
template <class Value, class Save>
void expect_saves(const Json& details, const Value& value, Save&& save, const std::string& saved,
                  const std::string& fresh, const char* name) {
  // `save` edits its argument, so a copy keeps `details` usable for the caller. The rule is passed
  // explicitly in both calls, because a default argument is lost when a function is handed over as
  // a value.
  Json copy = details;
  save(copy, value, KeepUnread::on());
  EXPECT_EQ(dump(copy), saved) << name;
  Json empty = Json::object();
  save(empty, value, KeepUnread::off());
  EXPECT_EQ(dump(empty), fresh) << name;
}

// With the rule on, each stored text must come back byte for byte, so the table needs only the
// fresh result as a second expectation.
TEST(ModelDetailsKeys, DocumentAttributesKeepWhatDidNotRead) {
  // A 12-byte nonce, the length that reads. Without a readable nonce there are no attributes at
  // all, as the 13-byte case shows, so the cases about other members need this one to get that
  // far.
  const std::string nonce = R"("nonce":")" + b64url(12, 3) + "\"";
  struct Case {
    const char* name;
    std::string stored;
    std::string fresh;  // written into {}
  };
  // Fallbacks differ by member: sizes become 0, the file name and hash become empty texts, and an
  // unread document id or key is left out. In the fourth case the fresh object thus has
  // "fileName":"" but no "documentId".
  const Case cases[] = {
      {"13-byte nonce: no attributes; the stored object stays",
       R"({"documentAttributes":{"fileName":"a","nonce":")" + b64url(13, 1) + R"("}})", "{}"},
      {"not an object stays", R"({"documentAttributes":[1]})", "{}"},
      {"sizes -1 and 10.5 read 0 and stay",
       R"({"documentAttributes":{"fileName":"a","unencryptedSize":-1,"encryptedSize":10.5,"integrityHash":"AAAA",)" + nonce + "}}",
       R"({"documentAttributes":{"fileName":"a","unencryptedSize":0,"encryptedSize":0,"integrityHash":"AAAA",)" + nonce + "}}"},
      {"undecodable hash, numeric id and name stay",
       R"({"documentAttributes":{"fileName":4,"documentId":5,"integrityHash":"*","unencryptedSize":1,"encryptedSize":1,)" + nonce + "}}",
       R"({"documentAttributes":{"fileName":"","unencryptedSize":1,"encryptedSize":1,"integrityHash":"",)" + nonce + "}}"},
      {"key objects that did not read stay",
       R"({"documentAttributes":{"fileName":"a","unencryptedSize":1,"encryptedSize":1,"integrityHash":"",)" + nonce +
           R"(,"signingKey":{"kid":"x"},"encryptionKey":)" + key_object("e", 16) + "}}",
       R"({"documentAttributes":{"fileName":"a","unencryptedSize":1,"encryptedSize":1,"integrityHash":"",)" + nonce + "}}"},
  };
  for (const Case& c : cases) {
    const Json details = parse(c.stored);
    const Json* member = tev_json::get_member(details, "documentAttributes");
    // The loader is given only objects; any other stored value is treated as no attributes, and
    // the writer then has to leave it in place.
    const auto attributes = member->is_object() ? load_document_attributes(*member) : std::nullopt;
    expect_saves(details, attributes, save_document_attributes, c.stored, c.fresh, c.name);
  }
}

// A key object that fails to read costs only that key: the file name and the rest still load, and
// a single warning names the member concerned.
TEST(ModelDetailsKeys, SigningKeyWithoutAlgWarnsOnceAndTheRestReads) {
  const Json object = parse(R"({"fileName":"a","nonce":")" + b64url(12, 3) + R"(","signingKey":{"kid":"s","k":"AQID"}})");
  // Has to exist before the load, since the warning is logged while the attributes are being read.
  ScopedLogCapture capture;
  const auto attributes = load_document_attributes(object);
  ASSERT_TRUE(attributes.has_value());
  EXPECT_FALSE(attributes->signing_key.has_value());
  EXPECT_EQ(attributes->file_name, "a");
  const auto records = capture.records();
  // Asserted so that indexing the first record below is valid; it also catches a second warning
  // for the same key.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, Level::Warn);
  EXPECT_EQ(records[0].message, "invalid alg value for json key: signingKey");
}

// Covers both ways a form member can be missing from the model: cleared by an edit, or stored in a
// form that did not read.
TEST(ModelDetailsKeys, HtmlFormIsEditedInPlace) {
  struct Case {
    const char* name;
    std::string stored;
    std::optional<HtmlForm> form;  // none: as loaded
    std::string saved;
    std::string fresh;  // written into {}
  };
  // In the third case removing "htmlName" moves the last member, "x", into the gap: name, method,
  // x becomes x, method. "htmlMethod" is then set where it stands and "htmlID" is appended, which
  // gives the expected order.
  const Case cases[] = {
      {"unread members stay beside the read one", R"({"htmlForm":{"htmlMethod":"post","htmlID":5,"extra":1}})",
       std::nullopt, R"({"htmlForm":{"htmlMethod":"post","htmlID":5,"extra":1}})",
       R"({"htmlForm":{"htmlMethod":"post"}})"},
      {"a member no reader knows stays", R"({"htmlForm":{"hfNew":1}})", std::nullopt, R"({"htmlForm":{"hfNew":1}})",
       R"({"htmlForm":{}})"},
      {"an edited member is set in place, a cleared one removed",
       R"({"htmlForm":{"htmlName":"n","htmlMethod":"get","x":[1]}})", HtmlForm{std::nullopt, "post", "i", std::nullopt},
       R"({"htmlForm":{"x":[1],"htmlMethod":"post","htmlID":"i"}})", R"({"htmlForm":{"htmlMethod":"post","htmlID":"i"}})"},
      {"a new form in the order of its members", "{}", HtmlForm{"n", "m", "i", "a"},
       R"({"htmlForm":{"htmlName":"n","htmlMethod":"m","htmlID":"i","htmlAction":"a"}})",
       R"({"htmlForm":{"htmlName":"n","htmlMethod":"m","htmlID":"i","htmlAction":"a"}})"},
  };
  for (const Case& c : cases) {
    const Json details = parse(c.stored);
    const Json* member = tev_json::get_member(details, "htmlForm");
    // An empty optional in the table means the form is read from the stored member, so those cases
    // test an unedited load and save. It must not be combined with a stored text that lacks
    // "htmlForm", because the member is dereferenced.
    const HtmlForm form = c.form.has_value() ? *c.form : HtmlForm::from_json(*member);
    expect_saves(details, std::optional<HtmlForm>(form), save_html_form, c.saved, c.fresh, c.name);
  }

  // This form is an object and therefore did read, so an absent form in the model means deletion,
  // even with the rule on.
  Json copy = parse(R"({"htmlForm":{"htmlMethod":"post"}})");
  save_html_form(copy, std::nullopt, KeepUnread::on());
  EXPECT_EQ(dump(copy), "{}");
  // A text was never readable as a form, so the rule keeps it; the same call without the rule
  // removes it.
  Json odd = parse(R"({"htmlForm":"x"})");
  save_html_form(odd, std::nullopt, KeepUnread::on());
  EXPECT_EQ(dump(odd), R"({"htmlForm":"x"})");
  save_html_form(odd, std::nullopt);
  EXPECT_EQ(dump(odd), "{}");
}

}  // namespace
}  // namespace tev_model_item::json

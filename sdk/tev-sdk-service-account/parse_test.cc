/*
 * Tests the token parser from the raw text down to the values read. Most cases build a token from
 * the fixture's fields with one part changed, then compare the start of a one-line outcome holding
 * the error kind and its inner text. Others look at the parsed credentials themselves, the
 * messages a host sees and how sign-in addresses are normalised.
 */
#include "sdk/tev-sdk-service-account/parse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/tev-encoding/encoding.h"
#include "foundation/tev-log/loggable.h"
#include "sdk/tev-sdk-service-account/testing/token_fixture.h"

namespace tev_sdk_service_account {
namespace {

using Kind = Error::Kind;

using testing::kMukJwk;
using testing::kSecretKey;
using testing::kUserAuth;
using testing::token_of;
using Fields = testing::TokenFields;
const std::string& kKey = testing::kMukKey;
// Sixty-four characters, a length the parser accepts as a seed; the short "abc" in the record
// table is refused.
const std::string kSeed(64, 'a');

std::string object(const Fields& f) { return f.object(); }

// "ok" or "<kind> | <inner text>".
std::string outcome(const std::string& token) {
  // The inner text is read from the carried failure because message() gives the same words for
  // every Deserialization error. Dereferencing json_error() is sound since that kind is built only
  // with a JSON error.
  auto r = parse(token);
  if (r) return "ok";
  const Error& e = r.error();
  switch (e.kind()) {
    case Kind::InvalidFormat:
      return "InvalidFormat | " + e.format_text();
    case Kind::Base64Decoding:
      return "Base64Decoding";
    case Kind::Deserialization:
      return "Deserialization | " + e.json_error()->message();
  }
  return "?";
}

// Covers the token as text: prefix, alphabet, length and trailing bits, then the outermost JSON.
TEST(ServiceAccountToken, TokenTextTable) {
  const std::string good = token_of(object({}));
  ASSERT_EQ(outcome(good), "ok");
  // Drops the four characters of "tvs_", leaving the Base64 part to be put behind other prefixes.
  const std::string body = good.substr(4);
  struct Case {
    std::string token;
    std::string expected;  // start of the outcome
  };
  // Rows that insert a character also change the length, so they may fail on length or on the
  // character; both are Base64Decoding. Rows that resume at 21 replace a character and keep the
  // length. "B" has the value 1, so at the end of a short final group it leaves a set low bit.
  const Case cases[] = {
      {"tvs_", "Deserialization"},  // no bytes: no JSON
      {" " + good, "InvalidFormat | prefix 'tvs_' was expected but not found"},
      {"TVS_" + body, "InvalidFormat | prefix 'tvs_' was expected but not found"},
      {"tvs", "InvalidFormat | prefix 'tvs_' was expected but not found"},
      {"", "InvalidFormat | prefix 'tvs_' was expected but not found"},
      {good + "=", "Base64Decoding"},
      {good.substr(0, 20) + " " + good.substr(20), "Base64Decoding"},
      {good.substr(0, 20) + "\n" + good.substr(20), "Base64Decoding"},
      {good.substr(0, 20) + "-" + good.substr(21), "Base64Decoding"},
      {good.substr(0, 20) + "_" + good.substr(21), "Base64Decoding"},
      {"tvs_" + body.substr(0, body.size() - body.size() % 4) + "A", "Base64Decoding"},  // 4n + 1
      {token_of(object({}) + "  ").substr(0, token_of(object({}) + "  ").size() - 1) + "B", "Base64Decoding"},
      {token_of(object({}) + " x"), "Deserialization | trailing characters"},
      {token_of("12"), "Deserialization | invalid type: integer `12`, expected struct ServiceAccountCredentials"},
  };
  for (const Case& c : cases) {
    const std::string got = outcome(c.token);
    // Only the start is compared, so a row may give just the kind and leave the JSON reader's
    // wording open. The failure note shows no more than 30 characters of the token.
    EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << c.token.substr(0, 30);
  }
  // Lengths 4n + 2 and 4n + 3: JSON of 3m + 1 and 3m + 2 bytes.
  for (std::string pad : {"", " ", "  "}) {
    // JSON allows trailing blanks, so the padding changes the length but not the meaning. Three
    // consecutive lengths cover every remainder by 3, and so encoded lengths of 4n, 4n + 2 and 4n
    // + 3.
    const std::string json = object({}) + pad;
    const std::string t = token_of(json);
    // The prefix is taken off before the remainder is printed, so a failure names the final group
    // that broke.
    EXPECT_EQ(outcome(t), "ok") << (t.size() - 4) % 4;
  }
  // What the host sees is the kind's message only.
  auto r = parse("TVS_" + body);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(tev_log::to_log_string(r.error()),
            "service account token had invalid format, please create another token: prefix 'tvs_' was expected but "
            "not found");
  EXPECT_EQ(parse(good + "=").error().message(),
            "service account token base64 decoding failed, please create another token");
  EXPECT_EQ(parse("tvs_").error().message(), "service account deserialization failed, please create another token");
}

// Covers the JSON record: missing, duplicate and ill-typed fields, then the shapes accepted for
// the unlock key.
TEST(ServiceAccountToken, RecordTable) {
  // Each call starts from fresh default fields, so an edit cannot leak into the next row. It
  // parses at once, which means the table holds finished outcomes and the loop below only compares
  // them.
  auto with = [](auto edit) {
    Fields f;
    edit(f);
    return outcome(token_of(object(f)));
  };
  const std::string secret = R"({"seed":")" + kSeed + R"(","uuid":"t1"})";
  struct Case {
    std::string got;
    std::string expected;
  };
  // Edits are raw JSON text, so quotes belong to the value. An empty C++ string leaves the field
  // out and gives "missing field", while a quoted empty string is a present, empty value and
  // passes for the device. With email and srp_x both left out, only email is named. A null
  // throttleSecret still counts as seen, so a second one is a duplicate.
  const Case cases[] = {
      {with([](Fields& f) { f.extra = R"(,"unknown":{"a":[1,2,{"b":null}]})"; }), "ok"},
      {with([](Fields& f) { f.email = ""; f.srp_x = ""; }), "Deserialization | missing field `email`"},
      {with([](Fields& f) { f.device = ""; }), "Deserialization | missing field `deviceUuid`"},
      {with([](Fields& f) { f.extra = R"(,"throttleSecret":null)"; }), "ok"},
      {with([&](Fields& f) { f.extra = ",\"throttleSecret\":" + secret; }), "ok"},
      {with([&](Fields& f) { f.extra = ",\"throttleSecret\":null,\"throttleSecret\":" + secret; }),
       "Deserialization | duplicate field `throttleSecret`"},
      {with([](Fields& f) { f.extra = R"(,"throttleSecret":{"seed":"abc","uuid":"t"})"; }),
       "Deserialization | error decoding throttle secret seed"},
      {with([](Fields& f) { f.device = R"("")"; }), "ok"},
      {with([](Fields& f) { f.device = "42"; }),
       "Deserialization | service account token is invalid: service account token did not contain device uuid"},
      {with([](Fields& f) { f.device = "null"; }),
       "Deserialization | service account token is invalid: service account token did not contain device uuid"},
      {with([](Fields& f) { f.sign_in = R"("http://[::1")"; }), "Deserialization | invalid sign-in address"},
      {with([](Fields& f) { f.email = R"("no-at-sign")"; }), "Deserialization | The address did not have exactly one @ sign."},
      {with([](Fields& f) { f.secret_key = R"("A3-TOO-SHORT")"; }), "Deserialization | "},
      {with([](Fields& f) { f.srp_x = R"("0")"; }), "Deserialization | SrpBadX"},
      {with([](Fields& f) { f.srp_x = R"("0x1f")"; }), "Deserialization | SrpBadDecoding"},
      {with([](Fields& f) { f.user_auth = R"({"alg":"a","iterations":1,"method":"m"})"; }),
       "Deserialization | missing field `salt`"},
      // The account unlock key's shapes.
      {with([](Fields& f) { f.muk = R"({"k":")" + kKey + R"(","derivation":{"alg":"A256GCM","salt":"x"}})"; }), "ok"},
      {with([](Fields& f) {
         // With a derivation present, the foreign kid and kty do not matter; the alg inside the
         // derivation decides.
         f.muk = R"({"kid":"other","kty":"unknown","k":")" + kKey + R"(","derivation":{"alg":"A256GCM"}})";
       }),
       "ok"},
      {with([](Fields& f) { f.muk = R"({"k":")" + kKey + R"(","derivation":"A256GCM"})"; }),
       "Deserialization | no alg field was found in derivation"},
      {with([](Fields& f) { f.muk = R"({"k":")" + kKey + R"(","derivation":{"salt":"x"}})"; }),
       "Deserialization | no alg field was found in derivation"},
      {with([](Fields& f) { f.muk = R"({"k":")" + kKey + R"(","derivation":{"alg":"A128"}})"; }),
       "Deserialization | failed to deserialize to JWK"},
      {with([](Fields& f) { f.muk = R"({"k":"***","derivation":{"alg":"A256GCM"}})"; }),
       "Deserialization | failed to deserialize to JWK"},
      {with([](Fields& f) { f.muk = R"({"kty":"oct"})"; }),
       "Deserialization | data did not match any variant of untagged enum SupportedMukSerializations"},
      {with([](Fields& f) { f.muk = R"(["k","d"])"; }),
       "Deserialization | data did not match any variant of untagged enum SupportedMukSerializations"},
      {with([](Fields& f) { f.muk = R"({"kid":"mp","alg":"RSA-OAEP","k":")" + kKey + R"("})"; }),
       "Deserialization | WrongKeyType"},
      {with([](Fields& f) { f.muk = R"({"kid":"mp","alg":"A256GCM","k":"AAAA"})"; }), "Deserialization | "},
  };
  // Expected texts ending in "| " check the kind alone.
  for (const Case& c : cases) EXPECT_EQ(c.got.substr(0, c.expected.size()), c.expected) << c.got;
}

// Checks the values that come out of a good token, then the array form of the record and both
// unlock-key shapes.
TEST(ServiceAccountToken, ValuesAsRead) {
  Fields f;
  f.extra = ",\"throttleSecret\":{\"seed\":\"" + kSeed + "\",\"uuid\":\"t1\"}";
  auto r = parse(token_of(object(f)));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->sign_in_address, "https://example.com/");
  EXPECT_EQ(r->email.as_str(), "alice@example.com");
  EXPECT_EQ(r->secret_key.format, "A3");
  EXPECT_EQ(r->secret_key.id.as_str(), "ABCDEF");
  EXPECT_EQ(r->user_auth.method, "SRPg-4096");
  EXPECT_EQ(r->device_uuid.as_str(), "dev-1");
  // Stops the test here if the secret is absent, since the next line dereferences it.
  ASSERT_TRUE(r->throttle_secret.has_value());
  EXPECT_EQ(r->throttle_secret->uuid, "t1");
  EXPECT_EQ(r->srp_x.to_be_bytes().size(), 1u);

  // The eight values as an array; seven are too few.
  const std::string array8 = "[\"example.com\",\"a@b.com\",\"" + kSecretKey + "\",\"1f\"," + kMukJwk + "," +
                             kUserAuth + ",\"d\",null]";
  EXPECT_EQ(outcome(token_of(array8)), "ok");
  // Leaving off the final null is refused, although the object form may omit throttleSecret
  // altogether: in an array every position has to be filled.
  const std::string array7 = "[\"example.com\",\"a@b.com\",\"" + kSecretKey + "\",\"1f\"," + kMukJwk + "," +
                             kUserAuth + ",\"d\"]";
  // 32 is the length of the expected text, so the detail after "invalid length" is not compared.
  EXPECT_EQ(outcome(token_of(array7)).substr(0, 32), "Deserialization | invalid length");

  // Both unlock-key shapes give the key id "mp".
  Fields cli;
  // This shape carries no kid, so the key id checked below cannot have come from the token.
  cli.muk = R"({"k":")" + kKey + R"(","derivation":{"alg":"A256GCM"}})";
  auto from_cli = parse(token_of(object(cli)));
  ASSERT_TRUE(from_cli.has_value());
  EXPECT_EQ(tev_log::to_log_string(from_cli->muk.key().key_id()), "Mp");  // the marker of the account unlock key
  EXPECT_EQ(tev_log::to_log_string(r->muk.key().key_id()), "Mp");  // the marker of the account unlock key
}

TEST(ServiceAccountToken, SignInAddresses) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // A missing scheme becomes https, but a given http is kept. Surrounding blanks are trimmed, the
  // host is lowercased and a bare host gains a final slash.
  const Case cases[] = {
      {"example.com", "https://example.com/"},
      {"  Example.COM \n", "https://example.com/"},
      {"http://example.com", "http://example.com/"},
      {"https://example.com/path", "https://example.com/path"},
      {"host.tld:8443", "https://host.tld:8443/"},
      {"localhost:8443", "localhost:8443"},  // a dot-free name before ":" is a scheme
      {"https://localhost:8443", "https://localhost:8443/"},
  };
  for (const Case& c : cases) {
    Fields f;
    f.sign_in = "\"" + c.text + "\"";
    // A raw newline is not allowed inside a JSON string, so it is written as a backslash and an n.
    // The reader turns it back, and the trimming is tested on a real newline. The replacement
    // contains no newline, so the search from the start comes to an end.
    for (std::size_t at = f.sign_in.find('\n'); at != std::string::npos; at = f.sign_in.find('\n')) {
      f.sign_in.replace(at, 1, "\\n");
    }
    auto r = parse(token_of(object(f)));
    // A failed parse ends the whole test, so later rows are not reached; a wrong address below
    // lets them run.
    ASSERT_TRUE(r.has_value()) << c.text;
    EXPECT_EQ(r->sign_in_address, c.expected) << c.text;
  }
}

}  // namespace
}  // namespace tev_sdk_service_account

/*
 * Checks request values and their validation without sending a request. Most tests walk a table of
 * inputs paired with the expected text, and outcome folds a result into one string so that success
 * and failure go through the same comparison. The last two tests cover the neighbours of the
 * builder: the throttle token header written into a HeaderMap, and the reading of success replies.
 */
#include "sdk/tev-sdk-vq-client/request_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/tev-sdk-vq-client/success_response.h"
#include "sdk/tev-sdk-vq-client/testing/fake_http_fetcher.h"
#include "sdk/tev-sdk-vq-client/throttle_token_header.h"

namespace tev_sdk_vq_client {
namespace {

std::string outcome(const tev::Result<void, Error>& r) { return r.has_value() ? "ok" : r.error().display(); }

TEST(ValidateTest, MethodsAndBodies) {
  const Bytes one = {'x'};
  struct Case {
    Method method;
    bool body;
    std::string result;
  };
  const std::string unsupported = "unsupported http method";
  const std::string no_body = "request body unsupported for http method";
  // The rows with an unsupported method and a body expect the method's message, which fixes the
  // order of the two checks in validate.
  const std::vector<Case> cases = {
      {StandardMethod::Get, false, "ok"},
      {StandardMethod::Get, true, no_body},
      {StandardMethod::Delete, false, "ok"},
      {StandardMethod::Delete, true, no_body},
      {StandardMethod::Post, false, "ok"},
      {StandardMethod::Post, true, "ok"},
      {StandardMethod::Put, true, "ok"},
      {StandardMethod::Patch, true, "ok"},
      {StandardMethod::Head, false, unsupported},
      {StandardMethod::Options, false, unsupported},
      {StandardMethod::Trace, false, unsupported},
      {StandardMethod::Connect, true, unsupported},
      {Method::extension("PURGE"), true, unsupported},
      {Method::extension("GET"), false, unsupported},  // an extension is never a standard method
  };
  for (const Case& c : cases) {
    // Both arms are spelled as spans because the conditional needs one common type; the second arm
    // is the empty body.
    auto r = validate(c.method, c.body ? std::span<const std::uint8_t>(one) : std::span<const std::uint8_t>());
    EXPECT_EQ(outcome(r), c.result) << c.method.name() << " " << c.body;
    if (!r.has_value()) {
      // The text compared above does not show the kind, so it is checked separately.
      EXPECT_EQ(r.error().kind(), Error::Kind::Internal);
    }
  }
}

TEST(MethodTest, NamesOfStandardAndExtensionMethods) {
  EXPECT_EQ(Method(StandardMethod::Patch).name(), "PATCH");
  EXPECT_EQ(Method(StandardMethod::Delete).name(), "DELETE");
  EXPECT_EQ(Method::extension("PROPFIND").name(), "PROPFIND");
  EXPECT_FALSE(Method::extension("PROPFIND").standard().has_value());
  // Equality compares the standard value and the extension text, so an extension spelled "GET"
  // differs from the standard Get in both.
  EXPECT_NE(Method::extension("GET"), Method(StandardMethod::Get));
}

TEST(RequestBuilderTest, StartsEmptyWithBothSwitchesOn) {
  RequestBuilder b(StandardMethod::Get, {"api", "v1", "vault"});
  EXPECT_EQ(b.path, (std::vector<std::string>{"api", "v1", "vault"}));
  EXPECT_TRUE(b.query_parameters.empty());
  EXPECT_TRUE(b.headers.empty());
  EXPECT_TRUE(b.body.empty());
  // A route that wants plain bytes has to turn these off itself.
  EXPECT_TRUE(b.encrypt_body);
  EXPECT_TRUE(b.decrypt_response);
}

TEST(RequestBuilderTest, HeadersReplaceQueriesAppendBodiesReplace) {
  RequestBuilder b = RequestBuilder(StandardMethod::Post, {"api"})
                         .with_headers({{"Accept", "a"}, {"Content-Type", "x"}})
                         .with_headers({{"Accept", "b"}, {"accept", "c"}})
                         .with_query_parameters({{"a", "1"}, {"b", "2"}})
                         .with_query_parameters({{"a", "3"}})
                         .with_body({'o', 'l', 'd'})
                         .with_body({'n'});
  // The second "Accept" replaces "a" with "b", while "accept" stays a separate key because the map
  // compares names by exact case.
  EXPECT_EQ(b.headers, (HeaderMap{{"Accept", "b"}, {"Content-Type", "x"}, {"accept", "c"}}));
  // Here order counts: the second "a" goes to the end and the first keeps its value "1".
  EXPECT_EQ(b.query_parameters, (std::vector<QueryPair>{{"a", "1"}, {"b", "2"}, {"a", "3"}}));
  EXPECT_EQ(b.body, Bytes{'n'});
}

TEST(RequestTargetTest, PathSegmentsMustBePlainIdentifiers) {
  // The two UTF-8 bytes of the accented letter are refused because segments are limited to ASCII,
  // and "a%2e" because the percent sign is outside the set.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"api", true},     {"v2", true},   {"Ab_09-.z", true}, {"kx3tuavxz5eh4ozmkdlkxqmypa", true},
      {".a", true},      {"a..b", true}, {"", false},        {".", false},
      {"..", false},     {"a/b", false}, {"a b", false},     {"a%2e", false},
      {"a?b", false},    {"a#b", false}, {"\xc3\xa9", false}, {"a\r\n", false},
      {"a,b", false},
  };
  for (const auto& [segment, ok] : cases) {
    // The tested segment stands behind two good ones, so the check has to look past the first.
    const std::vector<std::string> path = {"api", "v1", segment};
    EXPECT_EQ(outcome(check_path(path)), ok ? "ok" : "invalid request path segment") << segment;
  }
}

TEST(RequestTargetTest, QueryTextsHoldNoSeparators) {
  // Queries are looser than path segments: commas, empty values and non-ASCII bytes pass. "%41" is
  // refused although it is a well-formed escape, since any percent sign is.
  const std::vector<std::pair<QueryPair, bool>> cases = {
      {{"attrs", "pubkey,vault-access"}, true},
      {{"ssh-format", "openssh"}, true},
      {{"k", ""}, true},
      {{"k", "\xc3\xa9"}, true},
      {{"k", "a&b=c"}, false},
      {{"k=v", "x"}, false},
      {{"k", "a#b"}, false},
      {{"k", "a?b"}, false},
      {{"k", "%41"}, false},
      {{"k", "a b"}, false},
      {{"k", "a\tb"}, false},
      {{"k", "a\x7f"}, false},
      {{"k\n", "v"}, false},
  };
  for (const auto& [pair, ok] : cases) {
    const std::vector<QueryPair> query = {{"a", "1"}, pair};
    EXPECT_EQ(outcome(check_query(query)), ok ? "ok" : "invalid request query") << pair.first << "=" << pair.second;
  }
}

TEST(ThrottleTokenHeaderTest, SourceLessFailingAndWorking) {
  // One map goes through all three calls, so each step also shows what the step before left in it.
  HeaderMap headers = {{"TEV-Throttling-Token", "old"}, {"Accept", "a"}};
  // Having no source counts as success and leaves the header that is already there.
  EXPECT_TRUE(insert_throttle_token_header(headers, nullptr).has_value());
  EXPECT_EQ(headers.at("TEV-Throttling-Token"), "old");

  auto failing = testing::failing_token_source();
  auto failed = insert_throttle_token_header(headers, failing.get());
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().kind(), Error::Kind::ThrottleToken);
  EXPECT_EQ(failed.error().display(),
            "bad service account token, please rotate it: service account token's throttle token is invalid. "
            "please create a new service account token: error parsing paseto token");
  // A failing source must not erase or change the old token.
  EXPECT_EQ(headers, (HeaderMap{{"TEV-Throttling-Token", "old"}, {"Accept", "a"}}));

  auto working = testing::signing_token_source();
  EXPECT_TRUE(insert_throttle_token_header(headers, working.get()).has_value());
  // Still two entries, so the new token replaced the old one under the same name.
  EXPECT_EQ(headers.size(), 2u);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(headers.at("TEV-Throttling-Token").rfind("v4.public.", 0), 0u);
  EXPECT_EQ(headers.at("TEV-Throttling-Token"), working->get().value());  // the cached token
}

TEST(SuccessResponseTest, Readings) {
  struct Case {
    std::string text;
    std::string result;
  };
  // A reply may be an object or an array read by position, and unknown fields are skipped. The
  // columns count from 1 and point at the last byte read: the second key in the duplicate row
  // closes at byte 22. 2147483648 is one more than the largest 32-bit signed integer.
  const std::vector<Case> cases = {
      {R"({"success":1})", "1"},
      {R"({"success":0,"other":[1,{"a":2}]})", "0"},
      {"[1]", "1"},
      {R"({"success":-7})", "-7"},
      {"{}", "missing field `success` at line 1 column 2"},
      {R"({"success":1,"success":1})", "duplicate field `success` at line 1 column 22"},
      {R"({"success":"1"})", "invalid type: string \"1\", expected i32 at line 1 column 14"},
      {R"({"success":2147483648})", "invalid value: integer `2147483648`, expected i32 at line 1 column 21"},
  };
  for (const Case& c : cases) {
    auto r = tev_json::from_text<SuccessResponse>(c.text);
    EXPECT_EQ(r.has_value() ? std::to_string(r.value().success) : r.error().display(), c.result) << c.text;
  }
}

}  // namespace
}  // namespace tev_sdk_vq_client

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/tev-url/url.h"

namespace tev_url {
namespace {

struct FormCase {
  const char* input;
  std::vector<QueryPair> pairs;
};

const FormCase kFormCases[] = {
    {"", {}},
    {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
    {"a+b=c+d", {{"a b", "c d"}}},
    {"=x", {{"", "x"}}},
    {"flag", {{"flag", ""}}},
    {"a=b=c", {{"a", "b=c"}}},
    {"&&a=1&&", {{"a", "1"}}},
    {"a=1&a=2", {{"a", "1"}, {"a", "2"}}},
    {"%2B=%26%3D", {{"+", "&="}}},
    {"k=%E2%82%AC", {{"k", "\xE2\x82\xAC"}}},
    // Escapes that are not escapes stay; invalid UTF-8 becomes U+FFFD.
    {"%zz=%4", {{"%zz", "%4"}}},
    {"%FF=%C3", {{"\xEF\xBF\xBD", "\xEF\xBF\xBD"}}},
    {"secret=JBSWY3DPEHPK3PXP&issuer=ACME%20Co", {{"secret", "JBSWY3DPEHPK3PXP"}, {"issuer", "ACME Co"}}},
};

TEST(FormUrlencoded, Pairs) {
  for (const FormCase& c : kFormCases) {
    EXPECT_EQ(form_urlencoded_parse(c.input), c.pairs) << "input \"" << c.input << "\"";
  }
}

TEST(FormUrlencoded, QueryPairsOfAUrlReadItsQuery) {
  auto url = Url::parse("otpauth://totp/ACME:alice?secret=ABC&digits=8&period=60#ignored=1");
  ASSERT_TRUE(url.has_value());
  const std::vector<QueryPair> want = {{"secret", "ABC"}, {"digits", "8"}, {"period", "60"}};
  EXPECT_EQ(url->query_pairs(), want);
  auto bare = Url::parse("otpauth://totp/x");
  ASSERT_TRUE(bare.has_value());
  EXPECT_TRUE(bare->query_pairs().empty());
}

TEST(PercentDecode, DecodesEscapesAndLeavesTheRest) {
  const std::pair<const char*, std::string> cases[] = {
      {"a%20b+c", "a b+c"},
      {"%e2%82%AC", "\xE2\x82\xAC"},
      {"%", "%"},
      {"%4", "%4"},
      {"%g1", "%g1"},
      {"100%25", "100%"},
      {"%ff", "\xFF"},
  };
  for (const auto& [input, want] : cases) EXPECT_EQ(percent_decode(input), want) << input;
}

}  // namespace
}  // namespace tev_url

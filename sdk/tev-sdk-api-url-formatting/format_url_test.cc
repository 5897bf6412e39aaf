#include "sdk/tev-sdk-api-url-formatting/format_url.h"

#include <gtest/gtest.h>

#include <vector>

namespace tev_sdk_api_url_formatting {
namespace {

TEST(FormatUrlTest, Table) {
  struct Case {
    std::string base;
    std::vector<std::string> path;
    std::vector<QueryPair> query;
    std::string url;
  };
  const std::vector<Case> cases = {
      {"https://b.example", {"api", "v1", "vault", "abc"}, {}, "https://b.example/api/v1/vault/abc?"},
      {"https://b.example/", {"api", "v1", "vault", "abc"}, {}, "https://b.example/api/v1/vault/abc?"},
      {"https://b.example//", {"api"}, {}, "https://b.example//api?"},
      {"https://b.example", {"api", "v2", "group", "g1"}, {{"attrs", "pubkey,vault-access"}},
       "https://b.example/api/v2/group/g1?attrs=pubkey,vault-access"},
      {"https://b.example", {"x"}, {{"a", "1"}, {"b", "2"}, {"a", "3"}}, "https://b.example/x?a=1&b=2&a=3"},
      {"https://b.example", {}, {}, "https://b.example/?"},
      {"", {}, {}, "/?"},
      {"", {"a"}, {}, "/a?"},
      {"https://b.example", {"a", "", "b"}, {}, "https://b.example/a//b?"},
      {"https://b.example", {"a b/c"}, {{"k y", "v&w"}}, "https://b.example/a b/c?k y=v&w"},
      {"https://b.example", {"x"}, {{"", ""}}, "https://b.example/x?="},
  };
  for (const Case& c : cases) EXPECT_EQ(format_url(c.base, c.path, c.query), c.url) << c.url;
}

}  // namespace
}  // namespace tev_sdk_api_url_formatting

#include <gtest/gtest.h>

#include <string>

#include "foundation/tev-url/url.h"

namespace tev_url {
namespace {

struct LooseCase {
  const char* input;
  const char* prefix;
  const char* href;  // nullptr: expect `error`
  ParseError error;
};

// Addresses as people type them, and as sign-in addresses arrive.
const LooseCase kLooseCases[] = {
    // A bare host name with a dot gains the prefix and "/".
    {"example.com", "https://", "https://example.com/", {}},
    {"my.vault.example/team/", "https://", "https://my.vault.example/team/", {}},
    // White space around the address is trimmed, Unicode white space included.
    {"  \texample.com/path \n", "https://", "https://example.com/path", {}},
    {"\343\200\200example.com\302\240", "https://", "https://example.com/", {}},
    // An explicit scheme is kept; the host is lower-cased, "/" added.
    {"http://Example.COM", "https://", "http://example.com/", {}},
    {"HTTPS://vault.example.com:8443", "https://", "https://vault.example.com:8443/", {}},
    // Host, colon, port: the dotted "scheme" is taken for a host name.
    {"example.com:8080", "https://", "https://example.com:8080/", {}},
    {"vault.example.com:443/x", "https://", "https://vault.example.com/x", {}},
    // A dot-free name before the colon stays the scheme of the first parse.
    {"localhost:8080", "https://", "localhost:8080", {}},
    {"myhost:1234/path", "https://", "myhost:1234/path", {}},
    // The prefix is taken verbatim.
    {"example.com", "http://", "http://example.com/", {}},
    // Failures: the second parse's, or the first's when no second is made.
    {"", "https://", nullptr, ParseError::EmptyHost},
    {"   ", "https://", nullptr, ParseError::EmptyHost},
    {"https://[::1", "https://", nullptr, ParseError::InvalidIpv6Address},
    {"example.com:99999", "https://", nullptr, ParseError::InvalidPort},
    {"exa mple.com", "https://", nullptr, ParseError::InvalidDomainCharacter},
};

TEST(ParseLooseOpts, AddressCases) {
  for (const LooseCase& c : kLooseCases) {
    SCOPED_TRACE(std::string("input \"") + c.input + "\" prefix " + c.prefix);
    auto url = UrlExtension::parse_loose_opts(c.input, c.prefix);
    if (c.href != nullptr) {
      ASSERT_TRUE(url.has_value()) << message(url.error());
      EXPECT_EQ(url->as_str(), c.href);
    } else {
      ASSERT_FALSE(url.has_value()) << url->as_str();
      EXPECT_EQ(url.error(), c.error);
    }
  }
}

TEST(ParseLooseOpts, DotFreeNameWithPortIsItsOwnScheme) {
  auto url = UrlExtension::parse_loose_opts("localhost:8080", UrlExtension::kDefaultPrefix);
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->scheme(), "localhost");
  EXPECT_FALSE(url->has_host());
  EXPECT_EQ(url->path(), "8080");
}

TEST(ParseLooseOpts, DottedHostWithPortKeepsHostAndPort) {
  auto url = UrlExtension::parse_loose_opts(" example.com:8080 ", UrlExtension::kDefaultPrefix);
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->scheme(), "https");
  EXPECT_EQ(url->host(), "example.com");
  EXPECT_EQ(url->port(), 8080);
}

}  // namespace
}  // namespace tev_url

// Host parsing through the parser: IPv4 forms, IPv6, domains with UTS #46.
#include <gtest/gtest.h>

#include <string>

#include "foundation/tev-url/url.h"

namespace tev_url {
namespace {

struct HostCase {
  const char* url;
  const char* host;  // nullptr: expect `error`
  HostKind kind;
  ParseError error;
};

const HostCase kHostCases[] = {
    // IPv4 in its numeric forms.
    {"http://127.0.0.1/", "127.0.0.1", HostKind::Ipv4, {}},
    {"http://0x7f.1/", "127.0.0.1", HostKind::Ipv4, {}},
    {"http://0177.0.0.1/", "127.0.0.1", HostKind::Ipv4, {}},
    {"http://2130706433/", "127.0.0.1", HostKind::Ipv4, {}},
    {"http://4294967295/", "255.255.255.255", HostKind::Ipv4, {}},
    {"http://1.2.3.4./", "1.2.3.4", HostKind::Ipv4, {}},
    {"http://0x/", "0.0.0.0", HostKind::Ipv4, {}},
    {"http://192.168.257/", "192.168.1.1", HostKind::Ipv4, {}},
    {"http://%31%32%37.0.0.1/", "127.0.0.1", HostKind::Ipv4, {}},
    {"http://4294967296/", nullptr, {}, ParseError::InvalidIpv4Address},
    {"http://1.2.3.256/", nullptr, {}, ParseError::InvalidIpv4Address},
    {"http://256.1.1/", nullptr, {}, ParseError::InvalidIpv4Address},
    {"http://1.2.3.4.5/", nullptr, {}, ParseError::InvalidIpv4Address},
    {"http://1.2.3.09/", nullptr, {}, ParseError::InvalidIpv4Address},
    {"http://example.0x1g/", "example.0x1g", HostKind::Domain, {}},
    {"http://foo.09/", nullptr, {}, ParseError::InvalidIpv4Address},
    // IPv6 with compression.
    {"http://[0:0:0:0:0:0:0:1]/", "[::1]", HostKind::Ipv6, {}},
    {"http://[1:0:0:2:0:0:0:3]/", "[1:0:0:2::3]", HostKind::Ipv6, {}},
    {"http://[1:0:2:0:3:0:4:0]/", "[1:0:2:0:3:0:4:0]", HostKind::Ipv6, {}},
    {"http://[ABCD::]/", "[abcd::]", HostKind::Ipv6, {}},
    {"http://[::ffff:192.168.0.1]/", "[::ffff:c0a8:1]", HostKind::Ipv6, {}},
    {"sc://[::1]/", "[::1]", HostKind::Ipv6, {}},
    {"http://[1:::2]/", nullptr, {}, ParseError::InvalidIpv6Address},
    {"http://[1:2:3:4:5:6:7:8:9]/", nullptr, {}, ParseError::InvalidIpv6Address},
    {"http://[::1.2.3]/", nullptr, {}, ParseError::InvalidIpv6Address},
    {"http://[::1/", nullptr, {}, ParseError::InvalidIpv6Address},
    {"http://[12345::]/", nullptr, {}, ParseError::InvalidIpv6Address},
    // Domains: lower case, UTS #46 mapping, non-transitional, Punycode.
    {"http://EXAMPLE.com/", "example.com", HostKind::Domain, {}},
    {"http://B\303\274cher.de/", "xn--bcher-kva.de", HostKind::Domain, {}},
    {"http://fa\xC3\x9F.de/", "xn--fa-hia.de", HostKind::Domain, {}},
    {"http://\xE2\x91\xA0.com/", "1.com", HostKind::Domain, {}},
    {"http://\xEF\xBD\x85\xEF\xBD\x98.com/", "ex.com", HostKind::Domain, {}},
    {"http://%E2%91%A0.com/", "1.com", HostKind::Domain, {}},
    {"http://xn--bcher-kva.de/", "xn--bcher-kva.de", HostKind::Domain, {}},
    // No hyphen or DNS length checks.
    {"http://-x-.ab--c.com/", "-x-.ab--c.com", HostKind::Domain, {}},
    {"http://a..b/", "a..b", HostKind::Domain, {}},
    {"http://xn--a/", nullptr, {}, ParseError::IdnaError},
    {"http://a\342\200\215b.com/", nullptr, {}, ParseError::IdnaError},
    {"http://%C2%AD/", nullptr, {}, ParseError::IdnaError},
    {"http://%FF.com/", nullptr, {}, ParseError::IdnaError},
    {"http://a<b/", nullptr, {}, ParseError::InvalidDomainCharacter},
    {"http://a%25b/", nullptr, {}, ParseError::InvalidDomainCharacter},
    // file: "localhost" is the empty host.
    {"file://LOCALHOST/x", "", HostKind::Empty, {}},
    {"file://server/share", "server", HostKind::Domain, {}},
    // Opaque hosts of non-special schemes keep case and escapes.
    {"otpauth://TOTP/x", "TOTP", HostKind::Opaque, {}},
    {"sc://%41b\xC3\xA9/", "%41b%C3%A9", HostKind::Opaque, {}},
    {"sc:///x", "", HostKind::Empty, {}},
    {"sc://a b/", nullptr, {}, ParseError::InvalidDomainCharacter},
};

TEST(HostParsing, Cases) {
  for (const HostCase& c : kHostCases) {
    SCOPED_TRACE(c.url);
    auto url = Url::parse(c.url);
    if (c.host != nullptr) {
      ASSERT_TRUE(url.has_value()) << message(url.error());
      EXPECT_EQ(url->host(), c.host);
      EXPECT_EQ(url->host_kind(), c.kind);
    } else {
      ASSERT_FALSE(url.has_value()) << url->as_str();
      EXPECT_EQ(url.error(), c.error);
    }
  }
}

}  // namespace
}  // namespace tev_url

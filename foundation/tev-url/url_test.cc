#include "foundation/tev-url/url.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/tev-log/loggable.h"
#include "foundation/tev-url/url_internal.h"

namespace tev_url {
namespace {

Url must_parse(std::string_view text, const Url* base = nullptr) {
  auto url = Url::parse(text, base);
  EXPECT_TRUE(url.has_value()) << text << ": " << (url ? "" : message(url.error()));
  return url ? std::move(url).value() : Url::parse("invalid:").value();
}

TEST(Url, ComponentGetters) {
  const Url url = must_parse("HTTPS://user:pa%20ss@Example.COM:8443/a/./b/../c?x=1&y=%20#frag");
  EXPECT_EQ(url.as_str(), "https://user:pa%20ss@example.com:8443/a/c?x=1&y=%20#frag");
  EXPECT_EQ(url.scheme(), "https");
  EXPECT_TRUE(url.is_special());
  EXPECT_EQ(url.username(), "user");
  EXPECT_EQ(url.password(), "pa%20ss");
  EXPECT_EQ(url.host(), "example.com");
  EXPECT_EQ(url.host_kind(), HostKind::Domain);
  EXPECT_EQ(url.port(), 8443);
  EXPECT_EQ(url.port_or_known_default(), 8443);
  EXPECT_EQ(url.path(), "/a/c");
  EXPECT_EQ(url.query(), "x=1&y=%20");
  EXPECT_EQ(url.fragment(), "frag");
  EXPECT_EQ(url.origin().ascii_serialization(), "https://example.com:8443");
  EXPECT_EQ(url.host_with_port(), "example.com:8443");
  EXPECT_EQ(url.serialize(/*exclude_fragment=*/true), "https://user:pa%20ss@example.com:8443/a/c?x=1&y=%20");
  EXPECT_EQ(url.serialize(), url.as_str());
}

TEST(Url, DefaultPortIsDroppedAndKnown) {
  const Url url = must_parse("https://example.com:443/");
  EXPECT_EQ(url.as_str(), "https://example.com/");
  EXPECT_EQ(url.port(), std::nullopt);
  EXPECT_EQ(url.port_or_known_default(), 443);
  EXPECT_EQ(must_parse("ws://h:80/").port_or_known_default(), 80);
  EXPECT_EQ(must_parse("ftp://h/").port_or_known_default(), 21);
  EXPECT_EQ(must_parse("http://h:443/").port(), 443);
  EXPECT_EQ(must_parse("sc://h/").port_or_known_default(), std::nullopt);
  EXPECT_EQ(must_parse("file:///x").port_or_known_default(), std::nullopt);
}

TEST(Url, AbsentAndEmptyQueryAndFragmentDiffer) {
  const Url none = must_parse("https://e.com/p");
  const Url empty = must_parse("https://e.com/p?#");
  EXPECT_EQ(none.query(), std::nullopt);
  EXPECT_EQ(none.fragment(), std::nullopt);
  EXPECT_EQ(empty.query(), "");
  EXPECT_EQ(empty.fragment(), "");
  EXPECT_EQ(empty.as_str(), "https://e.com/p?#");
  EXPECT_EQ(empty.search(), "");
  EXPECT_EQ(empty.serialize(true), "https://e.com/p?");
}

TEST(Url, OpaquePathHasNoHostAndAnOpaqueOrigin) {
  const Url url = must_parse("mailto:Someone@Example.com?subject=hi");
  EXPECT_TRUE(url.has_opaque_path());
  EXPECT_FALSE(url.has_host());
  EXPECT_EQ(url.host(), std::nullopt);
  EXPECT_EQ(url.hostname(), "");
  EXPECT_EQ(url.path(), "Someone@Example.com");
  EXPECT_TRUE(url.path_segments().empty());
  EXPECT_TRUE(url.origin().opaque);
  EXPECT_EQ(url.origin().ascii_serialization(), "null");
  EXPECT_FALSE(url.origin() == url.origin());
}

TEST(Url, OtpauthUrlComponents) {
  const Url url = must_parse("otpauth://totp/ACME%20Co:alice@example.com?secret=JBSWY3DP&issuer=ACME");
  EXPECT_EQ(url.scheme(), "otpauth");
  EXPECT_FALSE(url.is_special());
  EXPECT_EQ(url.host(), "totp");
  EXPECT_EQ(url.host_kind(), HostKind::Opaque);
  EXPECT_EQ(url.path(), "/ACME%20Co:alice@example.com");
  EXPECT_EQ(url.query(), "secret=JBSWY3DP&issuer=ACME");
}

TEST(Url, PathSegments) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(must_parse("https://h/").path_segments(), V{""});
  EXPECT_EQ(must_parse("https://h/a//b/").path_segments(), (V{"a", "", "b", ""}));
  EXPECT_EQ(must_parse("sc://h").path_segments(), V{});
  EXPECT_EQ(must_parse("web+demo:/.//not-a-host/").path_segments(), (V{"", "not-a-host", ""}));
}

TEST(Url, NonSpecialPathStartingWithEmptySegmentKeepsItsShape) {
  const Url url = must_parse("web+demo:/.//not-a-host/");
  EXPECT_EQ(url.as_str(), "web+demo:/.//not-a-host/");
  EXPECT_EQ(url.path(), "//not-a-host/");
  EXPECT_EQ(must_parse(url.as_str()), url);
}

TEST(Url, DotSegmentsResolve) {
  EXPECT_EQ(must_parse("http://x/a/.b/..").as_str(), "http://x/a/");
  EXPECT_EQ(must_parse("http://x/a/%2E%2e/b/./").as_str(), "http://x/b/");
  EXPECT_EQ(must_parse("http://x/../../a").as_str(), "http://x/a");
  EXPECT_EQ(must_parse("file:///C:/../..").as_str(), "file:///C:/");
  // A final ".." leaves an empty segment, in non-special URLs too.
  EXPECT_EQ(must_parse("sc://h/a/..").as_str(), "sc://h/");
  EXPECT_EQ(must_parse("sc:/..").as_str(), "sc:/");
}

TEST(Url, JoinResolvesAgainstTheBase) {
  const Url base = must_parse("https://vault.example.com/api/v1/items?x=1#f");
  EXPECT_EQ(base.join("../v2/vaults").value().as_str(), "https://vault.example.com/api/v2/vaults");
  EXPECT_EQ(base.join("?y=2").value().as_str(), "https://vault.example.com/api/v1/items?y=2");
  EXPECT_EQ(base.join("#g").value().as_str(), "https://vault.example.com/api/v1/items?x=1#g");
  EXPECT_EQ(base.join("//other.example/").value().as_str(), "https://other.example/");
  EXPECT_EQ(base.join("").value().as_str(), "https://vault.example.com/api/v1/items?x=1");
  const Url mailto = must_parse("mailto:a@b");
  EXPECT_EQ(mailto.join("#top").value().as_str(), "mailto:a@b#top");
}

TEST(Url, InputIsCleanedBeforeParsing) {
  EXPECT_EQ(must_parse(" \x01https://h/a\tb\nc\r\x1f ").as_str(), "https://h/abc");
  // Invalid UTF-8 reads as U+FFFD.
  EXPECT_EQ(must_parse("https://h/\xFF?\xC3").as_str(), "https://h/%EF%BF%BD?%EF%BF%BD");
  EXPECT_EQ(must_parse(std::string_view("sc:a\0b", 6)).as_str(), "sc:a%00b");
}

struct FailureCase {
  const char* input;
  const char* base;
  ParseError error;
};

const FailureCase kFailureCases[] = {
    {"http://", nullptr, ParseError::EmptyHost},
    {"https://user@/", nullptr, ParseError::EmptyHost},
    {"https://:443/", nullptr, ParseError::EmptyHost},
    {"sc://:1/", nullptr, ParseError::EmptyHost},
    {"http://h:99999/", nullptr, ParseError::InvalidPort},
    {"http://h:8a/", nullptr, ParseError::InvalidPort},
    {"http://h:-1/", nullptr, ParseError::InvalidPort},
    {"http://1.2.3.256/", nullptr, ParseError::InvalidIpv4Address},
    {"http://[::1/", nullptr, ParseError::InvalidIpv6Address},
    {"http://xn--a/", nullptr, ParseError::IdnaError},
    {"http://a^b/", nullptr, ParseError::InvalidDomainCharacter},
    {"/path", nullptr, ParseError::RelativeUrlWithoutBase},
    {"", nullptr, ParseError::RelativeUrlWithoutBase},
    {"JBSWY3DPEHPK3PXP", nullptr, ParseError::RelativeUrlWithoutBase},
    {"x", "mailto:a@b", ParseError::RelativeUrlWithCannotBeABaseBase},
    {"?q", "data:text", ParseError::RelativeUrlWithCannotBeABaseBase},
    {"?q#f", "mailto:x@y", ParseError::RelativeUrlWithCannotBeABaseBase},
};

TEST(Url, FailureKinds) {
  for (const FailureCase& c : kFailureCases) {
    SCOPED_TRACE(c.input);
    std::optional<Url> base;
    if (c.base) base = must_parse(c.base);
    auto url = Url::parse(c.input, base ? &*base : nullptr);
    ASSERT_FALSE(url.has_value()) << url->as_str();
    EXPECT_EQ(url.error(), c.error);
  }
}

TEST(Url, InputOrResultBeyondTheSizeLimitIsOverflow) {
  auto long_input = internal::parse_with_limit("https://example.com/abcdef", nullptr, 20);
  ASSERT_FALSE(long_input.has_value());
  EXPECT_EQ(long_input.error(), ParseError::Overflow);
  // 18 bytes of input, but percent-encoding makes the result longer than 20.
  auto long_result = internal::parse_with_limit("https://h/\xC3\xA9\xC3\xA9", nullptr, 20);
  ASSERT_FALSE(long_result.has_value());
  EXPECT_EQ(long_result.error(), ParseError::Overflow);
  EXPECT_TRUE(internal::parse_with_limit("https://h/ab", nullptr, 20).has_value());
}

TEST(ParseErrorLogForm, FixedMessages) {
  const std::pair<ParseError, const char*> cases[] = {
      {ParseError::EmptyHost, "empty host"},
      {ParseError::IdnaError, "invalid international domain name"},
      {ParseError::InvalidPort, "invalid port number"},
      {ParseError::InvalidIpv4Address, "invalid IPv4 address"},
      {ParseError::InvalidIpv6Address, "invalid IPv6 address"},
      {ParseError::InvalidDomainCharacter, "invalid domain character"},
      {ParseError::RelativeUrlWithoutBase, "relative URL without a base"},
      {ParseError::RelativeUrlWithCannotBeABaseBase, "relative URL with a cannot-be-a-base base"},
      {ParseError::SetHostOnCannotBeABaseUrl, "a cannot-be-a-base URL doesn\xE2\x80\x99t have a host to set"},
      {ParseError::Overflow, "URLs more than 4 GB are not supported"},
  };
  for (const auto& [error, text] : cases) {
    EXPECT_EQ(tev_log::to_log_string(error), text);
    EXPECT_EQ(message(error), text);
  }
}

TEST(Origin, TupleOriginsCompareByValue) {
  EXPECT_EQ(must_parse("https://h/a").origin(), must_parse("HTTPS://H:443/b?c").origin());
  EXPECT_FALSE(must_parse("https://h/").origin() == must_parse("http://h/").origin());
  EXPECT_FALSE(must_parse("https://h/").origin() == must_parse("https://h:8443/").origin());
  EXPECT_EQ(must_parse("blob:https://h:8443/uuid").origin().ascii_serialization(), "https://h:8443");
  EXPECT_EQ(must_parse("blob:ftp://h/uuid").origin().ascii_serialization(), "null");
  EXPECT_EQ(must_parse("file:///etc/hosts").origin().ascii_serialization(), "null");
}

}  // namespace
}  // namespace tev_url

// URLs parsed and serialised by the WHATWG URL Standard.
//
// A Url holds its serialisation (href) and the positions of its components in
// it, so every getter is a view into one string. Parsing never throws: every
// failure is a ParseError value.
//
//   auto url = tev_url::Url::parse("HTTPS://Example.com:443/a/../b?x=1#top");
//   url->as_str()    == "https://example.com/b?x=1#top"
//   url->host()      == "example.com"
//   url->port()      == std::nullopt (the default port is dropped)
//   url->path()      == "/b"
//   url->query()     == "x=1"
#ifndef TEV_FOUNDATION_TEV_URL_URL_H_
#define TEV_FOUNDATION_TEV_URL_URL_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/tev-base/result.h"
#include "foundation/tev-url/parse_error.h"

namespace tev_url {

// What a URL's host is.
enum class HostKind {
  None,    // no host (e.g. "mailto:x", "web+demo:/path")
  Empty,   // the empty host (e.g. "file:///etc", "sc:///x")
  Domain,  // an ASCII domain after IDNA processing (special schemes)
  Ipv4,    // dotted decimal
  Ipv6,    // bracketed, compressed, lower case
  Opaque,  // the percent-encoded host of a non-special URL
};

// The origin of a URL: a (scheme, host, port) tuple or an opaque origin.
struct Origin {
  bool opaque = true;
  std::string scheme;
  std::string host;                  // serialised host
  std::optional<std::uint16_t> port;  // absent for the scheme's default port

  // "https://example.com:8443", or "null" for an opaque origin.
  std::string ascii_serialization() const;
  // Tuple origins compare by value; an opaque origin equals no other origin.
  friend bool operator==(const Origin& a, const Origin& b) {
    return !a.opaque && !b.opaque && a.scheme == b.scheme && a.host == b.host && a.port == b.port;
  }
};

// A decoded name/value pair of an application/x-www-form-urlencoded text.
using QueryPair = std::pair<std::string, std::string>;

class Url {
 public:
  // The basic URL parser without state override: `input` (UTF-8; invalid
  // sequences read as U+FFFD) resolved against `base` when given.
  [[nodiscard]] static tev::Result<Url, ParseError> parse(std::string_view input,
                                                          const Url* base = nullptr);
  // `input` resolved against this URL.
  [[nodiscard]] tev::Result<Url, ParseError> join(std::string_view input) const {
    return parse(input, this);
  }

  // The serialisation (href).
  std::string_view as_str() const { return href_; }
  // The serializer; with `exclude_fragment` the "#…" part is left out.
  std::string serialize(bool exclude_fragment = false) const;

  // Lower-case scheme without ":" ("https").
  std::string_view scheme() const { return view(scheme_); }
  // One of ftp, file, http, https, ws, wss.
  bool is_special() const;
  std::string_view username() const { return view(username_); }
  std::string_view password() const { return view(password_); }

  HostKind host_kind() const { return host_kind_; }
  bool has_host() const { return host_kind_ != HostKind::None; }
  // The serialised host ("example.com", "10.0.0.1", "[::1]", "" for the empty
  // host), or nothing when the URL has no host.
  std::optional<std::string_view> host() const;
  // The explicit port; the scheme's default port is never kept.
  std::optional<std::uint16_t> port() const { return port_; }
  // The port, or the scheme's default port (80 for http, 443 for https …).
  std::optional<std::uint16_t> port_or_known_default() const;

  // The serialised path: "/a/b" for a hierarchical path, or the opaque path
  // ("x@example.com" of "mailto:x@example.com").
  std::string_view path() const { return view(path_); }
  bool has_opaque_path() const { return opaque_path_; }
  // The segments of a hierarchical path (empty for an opaque path).
  std::vector<std::string_view> path_segments() const;
  // The query without "?" (present but empty for "…?"), nothing when absent.
  std::optional<std::string_view> query() const;
  // The fragment without "#", nothing when absent.
  std::optional<std::string_view> fragment() const;
  // The query read as application/x-www-form-urlencoded pairs.
  std::vector<QueryPair> query_pairs() const;

  Origin origin() const;

  // The attribute forms of the URL API: "https:", host with port, "?q", "#f".
  std::string protocol() const;
  std::string host_with_port() const;
  std::string_view hostname() const { return host().value_or(std::string_view()); }
  std::string port_text() const;
  std::string_view pathname() const { return path(); }
  std::string search() const;
  std::string hash() const;

  friend bool operator==(const Url& a, const Url& b) { return a.href_ == b.href_; }

 private:
  friend class UrlBuilder;
  Url() = default;
  struct Span {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
  };
  std::string_view view(Span s) const {
    return std::string_view(href_).substr(s.begin, s.end - s.begin);
  }

  std::string href_;
  Span scheme_, username_, password_, host_, path_, query_, fragment_;
  HostKind host_kind_ = HostKind::None;
  std::optional<std::uint16_t> port_;
  bool opaque_path_ = false;
  bool has_query_ = false;
  bool has_fragment_ = false;
};

// The default port of a special scheme, nothing for others (and for file).
std::optional<std::uint16_t> default_port(std::string_view scheme);
bool is_special_scheme(std::string_view scheme);

// Lenient reading of a URL typed by a person, with or without its scheme.
struct UrlExtension {
  // The prefix of sign-in addresses.
  static constexpr std::string_view kDefaultPrefix = "https://";

  // Trims Unicode white space, parses the text as an absolute URL, and parses
  // `prefix` followed by the text instead when the first parse has no scheme
  // ("relative URL without a base") or took a dotted host name for the scheme
  // ("example.com:8080"). `prefix` is used verbatim ("https://").
  [[nodiscard]] static tev::Result<Url, ParseError> parse_loose_opts(std::string_view input,
                                                                     std::string_view prefix);
};

// Reads an application/x-www-form-urlencoded text: pairs split on "&" (empty
// pieces skipped), name and value split at the first "=", "+" read as a
// space, percent-escapes decoded, invalid UTF-8 replaced by U+FFFD.
std::vector<QueryPair> form_urlencoded_parse(std::string_view input);

// Decodes %XX escapes (either case) into bytes; a "%" not followed by two hex
// digits stays as it is, "+" stays "+". The result may not be valid UTF-8.
std::string percent_decode(std::string_view input);

}  // namespace tev_url

#endif  // TEV_FOUNDATION_TEV_URL_URL_H_

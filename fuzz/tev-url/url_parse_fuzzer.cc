// Feeds arbitrary bytes to the URL parser. Checks that a parsed URL's
// serialisation parses back to itself and that its components are views of
// that serialisation. The first line of a two-line input is used as a base.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/tev-url/url.h"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

void check_round_trip(const tev_url::Url& url) {
  auto again = tev_url::Url::parse(url.as_str());
  check(again.has_value());
  check(again->as_str() == url.as_str());
  const std::string_view href = url.as_str();
  check(href.substr(0, url.scheme().size()) == url.scheme());
  check(href.find(url.path()) != std::string_view::npos);
  if (auto q = url.query()) check(href.find(*q) != std::string_view::npos);
  (void)url.origin().ascii_serialization();
  (void)url.query_pairs();
  (void)url.path_segments();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (auto url = tev_url::Url::parse(input)) check_round_trip(*url);

  const std::size_t newline = input.find('\n');
  if (newline != std::string_view::npos) {
    if (auto base = tev_url::Url::parse(input.substr(0, newline))) {
      if (auto url = tev_url::Url::parse(input.substr(newline + 1), &*base)) check_round_trip(*url);
    }
  }
  if (auto loose = tev_url::UrlExtension::parse_loose_opts(input, "https://")) check_round_trip(*loose);
  (void)tev_url::form_urlencoded_parse(input);
  return 0;
}

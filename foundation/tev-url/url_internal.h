// The parser's working record and entry points with an explicit size limit.
#ifndef TEV_FOUNDATION_TEV_URL_URL_INTERNAL_H_
#define TEV_FOUNDATION_TEV_URL_URL_INTERNAL_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-url/url.h"

namespace tev_url::internal {

// A URL under construction. `path` is the serialised path: "/seg/seg" for a
// list of segments (each without "/"), or the opaque path itself.
struct Record {
  std::string scheme;
  std::string username;
  std::string password;
  HostKind host_kind = HostKind::None;
  std::string host;
  std::optional<std::uint16_t> port;
  bool opaque_path = false;
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

// The basic URL parser (no state override).
tev::Result<Record, ParseError> basic_parse(std::string_view input, const Url* base);

// Url::parse with `max_length` in place of the 4 GB limit on input and result.
tev::Result<Url, ParseError> parse_with_limit(std::string_view input, const Url* base,
                                              std::size_t max_length);

}  // namespace tev_url::internal

#endif  // TEV_FOUNDATION_TEV_URL_URL_INTERNAL_H_

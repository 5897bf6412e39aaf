// Host parsing: domains through UTS #46 (ICU), IPv4 in all its numeric forms,
// IPv6 with compression, and opaque hosts of non-special URLs.
#ifndef TEV_FOUNDATION_TEV_URL_HOST_H_
#define TEV_FOUNDATION_TEV_URL_HOST_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-url/parse_error.h"
#include "foundation/tev-url/url.h"

namespace tev_url::internal {

struct ParsedHost {
  HostKind kind = HostKind::None;
  std::string serialized;
};

// The host parser. `input` is the raw host text of the URL (still
// percent-encoded); `is_opaque` is true for non-special schemes.
tev::Result<ParsedHost, ParseError> parse_host(std::string_view input, bool is_opaque);

// Domain to ASCII with the URL Standard's options (no STD3 rules, no hyphen
// or DNS length checks, non-transitional), then the empty-result and
// forbidden-code-point checks.
tev::Result<std::string, ParseError> domain_to_ascii(std::string_view domain);

}  // namespace tev_url::internal

#endif  // TEV_FOUNDATION_TEV_URL_HOST_H_

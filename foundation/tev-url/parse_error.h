// The failure kinds of URL parsing, each with its fixed message.
#ifndef TEV_FOUNDATION_TEV_URL_PARSE_ERROR_H_
#define TEV_FOUNDATION_TEV_URL_PARSE_ERROR_H_

#include <string_view>

#include "foundation/tev-log/loggable.h"

namespace tev_url {

enum class ParseError {
  EmptyHost,                         // a special URL, or credentials or a port, without a host
  IdnaError,                         // the domain failed international domain name processing
  InvalidPort,                       // a port with a non-digit or above 65535
  InvalidIpv4Address,                // a host ending in a number that is no IPv4 address
  InvalidIpv6Address,                // a bracketed host that is no IPv6 address
  InvalidDomainCharacter,            // a host holding a forbidden code point
  RelativeUrlWithoutBase,            // no scheme and no base URL
  RelativeUrlWithCannotBeABaseBase,  // no scheme and a base with an opaque path
  SetHostOnCannotBeABaseUrl,         // setting a host on a URL with an opaque path
  Overflow,                          // input or result longer than 4 GB
};

// The parser's message for the failure kind.
std::string_view message(ParseError error);

inline tev_log::FmtResult log_format(tev_log::Formatter& f, ParseError error) {
  return f.write_str(message(error));
}

}  // namespace tev_url

#endif  // TEV_FOUNDATION_TEV_URL_PARSE_ERROR_H_

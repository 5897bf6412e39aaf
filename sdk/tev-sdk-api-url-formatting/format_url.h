// format_url: the request URL from the server's base URL, path segments and
// query pairs.
//
//   format_url("https://h.example", {"api", "v2", "group", "g1"}, {{"attrs", "pubkey,vault-access"}})
//     == "https://h.example/api/v2/group/g1?attrs=pubkey,vault-access"
//
// The base gets one "/" unless its last character already is one; the
// segments are joined with "/"; "?" is always written; pairs are key "=" value
// joined with "&". Nothing is escaped: callers pass only identifiers and fixed
// words (the request paths check them before building the URL).
#ifndef TEV_SDK_TEV_SDK_API_URL_FORMATTING_FORMAT_URL_H_
#define TEV_SDK_TEV_SDK_API_URL_FORMATTING_FORMAT_URL_H_

#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace tev_sdk_api_url_formatting {

using QueryPair = std::pair<std::string, std::string>;

std::string format_url(std::string_view base, std::span<const std::string> path, std::span<const QueryPair> query);

}  // namespace tev_sdk_api_url_formatting

#endif  // TEV_SDK_TEV_SDK_API_URL_FORMATTING_FORMAT_URL_H_

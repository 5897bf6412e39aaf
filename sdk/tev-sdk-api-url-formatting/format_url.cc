#include "sdk/tev-sdk-api-url-formatting/format_url.h"

namespace tev_sdk_api_url_formatting {

std::string format_url(std::string_view base, std::span<const std::string> path, std::span<const QueryPair> query) {
  std::size_t size = base.size() + 2;
  for (const std::string& segment : path) size += segment.size() + 1;
  for (const QueryPair& pair : query) size += pair.first.size() + pair.second.size() + 2;
  std::string url;
  url.reserve(size);
  url += base;
  if (base.empty() || base.back() != '/') url += '/';
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (i != 0) url += '/';
    url += path[i];
  }
  url += '?';
  for (std::size_t i = 0; i < query.size(); ++i) {
    if (i != 0) url += '&';
    url += query[i].first;
    url += '=';
    url += query[i].second;
  }
  return url;
}

}  // namespace tev_sdk_api_url_formatting

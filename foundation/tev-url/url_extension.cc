#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <string>

#include "foundation/tev-url/url.h"

namespace tev_url {
namespace {

// The code point that starts at `i` (U+FFFD for an ill-formed sequence) and
// the position after it.
UChar32 next_code_point(std::string_view s, int32_t& i) {
  UChar32 c;
  U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, static_cast<int32_t>(s.size()), c);
  return c;
}

// Removes Unicode White_Space from both ends.
std::string_view trim_white_space(std::string_view s) {
  if (s.size() > static_cast<std::size_t>(INT32_MAX)) return s;
  int32_t begin = 0;
  while (begin < static_cast<int32_t>(s.size())) {
    int32_t next = begin;
    UChar32 c = next_code_point(s, next);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    begin = next;
  }
  // Scanning forward keeps ill-formed bytes intact; the end is the position
  // after the last code point that is not white space.
  int32_t end = begin;
  int32_t i = begin;
  while (i < static_cast<int32_t>(s.size())) {
    UChar32 c = next_code_point(s, i);
    if (c < 0 || !u_isUWhiteSpace(c)) end = i;
  }
  return s.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

}  // namespace

tev::Result<Url, ParseError> UrlExtension::parse_loose_opts(std::string_view input,
                                                            std::string_view prefix) {
  const std::string_view trimmed = trim_white_space(input);
  auto with_prefix = [&] {
    std::string text;
    text.reserve(prefix.size() + trimmed.size());
    text.append(prefix);
    text.append(trimmed);
    return Url::parse(text);
  };
  auto first = Url::parse(trimmed);
  if (!first) {
    if (first.error() == ParseError::RelativeUrlWithoutBase) return with_prefix();
    return first;
  }
  // "example.com:8080" reads as scheme "example.com"; a scheme with a dot is
  // taken for a host name.
  if (first->scheme().find('.') != std::string_view::npos) return with_prefix();
  return first;
}

}  // namespace tev_url

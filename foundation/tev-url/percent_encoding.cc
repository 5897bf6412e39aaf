/*
 * Decodes percent-encoded bytes and, built on that, splits form-encoded query text into decoded
 * name and value pairs.
 */
#include "foundation/tev-url/percent_encoding.h"

#include "foundation/tev-base/utf8.h"
#include "foundation/tev-url/url.h"

namespace tev_url {

// Leaves a "%" without two hex digits after it as it stands: "%zz" and a trailing "%4" pass
// through, while "%41" gives "A".
std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (input[i] == '%' && input.size() - i >= 3) {
      const int hi = internal::hex_value(static_cast<unsigned char>(input[i + 1]));
      const int lo = internal::hex_value(static_cast<unsigned char>(input[i + 2]));
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(input[i]);
  }
  return out;
}

std::vector<QueryPair> form_urlencoded_parse(std::string_view input) {
  std::vector<QueryPair> pairs;
  std::size_t start = 0;
  while (start <= input.size()) {
    std::size_t amp = input.find('&', start);
    if (amp == std::string_view::npos) amp = input.size();
    std::string_view piece = input.substr(start, amp - start);
    start = amp + 1;
    // Skips empty pieces, so "a=1&&b=2&" gives two pairs.
    if (piece.empty()) continue;
    std::string_view name = piece, value;
    if (std::size_t eq = piece.find('='); eq != std::string_view::npos) {
      name = piece.substr(0, eq);
      value = piece.substr(eq + 1);
    }
    auto decode = [](std::string_view text) {
      std::string plus_as_space(text);
      // Has to come before percent-decoding, so that an encoded "%2B" still yields a real plus
      // sign.
      for (char& c : plus_as_space) {
        if (c == '+') c = ' ';
      }
      return internal::utf8_lossy(percent_decode(plus_as_space));
    };
    pairs.emplace_back(decode(name), decode(value));
  }
  return pairs;
}

}  // namespace tev_url

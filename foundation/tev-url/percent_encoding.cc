#include "foundation/tev-url/percent_encoding.h"

#include "foundation/tev-base/utf8.h"
#include "foundation/tev-url/url.h"

namespace tev_url {
namespace internal {

std::string utf8_lossy(std::string_view bytes) {
  if (tev::is_valid_utf8(bytes)) return std::string(bytes);
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size() + 8);
  const std::size_t n = bytes.size();
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = byte(i);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    std::size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      out.append(kReplacement);
      ++i;
      continue;
    }
    // Take the longest valid prefix of the sequence; an incomplete one is one
    // replacement character and decoding resumes at the offending byte.
    std::size_t j = 1;
    while (j < len && i + j < n) {
      const unsigned char c = byte(i + j);
      const bool ok = (j == 1) ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
      if (!ok) break;
      ++j;
    }
    if (j == len) {
      out.append(bytes.substr(i, len));
    } else {
      out.append(kReplacement);
    }
    i += j;
  }
  return out;
}

}  // namespace internal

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
    if (piece.empty()) continue;
    std::string_view name = piece, value;
    if (std::size_t eq = piece.find('='); eq != std::string_view::npos) {
      name = piece.substr(0, eq);
      value = piece.substr(eq + 1);
    }
    auto decode = [](std::string_view text) {
      std::string plus_as_space(text);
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

#include "foundation/tev-url/host.h"

#include <unicode/uidna.h>
#include <unicode/utypes.h>

#include <array>
#include <optional>
#include <vector>

#include "foundation/tev-icu-setup/icu_setup.h"
#include "foundation/tev-url/percent_encoding.h"

namespace tev_url::internal {
namespace {

bool is_forbidden_host_code_point(unsigned char c) {
  switch (c) {
    case 0x00: case '\t': case '\n': case '\r': case ' ': case '#': case '/': case ':':
    case '<': case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}

bool is_forbidden_domain_code_point(unsigned char c) {
  return is_forbidden_host_code_point(c) || c < 0x20 || c == '%' || c == 0x7F;
}

// Splits on "." keeping empty pieces.
std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t dot = s.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, dot - start));
    start = dot + 1;
  }
}

// The IPv4 number parser. Values above 2^32 saturate: they are failures
// wherever they stand, so their exact size never matters.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  if (input.empty()) return std::nullopt;
  unsigned radix = 10;
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  constexpr std::uint64_t kCap = std::uint64_t{1} << 40;
  std::uint64_t value = 0;
  for (char ch : input) {
    int digit = hex_value(static_cast<unsigned char>(ch));
    if (digit < 0 || static_cast<unsigned>(digit) >= radix) return std::nullopt;
    value = value * radix + static_cast<unsigned>(digit);
    if (value > kCap) value = kCap;
  }
  return value;
}

bool ends_in_a_number(std::string_view input) {
  // The last label, ignoring one trailing empty label.
  std::string_view rest = input;
  if (!rest.empty() && rest.back() == '.') {
    if (rest.size() == 1) return false;
    rest.remove_suffix(1);
  }
  const std::size_t dot = rest.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? rest : rest.substr(dot + 1);
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  return parse_ipv4_number(last).has_value();
}

tev::Result<ParsedHost, ParseError> parse_ipv4(std::string_view input) {
  std::vector<std::string_view> parts = split_dots(input);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return tev::Err(ParseError::InvalidIpv4Address);
  std::array<std::uint64_t, 4> numbers{};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::optional<std::uint64_t> n = parse_ipv4_number(parts[i]);
    if (!n) return tev::Err(ParseError::InvalidIpv4Address);
    numbers[i] = *n;
  }
  const std::size_t count = parts.size();
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (numbers[i] > 255) return tev::Err(ParseError::InvalidIpv4Address);
  }
  const std::uint64_t last = numbers[count - 1];
  if (last >= (std::uint64_t{1} << (8 * (5 - count)))) return tev::Err(ParseError::InvalidIpv4Address);
  std::uint64_t address = last;
  for (std::size_t i = 0; i + 1 < count; ++i) address += numbers[i] << (8 * (3 - i));
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift) out.push_back('.');
  }
  return ParsedHost{HostKind::Ipv4, std::move(out)};
}

// The IPv6 parser; `input` is the text between the brackets.
tev::Result<ParsedHost, ParseError> parse_ipv6(std::string_view input) {
  const auto fail = [] { return tev::Err(ParseError::InvalidIpv6Address); };
  std::array<std::uint16_t, 8> address{};
  int piece_index = 0;
  int compress = -1;
  std::size_t p = 0;
  const std::size_t n = input.size();
  auto at = [&](std::size_t i) -> int { return i < n ? static_cast<unsigned char>(input[i]) : -1; };
  auto is_digit = [](int c) { return c >= '0' && c <= '9'; };

  if (at(p) == ':') {
    if (at(p + 1) != ':') return fail();
    p += 2;
    compress = ++piece_index;
  }
  while (at(p) != -1) {
    if (piece_index == 8) return fail();
    if (at(p) == ':') {
      if (compress != -1) return fail();
      ++p;
      compress = ++piece_index;
      continue;
    }
    unsigned value = 0;
    int length = 0;
    while (length < 4 && at(p) != -1 && hex_value(static_cast<unsigned char>(at(p))) >= 0) {
      value = value * 16 + static_cast<unsigned>(hex_value(static_cast<unsigned char>(at(p))));
      ++p;
      ++length;
    }
    if (at(p) == '.') {
      if (length == 0) return fail();
      p -= static_cast<std::size_t>(length);
      if (piece_index > 6) return fail();
      int numbers_seen = 0;
      while (at(p) != -1) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return fail();
          }
        }
        if (!is_digit(at(p))) return fail();
        while (is_digit(at(p))) {
          int number = at(p) - '0';
          if (ipv4_piece == -1) {
            ipv4_piece = number;
          } else if (ipv4_piece == 0) {
            return fail();
          } else {
            ipv4_piece = ipv4_piece * 10 + number;
          }
          if (ipv4_piece > 255) return fail();
          ++p;
        }
        address[static_cast<std::size_t>(piece_index)] =
            static_cast<std::uint16_t>(address[static_cast<std::size_t>(piece_index)] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
      }
      if (numbers_seen != 4) return fail();
      break;
    } else if (at(p) == ':') {
      ++p;
      if (at(p) == -1) return fail();
    } else if (at(p) != -1) {
      return fail();
    }
    address[static_cast<std::size_t>(piece_index)] = static_cast<std::uint16_t>(value);
    ++piece_index;
  }
  if (compress != -1) {
    int swaps = piece_index - compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[static_cast<std::size_t>(piece_index)],
                address[static_cast<std::size_t>(compress + swaps - 1)]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    return fail();
  }

  // Serialise: the first longest run of two or more zero pieces becomes "::".
  int best_start = -1, best_len = 1;
  for (int i = 0; i < 8;) {
    if (address[static_cast<std::size_t>(i)] != 0) { ++i; continue; }
    int j = i;
    while (j < 8 && address[static_cast<std::size_t>(j)] == 0) ++j;
    if (j - i > best_len) {
      best_start = i;
      best_len = j - i;
    }
    i = j;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "[";
  bool ignore0 = false;
  for (int i = 0; i < 8; ++i) {
    if (ignore0 && address[static_cast<std::size_t>(i)] == 0) continue;
    ignore0 = false;
    if (i == best_start) {
      out += (i == 0) ? "::" : ":";
      ignore0 = true;
      continue;
    }
    unsigned v = address[static_cast<std::size_t>(i)];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      unsigned d = (v >> shift) & 15;
      if (d || started || shift == 0) {
        out.push_back(kHex[d]);
        started = true;
      }
    }
    if (i != 7) out.push_back(':');
  }
  out.push_back(']');
  return ParsedHost{HostKind::Ipv6, std::move(out)};
}

tev::Result<ParsedHost, ParseError> parse_opaque_host(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (char ch : input) {
    auto c = static_cast<unsigned char>(ch);
    if (is_forbidden_host_code_point(c)) return tev::Err(ParseError::InvalidDomainCharacter);
    append_encoded(out, c, kC0ControlSet);
  }
  return ParsedHost{out.empty() ? HostKind::Empty : HostKind::Opaque, std::move(out)};
}

// The UTS #46 processor, made once after ICU's shared state is built; ICU's
// UTS46 object is immutable and safe to use from several threads.
const UIDNA* uts46() {
  static const UIDNA* const instance = [] {
    tev_icu_setup::ensure_set_up();
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* idna = uidna_openUTS46(tev_icu_setup::kUts46Options, &status);
    return U_SUCCESS(status) ? idna : nullptr;
  }();
  return instance;
}

// Errors that the URL Standard's options switch off: CheckHyphens and
// VerifyDnsLength are false.
constexpr std::uint32_t kIgnoredIdnaErrors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

std::optional<std::string> icu_to_ascii(std::string_view domain) {
  const UIDNA* idna = uts46();
  if (idna == nullptr) return std::nullopt;
  if (domain.size() > static_cast<std::size_t>(INT32_MAX / 4)) return std::nullopt;
  std::string out(domain.size() * 2 + 64, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    int32_t len = uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()),
                                         out.data(), static_cast<int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
      out.assign(static_cast<std::size_t>(len) + 1, '\0');
      continue;
    }
    if (U_FAILURE(status) || (info.errors & ~kIgnoredIdnaErrors) != 0) return std::nullopt;
    out.resize(static_cast<std::size_t>(len));
    return out;
  }
  return std::nullopt;
}

bool needs_idna(std::string_view domain) {
  for (std::size_t i = 0; i < domain.size(); ++i) {
    if (static_cast<unsigned char>(domain[i]) >= 0x80) return true;
    // A label that starts with "xn--" (any case) must be checked as Punycode.
    if ((i == 0 || domain[i - 1] == '.') && domain.size() - i >= 4 && (domain[i] | 0x20) == 'x' &&
        (domain[i + 1] | 0x20) == 'n' && domain[i + 2] == '-' && domain[i + 3] == '-') {
      return true;
    }
  }
  return false;
}

}  // namespace

tev::Result<std::string, ParseError> domain_to_ascii(std::string_view domain) {
  std::string ascii;
  if (!needs_idna(domain)) {
    // Plain ASCII without Punycode labels: UTS #46 mapping is lower-casing.
    ascii.assign(domain);
    for (char& c : ascii) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    }
  } else {
    std::optional<std::string> mapped = icu_to_ascii(domain);
    if (!mapped) return tev::Err(ParseError::IdnaError);
    ascii = std::move(*mapped);
  }
  if (ascii.empty()) return tev::Err(ParseError::IdnaError);
  for (char c : ascii) {
    if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) {
      return tev::Err(ParseError::InvalidDomainCharacter);
    }
  }
  return ascii;
}

tev::Result<ParsedHost, ParseError> parse_host(std::string_view input, bool is_opaque) {
  if (!input.empty() && input.front() == '[') {
    if (input.back() != ']' || input.size() < 2) return tev::Err(ParseError::InvalidIpv6Address);
    return parse_ipv6(input.substr(1, input.size() - 2));
  }
  if (is_opaque) return parse_opaque_host(input);
  if (input.empty()) return tev::Err(ParseError::EmptyHost);
  std::string domain =
      input.find('%') == std::string_view::npos ? std::string(input) : utf8_lossy(percent_decode(input));
  TEV_ASSIGN_OR_RETURN(std::string ascii, domain_to_ascii(domain));
  if (ends_in_a_number(ascii)) return parse_ipv4(ascii);
  return ParsedHost{HostKind::Domain, std::move(ascii)};
}

}  // namespace tev_url::internal

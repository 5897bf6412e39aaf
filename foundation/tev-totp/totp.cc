/*
 * Reads a bare Base32 secret or a one-time-password URL into a Totp and computes its codes.
 * Totp::parse checks the scheme, host, secret and algorithm in that order, and the first failure
 * is the error returned; the numeric settings, label and issuer cannot fail. generate divides the
 * time by the period to get a counter, which hotp turns into digits. generate_totp joins both
 * steps for a single time value.
 */
#include "foundation/tev-totp/totp.h"

#include <openssl/evp.h>
#include <openssl/crypto.h>

#include <array>
#include <chrono>
#include <vector>

#include "foundation/tev-base/utf8.h"
#include "foundation/tev-log/panic.h"
#include "foundation/tev-totp/base32.h"
#include "foundation/tev-totp/text_cursor.h"

namespace tev_totp {
namespace internal {

// The decoded query of a URL, wiped when released: it holds the secret.
class QueryPairs {
 public:
  explicit QueryPairs(std::vector<tev_url::QueryPair> pairs) : pairs_(std::move(pairs)) {}
  // Copying is disabled, so the decoded secret does not gain a second set of pairs.
  QueryPairs(const QueryPairs&) = delete;
  QueryPairs& operator=(const QueryPairs&) = delete;
  ~QueryPairs() {
    for (auto& [name, value] : pairs_) {
      tev::internal::secure_wipe(name.data(), name.size());
      tev::internal::secure_wipe(value.data(), value.size());
    }
  }
  // The value of the first pair named exactly `key`.
  const std::string* find(std::string_view key) const {
    // The pointer refers into pairs_, so it must not outlive this object. With repeated names the
    // earliest pair wins.
    for (const auto& [name, value] : pairs_)
      if (name == key) return &value;
    return nullptr;
  }

 private:
  std::vector<tev_url::QueryPair> pairs_;
};

// An unsigned 16-bit decimal number: one optional "+", then digits only.
std::optional<std::uint16_t> parse_u16(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Checking after each digit keeps value at most 655359 before the test, so the 32-bit
    // arithmetic cannot wrap however long the text is.
    if (value > 0xFFFF) return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

// A setting that falls back to `fallback` when absent, unreadable or out of range.
std::uint16_t read_setting(const std::string* value, std::uint16_t max, std::uint16_t fallback) {
  if (value == nullptr) return fallback;
  const auto number = parse_u16(*value);
  // Zero is refused as well: generate divides by the period, so a period of 0 must not get
  // through.
  if (!number || *number < 1 || *number > max) return fallback;
  return *number;
}

// The upper-case form of an algorithm name; ASCII letters, and the long s
// (U+017F), are the only characters whose upper case appears in the names.
std::string upper_algorithm_name(std::string_view text) {
  std::string out;
  TextCursor cursor(text);
  while (!cursor.at_end()) {
    const std::size_t at = cursor.position();
    const Scalar s = cursor.next();
    if (s.value >= 'a' && s.value <= 'z') {
      out.push_back(static_cast<char>(s.value - 'a' + 'A'));
    } else if (s.value == 0x17F) {
      out.push_back('S');
    } else {
      // Other characters, including invalid bytes, are copied unchanged and so make the later name
      // comparison fail.
      out.append(text.substr(at, s.length));
    }
  }
  return out;
}

// The whole name must match after upper-casing: "Sha384" is accepted, while "SHA-256" and an empty
// text are not.
std::optional<Algorithm> read_algorithm(std::string_view text) {
  const std::string name = upper_algorithm_name(text);
  if (name == "SHA1") return Algorithm::Sha1;
  if (name == "SHA256") return Algorithm::Sha256;
  if (name == "SHA384") return Algorithm::Sha384;
  if (name == "SHA512") return Algorithm::Sha512;
  return std::nullopt;
}

std::optional<TotpScheme> read_scheme(std::string_view scheme) {
  if (scheme == "apple-otpauth") return TotpScheme::AppleOtpauth;
  if (scheme == "otpauth") return TotpScheme::Otpauth;
  if (scheme == "yjotp") return TotpScheme::Yjotp;
  return std::nullopt;
}

bool is_totp_host(std::string_view host) {
  static constexpr std::string_view kHost = "totp";
  // Equal lengths are needed before the loop, which indexes kHost by positions in host.
  if (host.size() != kHost.size()) return false;
  for (std::size_t i = 0; i < host.size(); ++i) {
    char c = host[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kHost[i]) return false;
  }
  return true;
}

const char* digest_name(Algorithm algorithm) {
  switch (algorithm) {
    case Algorithm::Sha1: return "SHA1";
    case Algorithm::Sha256: return "SHA256";
    case Algorithm::Sha384: return "SHA384";
    case Algorithm::Sha512: return "SHA512";
  }
  return "SHA1";
}

// HOTP: the dynamically truncated HMAC of the counter, modulo 10^digits,
// written with leading zeros.
std::string hotp(std::span<const std::uint8_t> secret, Algorithm algorithm, std::uint64_t counter,
                 std::uint16_t digits) {
  std::array<std::uint8_t, 8> message{};
  // Stores the counter big-endian, as HOTP requires, by filling from the last byte: counter 1
  // becomes seven zero bytes and then 01.
  for (int i = 7; i >= 0; --i) {
    message[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(counter & 0xFF);
    counter >>= 8;
  }
  std::array<std::uint8_t, EVP_MAX_MD_SIZE> mac{};
  std::size_t mac_length = 0;
  // The offset below can reach 15 and four bytes are read from there, so index 18 must exist; a
  // MAC shorter than 20 bytes is treated as a failure.
  if (EVP_Q_mac(nullptr, "HMAC", nullptr, digest_name(algorithm), nullptr, secret.data(),
                secret.size(), message.data(), message.size(), mac.data(), mac.size(),
                &mac_length) == nullptr ||
      mac_length < 20) {
    OPENSSL_cleanse(mac.data(), mac.size());
    tev_log::forward_panic(tev_log::LoggableString("HMAC of a one-time code failed"));
  }
  const std::size_t offset = mac[mac_length - 1] & 0x0F;
  // Masking the top bit leaves a 31-bit number, which avoids any question of sign.
  std::uint32_t value = (static_cast<std::uint32_t>(mac[offset] & 0x7F) << 24) |
                        (static_cast<std::uint32_t>(mac[offset + 1]) << 16) |
                        (static_cast<std::uint32_t>(mac[offset + 2]) << 8) |
                        static_cast<std::uint32_t>(mac[offset + 3]);
  OPENSSL_cleanse(mac.data(), mac.size());
  std::string code(digits, '0');
  // Filling from the right keeps the low decimal digits and leading zeros. For the same MAC, 8
  // digits may give 94287082 and 6 digits then give 287082.
  for (std::size_t i = digits; i > 0; --i) {
    code[i - 1] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return code;
}

UrlLabel label_from_path(std::string_view path) {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  // Decoding comes before the search for the colon, so "ACME%3Aalice" splits just like
  // "ACME:alice".
  std::string label = tev_url::percent_decode(path);
  // A label that is not UTF-8 becomes an empty account name without an issuer, not an error.
  if (!tev::is_valid_utf8(label)) label.clear();
  const std::size_t colon = label.find(':');
  // Exactly one colon separates issuer and account; "a:b:c" has two and stays whole as the account
  // name.
  if (colon == std::string::npos || label.find(':', colon + 1) != std::string::npos)
    return UrlLabel{std::nullopt, std::move(label)};
  // This view points into label, so label must stay unmoved until the account has been copied.
  std::string_view account = std::string_view(label).substr(colon + 1);
  while (!account.empty() && account.front() == ' ') account.remove_prefix(1);
  return UrlLabel{label.substr(0, colon), std::string(account)};
}

}  // namespace internal

std::int64_t system_now_in_seconds_signed() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
  return seconds < 0 ? 0 : static_cast<std::int64_t>(seconds);
}

tev::Result<Totp, Error> Totp::parse(std::string_view text) {
  auto url = tev_url::Url::parse(text);
  if (!url) {
    // Not a URL: the whole text is a bare secret with the default settings.
    TEV_ASSIGN_OR_RETURN(tev::SecretBytes secret, base32::decode(text));
    // A decode that succeeds with no bytes is refused, so a Totp returned from here has a
    // non-empty secret.
    if (secret.empty()) return tev::Err(Error::SecretTooShort);
    return Totp(std::move(secret));
  }

  const auto scheme = internal::read_scheme(url->scheme());
  if (!scheme) return tev::Err(Error::InvalidScheme);
  const auto host = url->host();
  if (!host || !internal::is_totp_host(*host)) return tev::Err(Error::InvalidUriHost);

  const internal::QueryPairs query(url->query_pairs());
  const std::string* secret_text = query.find("secret");
  if (secret_text == nullptr) return tev::Err(Error::NoSecret);
  TEV_ASSIGN_OR_RETURN(tev::SecretBytes secret, base32::decode(*secret_text));
  if (secret.empty()) return tev::Err(Error::SecretTooShort);
  Totp totp(std::move(secret));
  // A bare secret leaves scheme_ empty, which tells the two input forms apart.
  totp.scheme_ = scheme;

  // A missing algorithm keeps SHA-1, but one that is present and unknown, even empty, is an error.
  if (const std::string* algorithm = query.find("algorithm")) {
    const auto known = internal::read_algorithm(*algorithm);
    if (!known) return tev::Err(Error::InvalidAlgorithm);
    totp.algorithm_ = *known;
  }
  totp.digits_ = internal::read_setting(query.find("digits"), kMaxDigits, kDefaultDigits);
  totp.period_ = internal::read_setting(query.find("period"), kMaxPeriod, kDefaultPeriod);

  UrlLabel label = internal::label_from_path(url->path());
  totp.label_issuer_ = std::move(label.label_issuer);
  totp.account_name_ = std::move(label.account_name);

  if (const std::string* issuer = query.find("issuer")) {
    // The query value is already decoded once; this second pass turns "ACME%2520Co", by then
    // "ACME%20Co", into "ACME Co". A result that is not UTF-8 leaves the issuer unset.
    std::string decoded = tev_url::percent_decode(*issuer);
    if (tev::is_valid_utf8(decoded)) totp.issuer_ = std::move(decoded);
  }
  return totp;
}

std::string Totp::generate(std::optional<std::uint64_t> time, Clock clock) const {
  std::uint64_t at = 0;
  if (time) {
    at = *time;
  } else {
    const std::int64_t now = clock();
    // Negative clock values become 0; converting them directly to unsigned would give a huge time.
    at = now < 0 ? 0 : static_cast<std::uint64_t>(now);
  }
  // Integer division makes the counter constant for a whole period: with 30 seconds, times 30 to
  // 59 all give 1. The period is at least 1.
  return internal::hotp(secret_.span(), algorithm_, at / period_, digits_);
}

tev::Result<TotpCode, Error> generate_totp(std::string_view text, std::uint64_t time) {
  TEV_ASSIGN_OR_RETURN(Totp totp, Totp::parse(text));
  TotpCode out;
  out.code = totp.generate(time);
  out.period = totp.period();
  // At an exact multiple of the period the full period remains. For period 30, time 1234567910
  // leaves a remainder of 20, so 10 seconds remain and expiring becomes true.
  out.remaining = out.period - time % out.period;
  out.expiring = out.remaining <= kExpiringWithinSeconds;
  return out;
}

std::optional<std::string> extract_param_from_url(const tev_url::Url& url, std::string_view key) {
  const internal::QueryPairs query(url.query_pairs());
  const std::string* value = query.find(key);
  if (value == nullptr) return std::nullopt;
  // Copies the value out, because the pairs are wiped when query goes out of scope. A key with an
  // empty value yields an empty string, not nullopt.
  return *value;
}

UrlLabel extract_issuer_label_and_username_from_url(const tev_url::Url& url) {
  return internal::label_from_path(url.path());
}

}  // namespace tev_totp

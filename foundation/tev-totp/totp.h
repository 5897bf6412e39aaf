// Time-based one-time codes (TOTP, RFC 6238 on HOTP, RFC 4226).
//
// A one-time-password field holds either a bare Base32 secret or an otpauth
// URL ("otpauth://totp/Issuer:account?secret=…&digits=…&period=…&algorithm=…").
// Totp::parse reads such a text into a generator; generate_totp reads it and
// computes the code for a given time together with the seconds it stays valid.
//
//   auto code = tev_totp::generate_totp("JBSWY3DPEHPK3PXP", now_seconds);
//   code->code == "282760", code->remaining == 1..30
#ifndef TEV_FOUNDATION_TEV_TOTP_TOTP_H_
#define TEV_FOUNDATION_TEV_TOTP_TOTP_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-totp/error.h"
#include "foundation/tev-url/url.h"

namespace tev_totp {

enum class Algorithm : std::uint8_t { Sha1, Sha256, Sha384, Sha512 };

// The URL scheme a generator was read from.
enum class TotpScheme : std::uint8_t {
  AppleOtpauth,  // "apple-otpauth"
  Otpauth,       // "otpauth"
  Yjotp,         // "yjotp"
};

inline constexpr std::uint16_t kDefaultDigits = 6;
inline constexpr std::uint16_t kMaxDigits = 8;
inline constexpr std::uint16_t kDefaultPeriod = 30;
inline constexpr std::uint16_t kMaxPeriod = 255;
// A code with this many seconds left, or fewer, is about to expire.
inline constexpr std::uint64_t kExpiringWithinSeconds = 10;

// The wall clock: whole seconds since the Unix epoch (0 before the epoch).
using Clock = std::int64_t (*)();
std::int64_t system_now_in_seconds_signed();

class Totp {
 public:
  // Reads a bare Base32 secret or an otpauth URL. A bare secret uses
  // HMAC-SHA-1, 6 digits and 30 seconds. Out-of-range or unreadable "digits"
  // and "period" values fall back to those defaults instead of failing.
  [[nodiscard]] static tev::Result<Totp, Error> parse(std::string_view text);

  Totp(Totp&&) noexcept = default;
  Totp& operator=(Totp&&) noexcept = default;

  // The code for `time` (seconds since the Unix epoch), or for the clock's
  // current time when `time` is absent: exactly digits() decimal digits.
  std::string generate(std::optional<std::uint64_t> time,
                       Clock clock = &system_now_in_seconds_signed) const;

  std::span<const std::uint8_t> secret() const { return secret_.span(); }
  const std::optional<std::string>& label_issuer() const { return label_issuer_; }
  const std::optional<std::string>& account_name() const { return account_name_; }
  const std::optional<std::string>& issuer() const { return issuer_; }
  Algorithm algorithm() const { return algorithm_; }
  std::uint16_t digits() const { return digits_; }
  std::uint16_t period() const { return period_; }
  std::optional<TotpScheme> scheme() const { return scheme_; }

 private:
  explicit Totp(tev::SecretBytes secret) : secret_(std::move(secret)) {}

  tev::SecretBytes secret_;
  std::optional<std::string> label_issuer_;
  std::optional<std::string> account_name_;
  std::optional<std::string> issuer_;
  Algorithm algorithm_ = Algorithm::Sha1;
  std::uint16_t digits_ = kDefaultDigits;
  std::uint16_t period_ = kDefaultPeriod;
  std::optional<TotpScheme> scheme_;
};

struct TotpCode {
  std::string code;
  std::uint64_t period = 0;
  // Seconds until the code changes, 1 to period.
  std::uint64_t remaining = 0;
  // remaining <= kExpiringWithinSeconds.
  bool expiring = false;
  friend bool operator==(const TotpCode&, const TotpCode&) = default;
};

// Reads `text` and computes the code valid at `time` (seconds since the Unix
// epoch); the code and the remaining seconds come from the same time value.
[[nodiscard]] tev::Result<TotpCode, Error> generate_totp(std::string_view text, std::uint64_t time);

// The value of the first query pair whose decoded name is exactly `key`.
std::optional<std::string> extract_param_from_url(const tev_url::Url& url, std::string_view key);

struct UrlLabel {
  std::optional<std::string> label_issuer;
  std::string account_name;
  friend bool operator==(const UrlLabel&, const UrlLabel&) = default;
};
// The label of the URL's path: "Issuer:account" gives both parts (leading
// spaces of the account removed); anything else is all account name.
UrlLabel extract_issuer_label_and_username_from_url(const tev_url::Url& url);

}  // namespace tev_totp

#endif  // TEV_FOUNDATION_TEV_TOTP_TOTP_H_

// tev_totp::Error: why a one-time-password text could not be read.
//
// A unit enumeration; its text (log form and debug form) is the kind's name.
// InvalidDigits, InvalidPeriod and TotpParseFailure are declared for the
// callers that name them but never produced: bad "digits" and "period" values
// fall back to their defaults.
#ifndef TEV_FOUNDATION_TEV_TOTP_ERROR_H_
#define TEV_FOUNDATION_TEV_TOTP_ERROR_H_

#include <cstdint>
#include <string_view>

#include "foundation/tev-log/loggable.h"

namespace tev_totp {

enum class Error : std::uint8_t {
  InvalidDigits = 0,
  InvalidUriHost = 1,
  InvalidPeriod = 2,
  InvalidAlgorithm = 3,
  InvalidScheme = 4,
  NoSecret = 5,
  SecretTooShort = 6,
  SecretNotBase32 = 7,
  TotpParseFailure = 8,
};
inline constexpr int kErrorKindCount = 9;

// The kind's name, e.g. "SecretNotBase32".
std::string_view error_name(Error error);

tev_log::FmtResult log_format(tev_log::Formatter& f, Error error);
tev_log::FmtResult log_debug(tev_log::Formatter& f, Error error);

}  // namespace tev_totp

#endif  // TEV_FOUNDATION_TEV_TOTP_ERROR_H_

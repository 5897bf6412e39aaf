/*
 * Turns each error kind into its name and writes that name to the log. Both log functions end in
 * error_name, so the log form and the debug form have the same text.
 */
#include "foundation/tev-totp/error.h"

namespace tev_totp {

std::string_view error_name(Error error) {
  switch (error) {
    case Error::InvalidDigits: return "InvalidDigits";
    case Error::InvalidUriHost: return "InvalidUriHost";
    case Error::InvalidPeriod: return "InvalidPeriod";
    case Error::InvalidAlgorithm: return "InvalidAlgorithm";
    case Error::InvalidScheme: return "InvalidScheme";
    case Error::NoSecret: return "NoSecret";
    case Error::SecretTooShort: return "SecretTooShort";
    case Error::SecretNotBase32: return "SecretNotBase32";
    case Error::TotpParseFailure: return "TotpParseFailure";
  }
  // Reached by a value outside the enumeration, such as one cast from an integer.
  return "TotpParseFailure";
}

tev_log::FmtResult log_format(tev_log::Formatter& f, Error error) {
  return tev_log::write_unit_variant(f, error_name(error));
}

tev_log::FmtResult log_debug(tev_log::Formatter& f, Error error) { return log_format(f, error); }

}  // namespace tev_totp

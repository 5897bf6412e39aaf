// Why a text is not an acceptable account e-mail address: the first rule of
// validation that failed.
#ifndef TEV_FOUNDATION_TEV_EMAIL_ADDRESS_USER_EMAIL_PARSE_ERROR_H_
#define TEV_FOUNDATION_TEV_EMAIL_ADDRESS_USER_EMAIL_PARSE_ERROR_H_

#include <cstdint>
#include <string_view>

#include "foundation/tev-log/loggable.h"

namespace tev_email_address {

enum class UserEmailParseError : std::uint8_t {
  AddressMissing,
  StringTooShort,
  StringTooLong,
  MalformedAtSign,
  MailboxMissing,
  MailboxContainsInvalidCharacters,
  DomainMissing,
  DomainTooShort,
  DomainHasTooFewParts,
  DomainPartMissing,
  DomainPartContainsInvalidCharacters,
  DomainTLDMissing,
  DomainTLDTooShort,
  DomainTLDTooLong,
  DomainTLDContainsInvalidCharacters,
};
inline constexpr int kUserEmailParseErrorCount = 15;

// The fixed sentence of each variant (its display text and log form).
std::string_view display_text(UserEmailParseError error);
// The variant name (its debug form).
std::string_view variant_name(UserEmailParseError error);

// Message form: the display text.
inline tev_log::FmtResult log_format(tev_log::Formatter& f, UserEmailParseError error) {
  return f.write_str(display_text(error));
}

}  // namespace tev_email_address

#endif  // TEV_FOUNDATION_TEV_EMAIL_ADDRESS_USER_EMAIL_PARSE_ERROR_H_

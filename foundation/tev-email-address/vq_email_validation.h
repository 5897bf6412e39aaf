// The validation rules of account e-mail addresses, applied in a fixed order;
// the first failing rule decides. Lengths are in bytes; letters and digits are
// ASCII only, so any non-ASCII character is invalid wherever it stands.
#ifndef TEV_FOUNDATION_TEV_EMAIL_ADDRESS_VQ_EMAIL_VALIDATION_H_
#define TEV_FOUNDATION_TEV_EMAIL_ADDRESS_VQ_EMAIL_VALIDATION_H_

#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-email-address/user_email_parse_error.h"

namespace tev_email_address::vq_email_validation {

inline constexpr std::size_t kMinAddressLength = 6;
inline constexpr std::size_t kMaxAddressLength = 255;
inline constexpr std::size_t kMinDomainLength = 4;
inline constexpr std::size_t kMaxTldLength = 24;

// The whole address: length, the "@", the mailbox, then validate_domain.
[[nodiscard]] tev::Result<void, UserEmailParseError> validate_email_address(std::string_view address);

// The text after the first "@".
[[nodiscard]] tev::Result<void, UserEmailParseError> validate_domain(std::string_view domain);

}  // namespace tev_email_address::vq_email_validation

#endif  // TEV_FOUNDATION_TEV_EMAIL_ADDRESS_VQ_EMAIL_VALIDATION_H_

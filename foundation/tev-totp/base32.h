// The Base32 reader of one-time-password secrets.
//
// More forgiving than the general Base32 codec about how people type secrets:
// surrounding white space, lower case, groups split by spaces, tabs or dashes,
// and trailing "=" padding are all accepted. Anything else outside the RFC 4648
// alphabet (A-Z, 2-7) is refused, and leftover bits at the end are dropped.
#ifndef TEV_FOUNDATION_TEV_TOTP_BASE32_H_
#define TEV_FOUNDATION_TEV_TOTP_BASE32_H_

#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-totp/error.h"

namespace tev_totp::base32 {

// The decoded bytes (possibly none), or SecretNotBase32.
[[nodiscard]] tev::Result<tev::SecretBytes, Error> decode(std::string_view text);

}  // namespace tev_totp::base32

#endif  // TEV_FOUNDATION_TEV_TOTP_BASE32_H_

// The service-account token's Base64: the standard alphabet of RFC 4648, no
// padding, nothing skipped. A final group of two or three characters is
// fine, a single one is not, and the unused low bits of the last character
// must be zero. Empty text decodes to no bytes.
#ifndef TEV_SDK_TEV_SDK_SERVICE_ACCOUNT_BASE64_STRICT_H_
#define TEV_SDK_TEV_SDK_SERVICE_ACCOUNT_BASE64_STRICT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-log/loggable.h"

namespace tev_sdk_service_account {

struct Base64Error {
  enum class Reason : std::uint8_t { InvalidCharacter, InvalidLength, NonZeroTrailingBits };
  Reason reason;
  std::size_t position;  // of the offending character (the length for InvalidLength)
  friend bool operator==(const Base64Error&, const Base64Error&) = default;
};
// "InvalidCharacter at 12", "InvalidLength at 5", "NonZeroTrailingBits at 7".
tev_log::FmtResult log_format(tev_log::Formatter& f, const Base64Error& e);

// Decodes into a wiping buffer (the token's bytes are secret).
[[nodiscard]] tev::Result<tev::SecretBytes, Base64Error> decode_strict_base64(std::string_view text);

}  // namespace tev_sdk_service_account

#endif  // TEV_SDK_TEV_SDK_SERVICE_ACCOUNT_BASE64_STRICT_H_

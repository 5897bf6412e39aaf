// The throttle secret of a service-account token: an Ed25519 seed and the id
// of its key.
//
//   "throttleSecret": {"seed": "<64 hexadecimal digits>", "uuid": "<key id>"}
//
// Both keys are required ("seed" first); unknown keys are skipped, a repeated
// key fails, and the array [seed, uuid] reads too. The seed is held in a
// wiping buffer, and its text is wiped once decoded.
#ifndef TEV_SDK_TEV_SDK_THROTTLE_TOKEN_THROTTLE_SECRET_H_
#define TEV_SDK_TEV_SDK_THROTTLE_TOKEN_THROTTLE_SECRET_H_

#include <optional>
#include <string>

#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-json/json_record.h"

namespace tev_sdk_throttle_token {

inline constexpr std::size_t kSeedBytes = 32;

struct ThrottleSecret {
  tev::SecretBytes seed;  // 32 bytes
  std::string uuid;       // the key id, the footer's "kid"
};

// A JSON string of hexadecimal digits (either case) decoding to 32 bytes:
// "error decoding throttle secret seed" for an odd length or another
// character, "error throttle secret seed length invalid" for another length.
tev::Result<tev::SecretBytes, tev_json::Error> deserialize_throttle_secret_seed(tev_json::Deserializer& d);

// The record ("struct ThrottleSecret"), and its optional form: null is none.
tev::Result<ThrottleSecret, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<ThrottleSecret>);
tev::Result<std::optional<ThrottleSecret>, tev_json::Error> read_optional_throttle_secret(tev_json::Deserializer& d);

}  // namespace tev_sdk_throttle_token

#endif  // TEV_SDK_TEV_SDK_THROTTLE_TOKEN_THROTTLE_SECRET_H_

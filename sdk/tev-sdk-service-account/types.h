// The credentials inside a service-account token and the readers of their
// fields.
//
// The token's JSON object (or the array of its eight values in this order):
//   "signInAddress"  string, a URL read leniently ("https://" added when the
//                    text has no scheme); kept as its serialisation
//   "email"          string, a validated, normalised UserEmail
//   "secretKey"      string, the account secret key (plain or masked)
//   "srpX"           string, hexadecimal x with 0 < x < N
//   "muk"            the account unlock key as a JWK, or {"k", "derivation"}
//   "userAuth"       the key-derivation record (AuthUserAuthResponse)
//   "deviceUuid"     string, the device id (not checked; may be empty)
//   "throttleSecret" optional: absent or null is none
// Every key but the last is required; the first missing one in this order
// fails. Unknown keys are skipped, a repeated key fails.
#ifndef TEV_SDK_TEV_SDK_SERVICE_ACCOUNT_TYPES_H_
#define TEV_SDK_TEV_SDK_SERVICE_ACCOUNT_TYPES_H_

#include <optional>
#include <string>

#include "crypto/tev-crypto-muk/muk.h"
#include "crypto/tev-crypto/secret_key.h"
#include "crypto/tev-srp-x/srp_x.h"
#include "foundation/tev-email-address/user_email.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-uuid/uuid.h"
#include "sdk/tev-sdk-throttle-token/throttle_secret.h"
#include "vq/tev-vq-types/auth.h"

namespace tev_sdk_service_account::types {

struct ServiceAccountCredentials {
  std::string sign_in_address;
  tev_email_address::UserEmail email;
  tev_crypto::secret_key::SecretKey secret_key;
  tev_srp_x::X srp_x;
  tev_crypto_muk::Muk muk;
  tev_vq_types::auth::AuthUserAuthResponse user_auth;
  tev_uuid::Uuid<tev_uuid::Device> device_uuid;
  std::optional<tev_sdk_throttle_token::ThrottleSecret> throttle_secret;
};

// "struct ServiceAccountCredentials".
tev::Result<ServiceAccountCredentials, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                                  tev_json::Tag<ServiceAccountCredentials>);

// A string read leniently as a URL; "invalid sign-in address" when it is none.
tev::Result<std::string, tev_json::Error> deserialize_sign_in_address(tev_json::Deserializer& d);
// A string holding x in hexadecimal; the crypto error's text when it does not
// read (SrpBadDecoding, SrpBadX). The text is wiped once read.
tev::Result<tev_srp_x::X, tev_json::Error> deserialize_srp_x(tev_json::Deserializer& d);
// The account unlock key, in the first of its shapes that reads:
//   Jwk  a symmetric JWK (object or array): must have "alg" A256GCM and a
//        32-byte "k" when the key is made (no fallback to Cli after that)
//   Cli  {"k": <base64url>, "derivation": {"alg": ..., ...}} (object only):
//        made into the JWK {"k", "kid": "mp", "alg": derivation's alg}
// Failures: "data did not match any variant of untagged enum
// SupportedMukSerializations", "no alg field was found in derivation",
// "failed to deserialize to JWK", or the crypto error's text.
tev::Result<tev_crypto_muk::Muk, tev_json::Error> deserialize_muk(tev_json::Deserializer& d);
// A string; anything else fails with "service account token is invalid:
// service account token did not contain device uuid".
tev::Result<tev_uuid::Uuid<tev_uuid::Device>, tev_json::Error> deserialize_device_uuid(tev_json::Deserializer& d);

}  // namespace tev_sdk_service_account::types

#endif  // TEV_SDK_TEV_SDK_SERVICE_ACCOUNT_TYPES_H_

// The sign-in lookup reply and the key-derivation record inside it (also
// carried in the service-account token).
//
//   AuthResponse          {"status", "accountKeyUuid", "sessionID", "userAuth",
//                          "newEmail", "newHost"}, all optional
//   AuthUserAuthResponse  {"alg", "iterations", "method", "salt"}, all required
//
// Read only. Members in any order; unknown keys skipped; a repeated key fails;
// the first missing required key in this order fails; the positional array
// form reads too. Nothing is checked beyond the JSON types and these
// conversions: "sessionID" must be a session id ("InvalidEncoding"), "newEmail"
// a valid address (its validation message); the iteration minimum, the salt's
// decoding and the method belong to the sign-in.
#ifndef TEV_VQ_TEV_VQ_TYPES_AUTH_H_
#define TEV_VQ_TEV_VQ_TYPES_AUTH_H_

#include <cstdint>
#include <optional>
#include <string>

#include "crypto/tev-crypto-session-key/session_key.h"
#include "foundation/tev-email-address/user_email.h"
#include "foundation/tev-json/json_record.h"

namespace tev_vq_types::auth {

// The device's standing with the server: "ok", "device-not-registered",
// "device-deleted" (exact); any other text is Unsupported, keeping it.
struct DeviceStatus {
  enum class Kind : std::uint8_t { Ok, DeviceNotRegistered, DeviceDeleted, Unsupported };
  Kind kind = Kind::Unsupported;
  std::string unsupported_text;  // the text received, for Unsupported only
  friend bool operator==(const DeviceStatus&, const DeviceStatus&) = default;
};

struct AuthUserAuthResponse {
  std::string alg;              // the key-derivation algorithm, unchanged
  std::uint32_t iterations = 0;  // 0 to 4294967295, an integer
  std::string method;           // the SRP method name
  std::string salt;             // base64url text, decoded by the sign-in
  friend bool operator==(const AuthUserAuthResponse&, const AuthUserAuthResponse&) = default;
};

struct AuthResponse {
  std::optional<DeviceStatus> status;
  std::optional<std::string> account_key_uuid;
  std::optional<tev_crypto_session_key::SessionId> session_id;
  std::optional<AuthUserAuthResponse> user_auth;
  std::optional<tev_email_address::UserEmail> new_email;
  std::optional<std::string> new_host;
};

// A JSON string (other kinds fail as a wrong type).
tev::Result<DeviceStatus, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<DeviceStatus>);
// "struct AuthUserAuthResponse".
tev::Result<AuthUserAuthResponse, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                             tev_json::Tag<AuthUserAuthResponse>);
// "struct AuthResponse".
tev::Result<AuthResponse, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<AuthResponse>);

}  // namespace tev_vq_types::auth

#endif  // TEV_VQ_TEV_VQ_TYPES_AUTH_H_

// The bodies of the SRP sign-in requests and their replies.
//
//   POST the start       {"userA": A's server hex}        -> {"userB": hex}
//   POST the key check   {"clientVerifyHash": M1 base64url} -> {"serverVerifyHash": base64url}
//   the completion (decrypted)                          -> {"userUuid": id}
//
// Replies are read by the usual record rules (object or array, unknown keys
// skipped, a repeated key fails); a "userB" or "serverVerifyHash" that does not
// convert fails with the SRP error's text. Requests are written compact.
#ifndef TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_AUTH_H_
#define TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_AUTH_H_

#include <string>

#include "crypto/tev-srp/exchange.h"
#include "foundation/tev-json/json_record.h"
#include "foundation/tev-uuid/uuid.h"

namespace tev_sdk_vq_client::routes::auth {

struct PostAuthRequest {
  std::string user_a;
  // {"userA":"<A>"}
  [[nodiscard]] tev::Result<std::string, tev_json::Error> serialize() const;
};

struct PostAuthResponse {
  tev_srp::BigB user_b;
};

struct ConfirmKeyRequest {
  std::string client_verify_hash;
  // {"clientVerifyHash":"<M1>"}
  [[nodiscard]] tev::Result<std::string, tev_json::Error> serialize() const;
};

struct ConfirmKeyResponse {
  tev_srp::ServerHash server_verify_hash;
};

struct CompleteAuthResponse {
  tev_uuid::Uuid<tev_uuid::User> user_uuid;  // not checked; may be empty
};

// "struct PostAuthResponse", "struct ConfirmKeyResponse", "struct CompleteAuthResponse".
tev::Result<PostAuthResponse, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<PostAuthResponse>);
tev::Result<ConfirmKeyResponse, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                           tev_json::Tag<ConfirmKeyResponse>);
tev::Result<CompleteAuthResponse, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                             tev_json::Tag<CompleteAuthResponse>);

}  // namespace tev_sdk_vq_client::routes::auth

#endif  // TEV_SDK_TEV_SDK_VQ_CLIENT_ROUTES_AUTH_H_

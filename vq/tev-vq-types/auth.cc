#include "vq/tev-vq-types/auth.h"

namespace tev_vq_types::auth {

tev::Result<DeviceStatus, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<DeviceStatus>) {
  TEV_ASSIGN_OR_RETURN(std::string text, tev_json::read<std::string>(d));
  if (text == "ok") return DeviceStatus{DeviceStatus::Kind::Ok, {}};
  if (text == "device-not-registered") return DeviceStatus{DeviceStatus::Kind::DeviceNotRegistered, {}};
  if (text == "device-deleted") return DeviceStatus{DeviceStatus::Kind::DeviceDeleted, {}};
  return DeviceStatus{DeviceStatus::Kind::Unsupported, std::move(text)};
}

tev::Result<AuthUserAuthResponse, tev_json::Error> read_json(tev_json::Deserializer& d,
                                                             tev_json::Tag<AuthUserAuthResponse>) {
  AuthUserAuthResponse r;
  TEV_TRY(tev_json::read_record(d, tev_json::Record{"AuthUserAuthResponse"}, tev_json::field("alg", r.alg),
                                tev_json::field("iterations", r.iterations), tev_json::field("method", r.method),
                                tev_json::field("salt", r.salt)));
  return r;
}

tev::Result<AuthResponse, tev_json::Error> read_json(tev_json::Deserializer& d, tev_json::Tag<AuthResponse>) {
  AuthResponse r;
  TEV_TRY(tev_json::read_record(
      d, tev_json::Record{"AuthResponse"}, tev_json::field("status", r.status),
      tev_json::field("accountKeyUuid", r.account_key_uuid),
      tev_json::field("sessionID", r.session_id, tev_crypto_session_key::read_optional_session_id),
      tev_json::field("userAuth", r.user_auth), tev_json::field("newEmail", r.new_email),
      tev_json::field("newHost", r.new_host)));
  return r;
}

}  // namespace tev_vq_types::auth

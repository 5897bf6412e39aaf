#include "sdk/tev-sdk-vq-client/authenticate_session.h"

#include <optional>
#include <string>
#include <utility>

#include "crypto/tev-crypto-session-key/session_key.h"
#include "sdk/tev-sdk-vq-client/routes/auth_api.h"

namespace tev_sdk_vq_client::auth_flow {
namespace {

using tev_vq_types::auth::AuthResponse;
using tev_vq_types::auth::DeviceStatus;

bool has_status(const AuthResponse& reply, DeviceStatus::Kind kind) {
  return reply.status.has_value() && reply.status->kind == kind;
}

}  // namespace

tev_async::Task<tev::Result<AuthResponse, Error>> handle_device_status(
    const UnauthenticatedVqClient& client, AuthResponse reply, const AccountDetails& account,
    const tev_uuid::Uuid<tev_uuid::User>* user_uuid, const tev_sdk_device::device::SdkDevice& device) {
  if (!reply.status.has_value()) co_return std::move(reply);
  if (!reply.session_id.has_value())
    co_return tev::Err(Error::new_internal_error("no session id found in auth lookup response"));
  const std::string session_id(reply.session_id->text());
  const std::string device_uuid = device.uuid();

  switch (reply.status->kind) {
    case DeviceStatus::Kind::Ok:
      co_return std::move(reply);
    case DeviceStatus::Kind::DeviceNotRegistered: {
      TEV_CO_TRY(co_await routes::auth::register_device(client, device, session_id));
      TEV_CO_ASSIGN_OR_RETURN(AuthResponse again,
                              co_await routes::auth::lookup_auth(client, account, user_uuid, device_uuid));
      if (has_status(again, DeviceStatus::Kind::DeviceNotRegistered))
        co_return tev::Err(Error::new_internal_error("could not register this device"));
      co_return std::move(again);
    }
    case DeviceStatus::Kind::DeviceDeleted: {
      TEV_CO_TRY(co_await routes::auth::reauthorize_device(client, device_uuid, session_id));
      TEV_CO_ASSIGN_OR_RETURN(AuthResponse again,
                              co_await routes::auth::lookup_auth(client, account, user_uuid, device_uuid));
      if (has_status(again, DeviceStatus::Kind::DeviceDeleted))
        co_return tev::Err(Error::device_specific(
            "cannot reauthorize this device because it was deleted in the meantime. re-try authentication"));
      co_return std::move(again);
    }
    case DeviceStatus::Kind::Unsupported:
      break;
  }
  co_return tev::Err(Error::new_internal_error("unknown device status returned by auth lookup"));
}

tev_async::Task<tev::Result<tev_uuid::Uuid<tev_uuid::User>, Error>> complete_auth(
    const AuthenticatedSession& session, const UnauthenticatedVqClient& client,
    const tev_uuid::Uuid<tev_uuid::User>* known_user_uuid, const tev_sdk_device::device::SdkDevice& device) {
  TEV_CO_ASSIGN_OR_RETURN(routes::auth::CompleteAuthResponse completed,
                          co_await routes::auth::complete_auth(session, client.base_url(), device.descriptor(),
                                                               client.throttle_token_source().get()));
  if (known_user_uuid != nullptr && !(completed.user_uuid == *known_user_uuid))
    co_return tev::Err(Error::new_internal_error("the server returned a session for a different user than expected"));
  co_return std::move(completed.user_uuid);
}

tev_async::Task<tev::Result<SignedIn, Error>> authenticate_session(
    UnauthenticatedSession session, const AuthProvider& credentials, const tev_sdk_device::device::SdkDevice& device,
    std::shared_ptr<ThrottleTokenSource> throttle_token_source) {
  AccountDetails account = credentials.to_account_details();
  const tev_uuid::Uuid<tev_uuid::User>* user_uuid = credentials.known_user_uuid();
  const UnauthenticatedVqClient client(account.sign_in_address, session, std::move(throttle_token_source));
  const std::string device_uuid = device.uuid();

  TEV_CO_ASSIGN_OR_RETURN(AuthResponse first,
                          co_await routes::auth::lookup_auth(client, account, user_uuid, device_uuid));
  TEV_CO_ASSIGN_OR_RETURN(AuthResponse reply,
                          co_await handle_device_status(client, std::move(first), account, user_uuid, device));

  if (reply.account_key_uuid.has_value() && *reply.account_key_uuid != account.secret_key.id.as_str())
    co_return tev::Err(Error::new_internal_error("secret key from lookup response did not match local sk"));
  if (!reply.user_auth.has_value())
    co_return tev::Err(Error::throttle_token("invalid user auth parameters within token"));
  TEV_CO_ASSIGN_OR_RETURN(tev_srp_x::X x, credentials.compute_srp_x());
  TEV_CO_ASSIGN_OR_RETURN(tev_srp_x::KdfParameters kdf, convert_to_kdf_params(*reply.user_auth));

  auto started = x.start_auth(account.email.as_str(), account.secret_key.id.as_str(), std::move(kdf));
  if (!started.has_value()) co_return tev::Err(Error::to_internal_error("when starting SRP auth", started.error()));
  if (!reply.session_id.has_value())
    co_return tev::Err(Error::new_internal_error("no session id present in auth lookup response"));
  tev_crypto_session_key::SessionId session_id = std::move(*reply.session_id);
  const std::string session_id_text(session_id.text());

  // Named, not braced in the co_await: g++ 12 destroys such temporaries twice.
  const routes::auth::PostAuthRequest start_request{started.value().user_a()};
  TEV_CO_ASSIGN_OR_RETURN(routes::auth::PostAuthResponse b,
                          co_await routes::auth::auth(client, start_request, session_id_text));
  auto pending = std::move(started).value().received_server_user_b(b.user_b);
  if (!pending.has_value())
    co_return tev::Err(Error::to_internal_error("receiving the bigB from the SRP exchange", pending.error()));

  const routes::auth::ConfirmKeyRequest proof_request{pending.value().client_verify_hash()};
  TEV_CO_ASSIGN_OR_RETURN(routes::auth::ConfirmKeyResponse m2,
                          co_await routes::auth::confirm_key(client, proof_request, session_id_text));
  auto raw_key = std::move(pending).value().received_server_hash(std::move(m2.server_verify_hash));
  if (!raw_key.has_value())
    co_return tev::Err(Error::to_internal_error("verifying the server hash in the SRP exchange", raw_key.error()));

  auto session_key = tev_crypto_session_key::SessionKey::from_srp(std::move(session_id), std::move(raw_key).value());
  if (!session_key.has_value())
    co_return tev::Err(Error::to_internal_error("acquiring session key from raw session key", session_key.error()));
  TEV_CO_ASSIGN_OR_RETURN(std::shared_ptr<AuthenticatedSession> signed_in,
                          AuthenticatedSession::establish(std::move(session_key).value(), std::move(session)));

  TEV_CO_ASSIGN_OR_RETURN(tev_uuid::Uuid<tev_uuid::User> user,
                          co_await complete_auth(*signed_in, client, user_uuid, device));
  co_return SignedIn{std::move(signed_in),
                     refresh_credentials::RefreshCredentials(std::move(account), std::move(x), std::move(user))};
}

}  // namespace tev_sdk_vq_client::auth_flow

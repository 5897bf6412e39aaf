/*
 * Sends the sign-in requests and turns their replies into typed results. A function with a body
 * serializes it first and returns an Internal error before anything is sent if that fails. Calls
 * made before a session exists hand a RequestBuilder to the unauthenticated client, which also
 * reads the reply; complete_auth does the sealing, sending, opening and reading itself on the
 * session. No state is kept here: the caller carries the session id from call to call. Reference
 * and view arguments are not copied into the coroutines, so they must outlive the returned task.
 */
#include "sdk/tev-sdk-vq-client/routes/auth_api.h"

#include <utility>

#include "foundation/tev-json/json_writer.h"
#include "sdk/tev-sdk-api-url-formatting/format_url.h"
#include "sdk/tev-sdk-vq-client/authenticated_client.h"

namespace tev_sdk_vq_client::routes::auth {
namespace {

Bytes to_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Copies the id into the map, so the headers do not depend on the caller's view once they are
// built.
HeaderMap session_header(std::string_view session_id) {
  HeaderMap headers;
  headers.emplace(std::string(kSessionIdHeader), std::string(session_id));
  return headers;
}

// A JSON body that this writer cannot produce is a broken invariant.
tev::Result<Bytes, Error> serialized(tev::Result<std::string, tev_json::Error> text, std::string_view context) {
  // The context says which body failed and the writer's error supplies the detail, so callers pass
  // wording that fits their own request.
  if (!text.has_value()) return tev::Err(Error::to_internal_error(context, text.error()));
  return to_bytes(text.value());
}

}  // namespace

tev::Result<std::string, tev_json::Error> lookup_body(const auth_flow::AccountDetails& account,
                                                      const tev_uuid::Uuid<tev_uuid::User>* user_uuid,
                                                      std::string_view device_uuid) {
  tev_json::Writer w;
  w.begin_object();
  w.field("email", account.email.as_str());
  w.field("skFormat", account.secret_key.format);
  w.field("skid", account.secret_key.id.as_str());
  w.field("deviceUuid", device_uuid);
  // A null pointer leaves the key out altogether; it is not written as null. The writer emits
  // members in call order, so this one comes last.
  if (user_uuid != nullptr) w.field("userUuid", user_uuid->as_str());
  w.end_object();
  return std::move(w).finish();
}

tev::Result<std::string, Error> device_registration_body(const tev_sdk_device::device::SdkDevice& device) {
  // Looked up before the writer starts because it can fail. Its error carries the same context as
  // a writer failure below, so both read as a failed device registration.
  auto os_name = device.os_name();
  if (!os_name.has_value()) return tev::Err(Error::to_internal_error("when registering device", os_name.error()));
  tev_json::Writer w;
  w.begin_object();
  w.field("uuid", device.uuid());
  w.field("clientName", device.client_name());
  w.field("clientVersion", device.client_version());
  // The client id goes out under "name", while the client's name goes under "clientName" above;
  // the two are easy to swap when editing this list.
  w.field("name", device.client_id());
  w.field("model", device.model());
  w.field("osName", os_name.value().text());
  w.field("osVersion", device.os_version());
  w.field("userAgent", device.analytics_user_agent());
  w.end_object();
  auto text = std::move(w).finish();
  if (!text.has_value()) return tev::Err(Error::to_internal_error("when registering device", text.error()));
  return std::move(text).value();
}

tev_async::Task<tev::Result<tev_vq_types::auth::AuthResponse, Error>> lookup_auth(
    const UnauthenticatedVqClient& client, const auth_flow::AccountDetails& account,
    const tev_uuid::Uuid<tev_uuid::User>* user_uuid, std::string_view device_uuid) {
  // Both the writer's result and its conversion to bytes are settled here, so the request below is
  // built only from a complete body.
  tev::Result<Bytes, Error> body =
      serialized(lookup_body(account, user_uuid, device_uuid), "when serializing the auth lookup body");
  if (!body.has_value()) co_return tev::Err(std::move(body).error());
  RequestBuilder builder =
      RequestBuilder(StandardMethod::Post, {"api", "v3", "auth", "start"}).with_body(std::move(body).value());
  co_return co_await client.request_unencrypted<tev_vq_types::auth::AuthResponse>(std::move(builder));
}

tev_async::Task<tev::Result<void, Error>> register_device(const UnauthenticatedVqClient& client,
                                                          const tev_sdk_device::device::SdkDevice& device,
                                                          std::string_view session_id) {
  tev::Result<std::string, Error> body = device_registration_body(device);
  if (!body.has_value()) co_return tev::Err(std::move(body).error());
  RequestBuilder builder = RequestBuilder(StandardMethod::Post, {"api", "v1", "device"})
                               .with_headers(session_header(session_id))
                               .with_body(to_bytes(body.value()));
  // The reply is read as a generic JSON value and then dropped: the caller learns only whether the
  // call succeeded. A reply that cannot be read as JSON therefore still counts as a failure.
  auto reply = co_await client.request_unencrypted<tev_json::Value>(std::move(builder));
  if (!reply.has_value()) co_return tev::Err(std::move(reply).error());
  co_return tev::Result<void, Error>();
}

tev_async::Task<tev::Result<void, Error>> reauthorize_device(const UnauthenticatedVqClient& client,
                                                             std::string_view device_uuid,
                                                             std::string_view session_id) {
  // The device is named by a path segment and the session by the header, so there is nothing to
  // serialize and no error can arise before the send. As in register_device, the reply's content
  // is dropped.
  RequestBuilder builder =
      RequestBuilder(StandardMethod::Put, {"api", "v1", "device", std::string(device_uuid), "reauthorize"})
          .with_headers(session_header(session_id));
  auto reply = co_await client.request_unencrypted<tev_json::Value>(std::move(builder));
  if (!reply.has_value()) co_return tev::Err(std::move(reply).error());
  co_return tev::Result<void, Error>();
}

tev_async::Task<tev::Result<PostAuthResponse, Error>> auth(const UnauthenticatedVqClient& client,
                                                           const PostAuthRequest& request,
                                                           std::string_view session_id) {
  // The request holds A already in its text form; here it is only wrapped in JSON. The session id
  // travels in a header and not in the body, which ties this exchange to the earlier lookup.
  tev::Result<Bytes, Error> body = serialized(request.serialize(), "serializing auth request");
  if (!body.has_value()) co_return tev::Err(std::move(body).error());
  RequestBuilder builder = RequestBuilder(StandardMethod::Post, {"api", "v2", "auth"})
                               .with_headers(session_header(session_id))
                               .with_body(std::move(body).value());
  co_return co_await client.request_unencrypted<PostAuthResponse>(std::move(builder));
}

tev_async::Task<tev::Result<ConfirmKeyResponse, Error>> confirm_key(const UnauthenticatedVqClient& client,
                                                                    const ConfirmKeyRequest& request,
                                                                    std::string_view session_id) {
  // Same path as auth, with the client's hash as the body. The server's hash is only read here;
  // comparing it with the expected one is left to the caller.
  tev::Result<Bytes, Error> body = serialized(request.serialize(), "failed to serialize client_hash");
  if (!body.has_value()) co_return tev::Err(std::move(body).error());
  RequestBuilder builder = RequestBuilder(StandardMethod::Post, {"api", "v2", "auth", "confirm-key"})
                               .with_headers(session_header(session_id))
                               .with_body(std::move(body).value());
  co_return co_await client.request_unencrypted<ConfirmKeyResponse>(std::move(builder));
}

// Runs in a fixed order: write the body, add the throttling header, seal, send, open, read. A
// failure at one step returns at once, so a failure before the send means no request goes out.
tev_async::Task<tev::Result<CompleteAuthResponse, Error>> complete_auth(const AuthenticatedSession& session,
                                                                        std::string_view base_url,
                                                                        std::string_view client_descriptor,
                                                                        ThrottleTokenSource* throttle_token_source) {
  tev_json::Writer w;
  w.begin_object();
  w.field("client", client_descriptor);
  // The "device" key is written with an explicit null, so the object has two members whatever the
  // caller passes.
  w.key("device");
  w.null();
  w.end_object();
  tev::Result<Bytes, Error> plain = serialized(std::move(w).finish(), "when serializing request body");
  if (!plain.has_value()) co_return tev::Err(std::move(plain).error());

  HeaderMap headers;
  // Headers stay outside the sealed body, so the token is put in the map and not in the JSON.
  // Doing it before the encryption avoids sealing a body that would not be sent.
  if (auto throttled = insert_throttle_token_header(headers, throttle_token_source); !throttled.has_value())
    co_return tev::Err(std::move(throttled).error());
  // The session's request below is given bytes that are already sealed, so passing it the plain
  // body would skip the encryption.
  tev::Result<Bytes, Error> sealed = encrypt_bytes(plain.value(), session);
  if (!sealed.has_value()) co_return tev::Err(std::move(sealed).error());
  const std::vector<std::string> path = {"api", "v2", "auth", "complete"};
  std::string url = tev_sdk_api_url_formatting::format_url(base_url, path, {});
  tev::Result<Bytes, Error> reply =
      co_await session.request(StandardMethod::Post, std::move(url), std::move(headers), std::move(sealed).value());
  if (!reply.has_value()) co_return tev::Err(std::move(reply).error());
  // The reply arrives sealed and must be opened before it is parsed. The plaintext is held as
  // SecretBytes, and the reader gets only a span into it, so opened has to stay alive during the
  // read.
  tev::Result<tev::SecretBytes, Error> opened = session.decrypt_response(reply.value());
  if (!opened.has_value()) co_return tev::Err(std::move(opened).error());
  // An empty "userUuid" passes this read, so a successful result does not by itself prove that a
  // user id was returned.
  co_return read_reply<CompleteAuthResponse>(opened.value().span(), kCompletionReadingContext);
}

}  // namespace tev_sdk_vq_client::routes::auth

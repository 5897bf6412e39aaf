#include "sdk/tev-sdk-vq-client/authenticated_client.h"

#include <utility>

#include "sdk/tev-sdk-api-url-formatting/format_url.h"
#include "crypto/tev-crypto-jweb/jweb.h"
#include "sdk/tev-sdk-vq-client/success_response.h"

namespace tev_sdk_vq_client {
namespace {

// The body a send carries: the envelope of the builder's body under this
// session's key (made anew for each send), the builder's body itself with
// encryption off (`plain`, one buffer that a resend shares), or nothing for
// methods without a body.
tev::Result<RequestBody, Error> body_to_send(const RequestBuilder& builder, const std::shared_ptr<const Bytes>& plain,
                                             const AuthenticatedSession& session) {
  if (!builder.method.carries_body()) return RequestBody(Bytes());
  if (!builder.encrypt_body) return RequestBody(plain);
  tev::Result<Bytes, Error> sealed = encrypt_bytes(builder.body, session);
  if (!sealed.has_value()) return tev::Err(std::move(sealed).error());
  return RequestBody(std::move(sealed).value());
}

std::string_view reply_text(const Bytes& reply) {
  return std::string_view(reinterpret_cast<const char*>(reply.data()), reply.size());
}

}  // namespace

AuthenticatedVqClient::AuthenticatedVqClient(std::string base_url, std::shared_ptr<SessionRefresher> session_refresher,
                                             HeaderMap default_headers,
                                             std::shared_ptr<ThrottleTokenSource> throttle_token_source)
    : base_url_(std::move(base_url)),
      session_refresher_(std::move(session_refresher)),
      default_headers_(std::move(default_headers)),
      throttle_token_source_(std::move(throttle_token_source)) {}

tev_async::Task<tev::Result<AuthenticatedVqClient::Sent, Error>> AuthenticatedVqClient::send(
    RequestBuilder builder) const {
  if (auto valid = validate(builder.method, builder.body); !valid.has_value())
    co_return tev::Err(std::move(valid).error());
  if (auto path = check_path(builder.path); !path.has_value()) co_return tev::Err(std::move(path).error());
  if (auto query = check_query(builder.query_parameters); !query.has_value())
    co_return tev::Err(std::move(query).error());
  if (auto throttled = insert_throttle_token_header(builder.headers, throttle_token_source_.get());
      !throttled.has_value())
    co_return tev::Err(std::move(throttled).error());

  tev::Result<std::shared_ptr<const AuthenticatedSession>, Error> session = co_await session_refresher_->get_session();
  if (!session.has_value()) co_return tev::Err(std::move(session).error());
  std::shared_ptr<const AuthenticatedSession> current = std::move(session).value();

  const std::string url = tev_sdk_api_url_formatting::format_url(base_url_, builder.path, builder.query_parameters);
  for (const auto& [name, value] : default_headers_) builder.headers.insert_or_assign(name, value);

  // An unencrypted body moves into one immutable buffer that every send
  // shares, so a large upload is never held twice.
  std::shared_ptr<const Bytes> plain;
  if (builder.method.carries_body() && !builder.encrypt_body)
    plain = std::make_shared<const Bytes>(std::exchange(builder.body, Bytes()));
  // Each send under `session` seals the body anew (a read resent on a new
  // connection, the resend after a 401).
  const auto body_under = [&](const AuthenticatedSession& session) -> BodyForSend {
    return [&builder, &plain, &session] { return body_to_send(builder, plain, session); };
  };
  const SendOptions options{.reads_only = builder.reads_only, .max_reply_bytes = builder.max_reply_bytes};
  tev::Result<Bytes, Error> reply =
      co_await current->request(builder.method, url, builder.headers, body_under(*current), options);

  if (!reply.has_value() && reply.error().kind() == Error::Kind::Unauthorized) {
    tev::Result<void, Error> refreshed = co_await session_refresher_->refresh_session();
    if (!refreshed.has_value()) co_return tev::Err(std::move(refreshed).error());
    tev::Result<std::shared_ptr<const AuthenticatedSession>, Error> fresh = co_await session_refresher_->get_session();
    if (!fresh.has_value()) co_return tev::Err(std::move(fresh).error());
    current = std::move(fresh).value();
    reply = co_await current->request(builder.method, url, builder.headers, body_under(*current), options);
  }
  if (!reply.has_value()) co_return tev::Err(std::move(reply).error());
  co_return Sent{std::move(reply).value(), std::move(current)};
}

tev_async::Task<tev::Result<tev::SecretBytes, Error>> AuthenticatedVqClient::request_raw_bytes(
    RequestBuilder builder) const {
  const bool decrypt = builder.decrypt_response;
  tev::Result<Sent, Error> sent = co_await send(std::move(builder));
  if (!sent.has_value()) co_return tev::Err(std::move(sent).error());
  // The received buffer itself, not a copy: a file download is decrypted in it.
  if (!decrypt) co_return tev::SecretBytes(std::move(sent.value().reply));
  co_return sent.value().session->decrypt_response(sent.value().reply);
}

tev_async::Task<tev::Result<void, Error>> AuthenticatedVqClient::request_without_response(
    RequestBuilder builder) const {
  tev::Result<Sent, Error> sent = co_await send(std::move(builder));
  if (!sent.has_value()) co_return tev::Err(std::move(sent).error());
  const Bytes& reply = sent.value().reply;
  tev::Result<SuccessResponse, Error> success = read_reply<SuccessResponse>(reply, kAuthenticatedReadingContext);
  // Not the plain form: an envelope is opened with the session that carried
  // the request and read again; anything else keeps the reading error.
  if (!success.has_value() && tev_json::from_text<tev_crypto_jweb::JweB>(reply_text(reply)).has_value()) {
    tev::Result<tev::SecretBytes, Error> opened = sent.value().session->decrypt_response(reply);
    if (!opened.has_value()) co_return tev::Err(std::move(opened).error());
    success = read_reply<SuccessResponse>(opened.value().span(), kAuthenticatedReadingContext);
  }
  if (!success.has_value()) co_return tev::Err(std::move(success).error());
  if (success.value().success != 1)
    co_return tev::Err(Error::new_internal_error("unexpected success response from server"));
  co_return tev::Result<void, Error>();
}

}  // namespace tev_sdk_vq_client

#include "sdk/tev-sdk-vq-client/session.h"

#include <utility>

#include "crypto/tev-crypto/error.h"
#include "crypto/tev-random/random.h"
#include "foundation/tev-url/url.h"

namespace tev_sdk_vq_client {

UnauthenticatedSession::UnauthenticatedSession(std::string tev_user_agent, std::string analytics_user_agent,
                                               std::string client_descriptor,
                                               std::shared_ptr<tev_sdk_http_fetcher::HttpFetcher> fetcher,
                                               HeaderMap default_headers)
    : tev_user_agent_(std::move(tev_user_agent)),
      analytics_user_agent_(std::move(analytics_user_agent)),
      client_descriptor_(std::move(client_descriptor)),
      fetcher_(std::move(fetcher)),
      default_headers_(std::move(default_headers)) {}

namespace {

// True for a read (GET, HEAD) whose send on a kept connection died before
// any byte of the reply: the server may never have received it, and a read
// sent again changes nothing there.
bool resend_on_new_connection(const Method& method, const tev::Result<Bytes, tev_sdk_http_fetcher::Error>& reply) {
  if (reply.has_value() || !(method.is(StandardMethod::Get) || method.is(StandardMethod::Head))) return false;
  const tev_sdk_http_fetcher::HttpClientError* failure = reply.error().http_client();
  return failure != nullptr && failure->is_kept_connection_closed();
}

}  // namespace

tev_async::Task<tev::Result<Bytes, Error>> UnauthenticatedSession::request(Method method, std::string url,
                                                                           HeaderMap headers, RequestBody body,
                                                                           std::uint64_t max_reply_bytes) const {
  const std::function<HeaderMap()> same_headers = [&headers] { return headers; };
  co_return co_await send(method, std::move(url), same_headers, std::move(body), max_reply_bytes);
}

tev_async::Task<tev::Result<Bytes, Error>> UnauthenticatedSession::send(const Method& method, std::string url,
                                                                        const std::function<HeaderMap()>& headers_for_send,
                                                                        RequestBody body,
                                                                        std::uint64_t max_reply_bytes) const {
  const std::optional<tev_sdk_http_fetcher::Method> fetcher_method = method.to_fetcher_method();
  if (!fetcher_method.has_value()) co_return tev::Err(Error::new_internal_error("unsupported http method"));
  tev::Result<Bytes, tev_sdk_http_fetcher::Error> reply =
      co_await send_once(*fetcher_method, url, headers_for_send(), std::move(body), false, max_reply_bytes);
  // A read carries no body, so the resend needs none of it.
  if (resend_on_new_connection(method, reply))
    reply = co_await send_once(*fetcher_method, std::move(url), headers_for_send(), Bytes(), true, max_reply_bytes);
  if (!reply.has_value()) co_return tev::Err(Error::from(reply.error()));
  co_return std::move(reply).value();
}

tev_async::Task<tev::Result<Bytes, tev_sdk_http_fetcher::Error>> UnauthenticatedSession::send_once(
    tev_sdk_http_fetcher::Method method, std::string url, HeaderMap headers, RequestBody body, bool fresh_connection,
    std::uint64_t max_reply_bytes) const {
  headers.insert_or_assign(std::string(kTevUserAgentHeader), tev_user_agent_);
  headers.insert_or_assign(std::string(kUserAgentHeader), analytics_user_agent_);
  headers.insert_or_assign(std::string(kClientHeader), client_descriptor_);
  for (const auto& [name, value] : default_headers_) headers.insert_or_assign(name, value);
  tev_sdk_http_fetcher::HttpRequest exchange{method, std::move(url), to_fetcher_headers(headers), {},
                                             fresh_connection, max_reply_bytes};
  if (auto* shared = std::get_if<std::shared_ptr<const Bytes>>(&body))
    co_return co_await fetcher_->request_shared_body(std::move(exchange), std::move(*shared));
  exchange.body = std::move(std::get<Bytes>(body));
  co_return co_await fetcher_->request(std::move(exchange));
}

AuthenticatedSession::AuthenticatedSession(tev_crypto_session_key::SessionKey session_key,
                                           UnauthenticatedSession inner, std::uint64_t first_request_id)
    : session_key_(std::move(session_key)), inner_(std::move(inner)), request_counter_(first_request_id) {}

tev::Result<std::shared_ptr<AuthenticatedSession>, Error> AuthenticatedSession::establish(
    tev_crypto_session_key::SessionKey session_key, UnauthenticatedSession inner) {
  tev::Result<std::uint32_t, tev_random::Error> drawn = tev_random::random_u32_n(0xFFFFFF);
  if (!drawn.has_value())
    return tev::Err(Error::to_internal_error("when generating request id counter when establishing session",
                                             tev_crypto::Error::rng_error()));
  return std::make_shared<AuthenticatedSession>(std::move(session_key), std::move(inner),
                                                static_cast<std::uint64_t>(drawn.value()) + 1);
}

tev_async::Task<tev::Result<Bytes, Error>> AuthenticatedSession::request(Method method, std::string url,
                                                                         HeaderMap headers, RequestBody body,
                                                                         std::uint64_t max_reply_bytes) const {
  headers.insert_or_assign(std::string(kSessionIdHeader), std::string(session_id()));
  tev::Result<tev_url::Url, tev_url::ParseError> parsed = tev_url::Url::parse(url);
  if (!parsed.has_value())
    co_return tev::Err(Error::to_internal_error("attempting to send a request to a malformed URL", parsed.error()));
  // Each send takes its own request id and MAC.
  const std::function<HeaderMap()> signed_headers = [&] {
    HeaderMap out = headers;
    const std::uint64_t request_id = request_counter_.fetch_add(1, std::memory_order_seq_cst);
    out.insert_or_assign(std::string(kMacHeader), session_key_.request_mac(method.name(), parsed.value(), request_id));
    return out;
  };
  co_return co_await inner_.send(method, std::move(url), signed_headers, std::move(body), max_reply_bytes);
}

tev::Result<tev::SecretBytes, Error> AuthenticatedSession::decrypt_response(std::span<const std::uint8_t> bytes) const {
  tev::Result<tev::SecretBytes, tev_crypto_session_key::SessionKeyError> plain = session_key_.decrypt_jwe_b_bytes(bytes);
  if (!plain.has_value()) return tev::Err(Error::to_internal_error("when decrypting request body", plain.error()));
  return std::move(plain).value();
}

tev::Result<Bytes, Error> encrypt_bytes(std::span<const std::uint8_t> body, const AuthenticatedSession& session) {
  tev::Result<tev_crypto_jweb::JweB, tev_crypto_aes::AesError> sealed = session.session_key().aes_key().encrypt(body);
  if (!sealed.has_value()) return tev::Err(Error::to_internal_error("when encrypting request body", sealed.error()));
  tev::Result<Bytes, tev_crypto_jweb::JweBError> json = sealed.value().to_json();
  if (!json.has_value())
    return tev::Err(Error::to_internal_error("when serializing request body in authenticated request", json.error()));
  return std::move(json).value();
}

}  // namespace tev_sdk_vq_client

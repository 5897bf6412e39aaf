/*
 * Builds, signs and sends requests, sending a read a second time when its kept connection died
 * before any reply. Both request paths meet in UnauthenticatedSession::send, which asks a callback
 * for the headers and body of each send and passes them to send_once, where the client headers are
 * added and the shared fetcher is called. AuthenticatedSession supplies a callback that takes a
 * request id from its atomic counter and computes the MAC, so a resend is signed afresh. The
 * callbacks refer to locals of the calling coroutine, which awaits the send before it returns.
 */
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

// Reduces both kinds of body to one shared pointer, so a resend copies a pointer and not the
// bytes. Empty owned bytes leave that pointer null, the same state as a null shared buffer passed
// in.
BodyForSend same_body(RequestBody body) {
  std::shared_ptr<const Bytes> shared;
  if (auto* owned = std::get_if<Bytes>(&body)) {
    if (!owned->empty()) shared = std::make_shared<const Bytes>(std::move(*owned));
  } else {
    shared = std::get<std::shared_ptr<const Bytes>>(std::move(body));
  }
  return [shared = std::move(shared)]() -> tev::Result<RequestBody, Error> {
    // A null buffer becomes empty owned bytes, so send_once takes its plain request branch and no
    // null pointer from here reaches request_shared_body.
    if (!shared) return RequestBody(Bytes());
    return RequestBody(shared);
  };
}

namespace {

// True for a read whose send on a kept connection died before any byte of
// the reply: the server may never have received it, and a read sent again
// changes nothing there.
bool resend_on_new_connection(const SendOptions& options,
                              const tev::Result<Bytes, tev_sdk_http_fetcher::Error>& reply) {
  // The success test must come first, since a reply holds an error only when it has no value.
  // Requests that may change data stop here too, whatever the failure was.
  if (reply.has_value() || !options.reads_only) return false;
  const tev_sdk_http_fetcher::HttpClientError* failure = reply.error().http_client();
  return failure != nullptr && failure->is_kept_connection_closed();
}

}  // namespace

tev_async::Task<tev::Result<Bytes, Error>> UnauthenticatedSession::request(Method method, std::string url,
                                                                           HeaderMap headers, RequestBody body,
                                                                           SendOptions options) const {
  const BodyForSend body_for_send = same_body(std::move(body));
  // The headers are copied into each Outgoing rather than moved, because this may run twice and
  // the second send needs them intact.
  const std::function<tev::Result<Outgoing, Error>()> same_send = [&]() -> tev::Result<Outgoing, Error> {
    tev::Result<RequestBody, Error> made = body_for_send();
    if (!made.has_value()) return tev::Err(std::move(made).error());
    return Outgoing{headers, std::move(made).value()};
  };
  co_return co_await send(method, std::move(url), options, same_send);
}

// The method and make_send are taken by reference, so the caller must keep both alive until the
// task finishes. Awaiting it within the caller's own frame, as both request methods do, is enough.
tev_async::Task<tev::Result<Bytes, Error>> UnauthenticatedSession::send(
    const Method& method, std::string url, SendOptions options,
    const std::function<tev::Result<Outgoing, Error>()>& make_send) const {
  const std::optional<tev_sdk_http_fetcher::Method> fetcher_method = method.to_fetcher_method();
  // Checked before make_send runs, so an unsupported method uses up no request id.
  if (!fetcher_method.has_value()) co_return tev::Err(Error::new_internal_error("unsupported http method"));
  tev::Result<Outgoing, Error> first = make_send();
  if (!first.has_value()) co_return tev::Err(std::move(first).error());
  // The url is copied here because a resend still needs it; the second send can move it.
  tev::Result<Bytes, tev_sdk_http_fetcher::Error> reply =
      co_await send_once(*fetcher_method, url, std::move(first).value(), options, false);
  if (resend_on_new_connection(options, reply)) {
    tev::Result<Outgoing, Error> again = make_send();
    if (!again.has_value()) co_return tev::Err(std::move(again).error());
    // The second reply replaces the first and is not tested for another resend, so a request goes
    // out at most twice.
    reply = co_await send_once(*fetcher_method, std::move(url), std::move(again).value(), options, true);
  }
  if (!reply.has_value()) co_return tev::Err(Error::from(reply.error()));
  co_return std::move(reply).value();
}

tev_async::Task<tev::Result<Bytes, tev_sdk_http_fetcher::Error>> UnauthenticatedSession::send_once(
    tev_sdk_http_fetcher::Method method, std::string url, Outgoing outgoing, const SendOptions& options,
    bool fresh_connection) const {
  HeaderMap& headers = outgoing.headers;
  // Later writes win: the caller's headers are replaced by the three client headers, and those by
  // the defaults. A default named "User-Agent" would therefore be sent instead of
  // analytics_user_agent_.
  headers.insert_or_assign(std::string(kTevUserAgentHeader), tev_user_agent_);
  headers.insert_or_assign(std::string(kUserAgentHeader), analytics_user_agent_);
  headers.insert_or_assign(std::string(kClientHeader), client_descriptor_);
  for (const auto& [name, value] : default_headers_) headers.insert_or_assign(name, value);
  tev_sdk_http_fetcher::HttpRequest exchange{.method = method,
                                             .url = std::move(url),
                                             .headers = to_fetcher_headers(headers),
                                             .fresh_connection = fresh_connection,
                                             .max_reply_bytes = options.max_reply_bytes,
                                             .reads_only = options.reads_only};
  // A shared body travels beside the exchange, whose own body field stays unset; owned bytes are
  // moved into that field instead.
  if (auto* shared = std::get_if<std::shared_ptr<const Bytes>>(&outgoing.body))
    co_return co_await fetcher_->request_shared_body(std::move(exchange), std::move(*shared));
  exchange.body = std::move(std::get<Bytes>(outgoing.body));
  co_return co_await fetcher_->request(std::move(exchange));
}

AuthenticatedSession::AuthenticatedSession(tev_crypto_session_key::SessionKey session_key,
                                           UnauthenticatedSession inner, std::uint64_t first_request_id)
    : session_key_(std::move(session_key)), inner_(std::move(inner)), request_counter_(first_request_id) {}

tev::Result<std::shared_ptr<AuthenticatedSession>, Error> AuthenticatedSession::establish(
    tev_crypto_session_key::SessionKey session_key, UnauthenticatedSession inner) {
  tev::Result<std::uint32_t, tev_random::Error> drawn = tev_random::random_u32_n(0xFFFFFF);
  // The generator's own error is dropped, and a fixed RngError is reported in its place.
  if (!drawn.has_value())
    return tev::Err(Error::to_internal_error("when generating request id counter when establishing session",
                                             tev_crypto::Error::rng_error()));
  // The draw runs from 0 to 16777214, so adding 1 gives 1 to 16777215 and no session starts at id
  // 0.
  return std::make_shared<AuthenticatedSession>(std::move(session_key), std::move(inner),
                                                static_cast<std::uint64_t>(drawn.value()) + 1);
}

tev_async::Task<tev::Result<Bytes, Error>> AuthenticatedSession::request(Method method, std::string url,
                                                                         HeaderMap headers, BodyForSend body,
                                                                         SendOptions options) const {
  // Set once, outside the callback, because the session id is the same for both sends while the
  // MAC is not.
  headers.insert_or_assign(std::string(kSessionIdHeader), std::string(session_id()));
  tev::Result<tev_url::Url, tev_url::ParseError> parsed = tev_url::Url::parse(url);
  if (!parsed.has_value())
    co_return tev::Err(Error::to_internal_error("attempting to send a request to a malformed URL", parsed.error()));
  // Each send takes its own body, then its own request id and MAC: a body
  // that cannot be made uses up no request id.
  const std::function<tev::Result<Outgoing, Error>()> signed_send = [&]() -> tev::Result<Outgoing, Error> {
    tev::Result<RequestBody, Error> made = body();
    if (!made.has_value()) return tev::Err(std::move(made).error());
    // Works on a copy, so a resend starts again from the unsigned headers.
    HeaderMap out = headers;
    // fetch_add returns the value before the increment: with the counter at 41 this send signs
    // with 41 and leaves 42 for the next. Requests running at once on a shared session thus get
    // different ids.
    const std::uint64_t request_id = request_counter_.fetch_add(1, std::memory_order_seq_cst);
    out.insert_or_assign(std::string(kMacHeader), session_key_.request_mac(method.name(), parsed.value(), request_id));
    return Outgoing{std::move(out), std::move(made).value()};
  };
  // The callback uses the session's key and counter through this, so the session must outlive the
  // task.
  co_return co_await inner_.send(method, std::move(url), options, signed_send);
}

tev_async::Task<tev::Result<Bytes, Error>> AuthenticatedSession::request(Method method, std::string url,
                                                                         HeaderMap headers, RequestBody body,
                                                                         SendOptions options) const {
  // same_body returns a BodyForSend, which selects the overload above; passing the RequestBody
  // itself would call this one again without end.
  co_return co_await request(std::move(method), std::move(url), std::move(headers), same_body(std::move(body)),
                             options);
}

// Uses this session's own key, so a reply has to be opened with the session whose key sealed it.
// The plaintext stays in SecretBytes on its way to the caller.
tev::Result<tev::SecretBytes, Error> AuthenticatedSession::decrypt_response(std::span<const std::uint8_t> bytes) const {
  tev::Result<tev::SecretBytes, tev_crypto_session_key::SessionKeyError> plain = session_key_.decrypt_jwe_b_bytes(bytes);
  if (!plain.has_value()) return tev::Err(Error::to_internal_error("when decrypting request body", plain.error()));
  return std::move(plain).value();
}

// Encrypts first, then serializes the envelope, each step failing with its own context. It takes
// no request id, so a BodyForSend can call it for each send before signing; the session passed
// must be the one that sends the request.
tev::Result<Bytes, Error> encrypt_bytes(std::span<const std::uint8_t> body, const AuthenticatedSession& session) {
  tev::Result<tev_crypto_jweb::JweB, tev_crypto_aes::AesError> sealed = session.session_key().aes_key().encrypt(body);
  if (!sealed.has_value()) return tev::Err(Error::to_internal_error("when encrypting request body", sealed.error()));
  tev::Result<Bytes, tev_crypto_jweb::JweBError> json = sealed.value().to_json();
  if (!json.has_value())
    return tev::Err(Error::to_internal_error("when serializing request body in authenticated request", json.error()));
  return std::move(json).value();
}

}  // namespace tev_sdk_vq_client

// The two sessions every request leaves through.
//
// UnauthenticatedSession::request is the send step: it adds the headers that
// name the client ("TEV-User-Agent", "User-Agent", "X-Norvane-Client"), then
// the session's default headers (each replacing a header of the same name),
// and hands the exchange to the shared transport. HTTP statuses and transport
// failures come back as the server connection's error kinds.
//
// AuthenticatedSession::request signs first: "X-Norvane-Session-Id", then the
// URL is parsed, a request id taken (one atomic fetch-and-add; the counter is
// the session's only mutable state) and "X-Norvane-MAC" computed over the
// method, the parsed URL and that id. Sessions are shared through
// std::shared_ptr by the refresher and every request in flight.
//
// A request that may change data goes out once, on a new connection. A read
// (a request whose route says it only reads, whatever its method) may use a
// kept connection; when its send there died before any reply byte it is sent
// once more, on a new connection, made anew: a signed one takes a new request
// id and MAC, a sealed body a new envelope, so that no request id is ever
// sent twice.
#ifndef TEV_SDK_TEV_SDK_VQ_CLIENT_SESSION_H_
#define TEV_SDK_TEV_SDK_VQ_CLIENT_SESSION_H_

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "crypto/tev-crypto-session-key/session_key.h"
#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "sdk/tev-sdk-http-fetcher/http_fetcher.h"
#include "sdk/tev-sdk-vq-client/error.h"
#include "sdk/tev-sdk-vq-client/request_builder.h"

namespace tev_sdk_vq_client {

inline constexpr std::string_view kTevUserAgentHeader = "TEV-User-Agent";
inline constexpr std::string_view kUserAgentHeader = "User-Agent";
inline constexpr std::string_view kClientHeader = "X-Norvane-Client";
inline constexpr std::string_view kSessionIdHeader = "X-Norvane-Session-Id";
inline constexpr std::string_view kMacHeader = "X-Norvane-MAC";
inline constexpr std::string_view kDataConsistencyHeader = "TEV-Data-Consistency";

// The default headers of a service-account client, for both its clients and
// its sessions: "TEV-Data-Consistency": "eventual".
inline HeaderMap service_account_default_headers() { return {{std::string(kDataConsistencyHeader), "eventual"}}; }

// A request's body: bytes the request owns, or one buffer shared with the
// sender, which keeps it to send again (null: no body).
using RequestBody = std::variant<Bytes, std::shared_ptr<const Bytes>>;

// The body of each send of one request, made again for a resend (a sealed
// body takes a new envelope each time).
using BodyForSend = std::function<tev::Result<RequestBody, Error>()>;
// A body that is the same for every send: owned bytes move into one buffer
// that each send shares.
BodyForSend same_body(RequestBody body);

// What one send of a request carries; a resend makes it anew.
struct Outgoing {
  HeaderMap headers;
  RequestBody body;
};

// What a request's route says of it besides its contents.
struct SendOptions {
  // The route only reads (RequestBuilder::reads_only).
  bool reads_only = false;
  // A reply body longer than this fails.
  std::uint64_t max_reply_bytes = tev_sdk_http_fetcher::kMaxReplyBytes;
};

class UnauthenticatedSession {
 public:
  UnauthenticatedSession(std::string tev_user_agent, std::string analytics_user_agent, std::string client_descriptor,
                         std::shared_ptr<tev_sdk_http_fetcher::HttpFetcher> fetcher, HeaderMap default_headers);

  // The send step, with the resend of a read whose kept connection died. The
  // method must be one that validate accepts.
  tev_async::Task<tev::Result<Bytes, Error>> request(Method method, std::string url, HeaderMap headers,
                                                     RequestBody body, SendOptions options = {}) const;
  // The same step with each send made by `make_send`: called for the first
  // send and again for a resend (a signed request takes a new request id and
  // MAC each time, a sealed body a new envelope). Its failure ends the
  // request there. The method must be one that validate accepts.
  tev_async::Task<tev::Result<Bytes, Error>> send(const Method& method, std::string url, SendOptions options,
                                                  const std::function<tev::Result<Outgoing, Error>()>& make_send) const;

  const std::string& tev_user_agent() const { return tev_user_agent_; }
  const std::string& analytics_user_agent() const { return analytics_user_agent_; }
  const std::string& client_descriptor() const { return client_descriptor_; }
  const HeaderMap& default_headers() const { return default_headers_; }
  const std::shared_ptr<tev_sdk_http_fetcher::HttpFetcher>& fetcher() const { return fetcher_; }

 private:
  // One send, with the transport's own failure; `fresh_connection`: never on
  // a kept connection.
  tev_async::Task<tev::Result<Bytes, tev_sdk_http_fetcher::Error>> send_once(tev_sdk_http_fetcher::Method method,
                                                                             std::string url, Outgoing outgoing,
                                                                             const SendOptions& options,
                                                                             bool fresh_connection) const;

  std::string tev_user_agent_;
  std::string analytics_user_agent_;
  std::string client_descriptor_;
  std::shared_ptr<tev_sdk_http_fetcher::HttpFetcher> fetcher_;
  HeaderMap default_headers_;
};

class AuthenticatedSession {
 public:
  // `first_request_id` is the id the first request takes.
  AuthenticatedSession(tev_crypto_session_key::SessionKey session_key, UnauthenticatedSession inner,
                       std::uint64_t first_request_id);
  // A session whose first request id is drawn uniformly from 1..=16777215;
  // Internal "when generating request id counter when establishing session:
  // RngError" without randomness.
  [[nodiscard]] static tev::Result<std::shared_ptr<AuthenticatedSession>, Error> establish(
      tev_crypto_session_key::SessionKey session_key, UnauthenticatedSession inner);

  AuthenticatedSession(const AuthenticatedSession&) = delete;
  AuthenticatedSession& operator=(const AuthenticatedSession&) = delete;

  // Signs and sends; a read resent after its kept connection died takes a new
  // request id and a body made anew by `body`. A URL the parser refuses fails
  // before a request id is taken, and so does a body that cannot be made.
  tev_async::Task<tev::Result<Bytes, Error>> request(Method method, std::string url, HeaderMap headers,
                                                     BodyForSend body, SendOptions options = {}) const;
  // The same with one body for every send.
  tev_async::Task<tev::Result<Bytes, Error>> request(Method method, std::string url, HeaderMap headers,
                                                     RequestBody body, SendOptions options = {}) const;
  // Opens a reply envelope with the session key ("when decrypting request body: ...").
  [[nodiscard]] tev::Result<tev::SecretBytes, Error> decrypt_response(std::span<const std::uint8_t> bytes) const;

  const tev_crypto_session_key::SessionKey& session_key() const { return session_key_; }
  std::string_view session_id() const { return session_key_.session_id().text(); }
  const UnauthenticatedSession& inner() const { return inner_; }
  // The id the next request will take.
  std::uint64_t next_request_id() const { return request_counter_.load(); }

 private:
  tev_crypto_session_key::SessionKey session_key_;
  UnauthenticatedSession inner_;
  mutable std::atomic<std::uint64_t> request_counter_;
};

// The JSON of a JWE-B envelope holding `body` encrypted with the session key
// ("when encrypting request body: ...", "when serializing request body in
// authenticated request: ..."). An empty body gives a complete envelope too.
[[nodiscard]] tev::Result<Bytes, Error> encrypt_bytes(std::span<const std::uint8_t> body,
                                                      const AuthenticatedSession& session);

}  // namespace tev_sdk_vq_client

#endif  // TEV_SDK_TEV_SDK_VQ_CLIENT_SESSION_H_

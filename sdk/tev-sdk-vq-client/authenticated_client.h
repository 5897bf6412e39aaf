// AuthenticatedVqClient: sends every request of a signed-in client.
//
//   TEV_ASSIGN_OR_RETURN(VaultRecord vault,
//       co_await client.request<VaultRecord>(RequestBuilder(StandardMethod::Get, {"api", "v1", "vault", id})));
//
// request_raw_bytes, in order: validate the method and body, check the path
// and query texts, add the throttling token, take the current session, build
// the URL, add the default headers, encrypt a POST/PUT/PATCH body (unless
// encrypt_body is off; other methods send no body), sign and send. On HTTP 401
// the session is refreshed once and the request sent once more with the new
// session (body encrypted anew); the second answer is final. The reply is
// opened with the session that carried it unless decrypt_response is off.
// A route marked as a read (RequestBuilder::reads_only) may go out on a kept
// connection; when that connection died before any reply byte the session
// sends it once more, signed and sealed anew.
//
// Shared by all operations of one client; any number of requests may run at once.
#ifndef TEV_SDK_TEV_SDK_VQ_CLIENT_AUTHENTICATED_CLIENT_H_
#define TEV_SDK_TEV_SDK_VQ_CLIENT_AUTHENTICATED_CLIENT_H_

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-base/secret.h"
#include "foundation/tev-json/json_record.h"
#include "sdk/tev-sdk-vq-client/error.h"
#include "sdk/tev-sdk-vq-client/request_builder.h"
#include "sdk/tev-sdk-vq-client/session_refresher.h"
#include "sdk/tev-sdk-vq-client/success_response.h"
#include "sdk/tev-sdk-vq-client/throttle_token_header.h"

namespace tev_sdk_vq_client {

inline constexpr std::string_view kAuthenticatedReadingContext =
    "when deserializing HTTP responses into the corresponding types in authenticated requests";

// Reads reply bytes into a record; a reading failure is Internal with `context`.
template <class T>
tev::Result<T, Error> read_reply(std::span<const std::uint8_t> bytes, std::string_view context) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  tev::Result<T, tev_json::Error> value = tev_json::from_text<T>(text);
  if (!value.has_value()) return tev::Err(Error::to_internal_error(context, value.error()));
  return std::move(value).value();
}

class AuthenticatedVqClient {
 public:
  AuthenticatedVqClient(std::string base_url, std::shared_ptr<SessionRefresher> session_refresher,
                        HeaderMap default_headers, std::shared_ptr<ThrottleTokenSource> throttle_token_source);

  // The reply body: plain when decrypt_response is on, else as received.
  tev_async::Task<tev::Result<tev::SecretBytes, Error>> request_raw_bytes(RequestBuilder builder) const;

  // request_raw_bytes, then the reply read as JSON into T.
  template <class T>
  tev_async::Task<tev::Result<T, Error>> request(RequestBuilder builder) const {
    tev::Result<tev::SecretBytes, Error> raw = co_await request_raw_bytes(std::move(builder));
    if (!raw.has_value()) co_return tev::Err(std::move(raw).error());
    co_return read_reply<T>(raw.value().span(), kAuthenticatedReadingContext);
  }

  // The reply must be {"success": 1} ("unexpected success response from
  // server"), in plain JSON or sealed under the session that carried the
  // request; a sealed reply that does not open fails as any reply does
  // ("when decrypting request body: ..."). The decrypt_response switch is not
  // looked at.
  tev_async::Task<tev::Result<void, Error>> request_without_response(RequestBuilder builder) const;

  const std::string& base_url() const { return base_url_; }
  const HeaderMap& default_headers() const { return default_headers_; }
  const std::shared_ptr<SessionRefresher>& session_refresher() const { return session_refresher_; }
  const std::shared_ptr<ThrottleTokenSource>& throttle_token_source() const { return throttle_token_source_; }

 private:
  // The reply as received, with the session whose send it answers.
  struct Sent {
    Bytes reply;
    std::shared_ptr<const AuthenticatedSession> session;
  };
  // Everything of request_raw_bytes but opening the reply.
  tev_async::Task<tev::Result<Sent, Error>> send(RequestBuilder builder) const;

  std::string base_url_;
  std::shared_ptr<SessionRefresher> session_refresher_;
  HeaderMap default_headers_;
  std::shared_ptr<ThrottleTokenSource> throttle_token_source_;
};

}  // namespace tev_sdk_vq_client

#endif  // TEV_SDK_TEV_SDK_VQ_CLIENT_AUTHENTICATED_CLIENT_H_

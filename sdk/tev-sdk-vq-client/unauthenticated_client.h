// UnauthenticatedVqClient: sends the sign-in exchange before a session exists.
//
// request_unencrypted: validate, check the path, add the throttling token,
// build the URL from the path alone (query pairs are never sent here, and the
// URL ends in "?"), send the builder's headers and body unchanged through the
// session's send step (no session header, no MAC, no encryption, no refresh:
// a 401 is Unauthorized), and read the plain reply as JSON into T.
#ifndef TEV_SDK_TEV_SDK_VQ_CLIENT_UNAUTHENTICATED_CLIENT_H_
#define TEV_SDK_TEV_SDK_VQ_CLIENT_UNAUTHENTICATED_CLIENT_H_

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "sdk/tev-sdk-device/device.h"
#include "sdk/tev-sdk-http-fetcher/http_fetcher.h"
#include "sdk/tev-sdk-vq-client/authenticated_client.h"
#include "sdk/tev-sdk-vq-client/error.h"
#include "sdk/tev-sdk-vq-client/request_builder.h"
#include "sdk/tev-sdk-vq-client/session.h"
#include "sdk/tev-sdk-vq-client/throttle_token_header.h"

namespace tev_sdk_vq_client {

inline constexpr std::string_view kUnauthenticatedReadingContext =
    "when deserializing HTTP responses into the corresponding types in unauthenticated request";

class UnauthenticatedVqClient {
 public:
  // The session takes the device's three header texts, the transport and the
  // default headers. Cannot fail.
  UnauthenticatedVqClient(std::string base_url, const tev_sdk_device::device::SdkDevice& device,
                          std::shared_ptr<tev_sdk_http_fetcher::HttpFetcher> fetcher, HeaderMap default_headers,
                          std::shared_ptr<ThrottleTokenSource> throttle_token_source);
  // Around a copy of an existing session (a re-sign-in of the refresher).
  UnauthenticatedVqClient(std::string base_url, UnauthenticatedSession session,
                          std::shared_ptr<ThrottleTokenSource> throttle_token_source);

  // The plain reply bytes of a sign-in request.
  tev_async::Task<tev::Result<Bytes, Error>> request_unencrypted_bytes(RequestBuilder builder) const;

  template <class T>
  tev_async::Task<tev::Result<T, Error>> request_unencrypted(RequestBuilder builder) const {
    tev::Result<Bytes, Error> raw = co_await request_unencrypted_bytes(std::move(builder));
    if (!raw.has_value()) co_return tev::Err(std::move(raw).error());
    co_return read_reply<T>(raw.value(), kUnauthenticatedReadingContext);
  }

  const UnauthenticatedSession& session() const { return session_; }
  const std::string& base_url() const { return base_url_; }
  const std::shared_ptr<ThrottleTokenSource>& throttle_token_source() const { return throttle_token_source_; }

 private:
  UnauthenticatedSession session_;
  std::string base_url_;
  std::shared_ptr<ThrottleTokenSource> throttle_token_source_;
};

}  // namespace tev_sdk_vq_client

#endif  // TEV_SDK_TEV_SDK_VQ_CLIENT_UNAUTHENTICATED_CLIENT_H_

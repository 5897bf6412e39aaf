#include "sdk/tev-sdk-vq-client/unauthenticated_client.h"

#include "sdk/tev-sdk-api-url-formatting/format_url.h"

namespace tev_sdk_vq_client {

UnauthenticatedVqClient::UnauthenticatedVqClient(std::string base_url,
                                                 const tev_sdk_device::device::SdkDevice& device,
                                                 std::shared_ptr<tev_sdk_http_fetcher::HttpFetcher> fetcher,
                                                 HeaderMap default_headers,
                                                 std::shared_ptr<ThrottleTokenSource> throttle_token_source)
    : UnauthenticatedVqClient(std::move(base_url),
                              UnauthenticatedSession(device.tev_user_agent(), device.analytics_user_agent(),
                                                     device.descriptor(), std::move(fetcher),
                                                     std::move(default_headers)),
                              std::move(throttle_token_source)) {}

UnauthenticatedVqClient::UnauthenticatedVqClient(std::string base_url, UnauthenticatedSession session,
                                                 std::shared_ptr<ThrottleTokenSource> throttle_token_source)
    : session_(std::move(session)),
      base_url_(std::move(base_url)),
      throttle_token_source_(std::move(throttle_token_source)) {}

tev_async::Task<tev::Result<Bytes, Error>> UnauthenticatedVqClient::request_unencrypted_bytes(
    RequestBuilder builder) const {
  if (auto valid = validate(builder.method, builder.body); !valid.has_value())
    co_return tev::Err(std::move(valid).error());
  if (auto path = check_path(builder.path); !path.has_value()) co_return tev::Err(std::move(path).error());
  if (auto throttled = insert_throttle_token_header(builder.headers, throttle_token_source_.get());
      !throttled.has_value())
    co_return tev::Err(std::move(throttled).error());
  std::string url = tev_sdk_api_url_formatting::format_url(base_url_, builder.path, {});
  co_return co_await session_.request(std::move(builder.method), std::move(url), std::move(builder.headers),
                                      std::move(builder.body),
                                      {.reads_only = builder.reads_only, .max_reply_bytes = builder.max_reply_bytes});
}

}  // namespace tev_sdk_vq_client

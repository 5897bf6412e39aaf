// NativeHttpFetcher: the HttpFetcher of the process, over libcurl on one
// transport thread. HTTPS only, HTTP/1.1 only (ALPN "http/1.1"), TLS 1.2 or
// later with verification always on, a total timeout per request (30 s),
// connection reuse, proxies from the environment, redirects followed only
// within the same origin. The fetcher sends a request once: a kept connection
// that dies before the reply is a transfer failure that says so
// (HttpClientError::is_kept_connection_closed; libcurl's own resend is
// refused), for the caller to send a read again, signed anew. Requests that
// may change data take a new connection, so that such a one is never a reason
// to fail them; reads reuse kept connections, but none that the server closed
// or that has been idle too long (curl_transport.h).
// The trust anchors are made on the transport thread, so creating the fetcher
// never waits for them (see curl_transport.h).
#ifndef TEV_SDK_TEV_SDK_NATIVE_FETCHER_NATIVE_FETCHER_H_
#define TEV_SDK_TEV_SDK_NATIVE_FETCHER_NATIVE_FETCHER_H_

#include <memory>
#include <string>

#include "sdk/tev-sdk-http-fetcher/http_fetcher.h"
#include "sdk/tev-sdk-native-fetcher/curl_transport.h"

namespace tev_sdk_native_fetcher {

class NativeHttpFetcher final : public tev_sdk_http_fetcher::HttpFetcher {
 public:
  // Fails with "Unexpected failure when building a new HTTP client: <reason>".
  static tev::Result<std::shared_ptr<NativeHttpFetcher>, std::string> create(TransportOptions options = {});

  tev_async::Task<tev::Result<Bytes, tev_sdk_http_fetcher::Error>> request(HttpRequest request) override;
  // Sends from the shared buffer itself, which the exchange holds until it ends.
  tev_async::Task<tev::Result<Bytes, tev_sdk_http_fetcher::Error>> request_shared_body(
      HttpRequest request, std::shared_ptr<const Bytes> body) override;

  std::uint64_t connections_opened() const { return transport_->connections_opened(); }
  std::uint64_t reply_bytes_received() const { return transport_->reply_bytes_received(); }

 private:
  explicit NativeHttpFetcher(std::unique_ptr<CurlTransport> transport) : transport_(std::move(transport)) {}
  // Sends with `shared_body` as the body when it is set, else request.body.
  tev_async::Task<tev::Result<Bytes, tev_sdk_http_fetcher::Error>> send(HttpRequest request,
                                                                        std::shared_ptr<const Bytes> shared_body);
  std::unique_ptr<CurlTransport> transport_;
};

}  // namespace tev_sdk_native_fetcher

#endif  // TEV_SDK_TEV_SDK_NATIVE_FETCHER_NATIVE_FETCHER_H_

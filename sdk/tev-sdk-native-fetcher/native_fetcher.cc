/*
 * Turns the callback interface of the transport into awaitable requests. A request has its headers
 * checked, goes to the transport thread, and suspends its task until the callback passes an
 * Outcome back through a oneshot channel. The Outcome then becomes either the reply body or an
 * Error. Nothing is retried here: a read that lost its kept connection is only marked as such for
 * the caller.
 */
#include "sdk/tev-sdk-native-fetcher/native_fetcher.h"

#include "foundation/tev-async/oneshot.h"

namespace tev_sdk_native_fetcher {

using tev_sdk_http_fetcher::Error;
using tev_sdk_http_fetcher::HttpClientError;

// Success means only that the transport thread started. Trust anchors are made later on that
// thread, so a failure there shows up in each request as BuildFailed, not here.
tev::Result<std::shared_ptr<NativeHttpFetcher>, std::string> NativeHttpFetcher::create(TransportOptions options) {
  auto transport = std::make_unique<CurlTransport>(std::move(options));
  if (!transport->started())
    return tev::Err("Unexpected failure when building a new HTTP client: " + transport->startup_error());
  return std::shared_ptr<NativeHttpFetcher>(new NativeHttpFetcher(std::move(transport)));
}

namespace {
tev::Result<Bytes, Error> to_result(const std::string& url, Outcome o) {
  switch (o.kind) {
    case Outcome::Kind::Done:
      // Checked before the narrowing cast below, so 99 or 1000 gives an error message. Only 400 to
      // 599 become Error::Status: 404 is an error, while 304 or 600 still returns its body.
      if (o.status < 100 || o.status > 999) return tev::Err(Error(Error::Message{tev_sdk_http_fetcher::kInvalidStatusCode}));
      if (o.status >= 400 && o.status <= 599)
        return tev::Err(Error(Error::Status{static_cast<std::uint16_t>(o.status)}));
      return std::move(o.body);
    case Outcome::Kind::BuildFailed:
      return tev::Err(Error(HttpClientError(HttpClientError::Kind::Builder, url, {o.error_text})));
    case Outcome::Kind::SendFailed: {
      HttpClientError e(HttpClientError::Kind::Request, url, {o.error_text}, o.connect_failure);
      e.set_timeout(o.timed_out);
      e.set_kept_connection_closed(o.kept_connection_closed);
      return tev::Err(Error(std::move(e)));
    }
    case Outcome::Kind::RedirectRefused:
      return tev::Err(Error(HttpClientError(HttpClientError::Kind::Redirect, url, {o.error_text})));
    case Outcome::Kind::BodyFailed:
      return tev::Err(Error(Error::Message{tev_sdk_http_fetcher::kBodyReadFailed}));
    case Outcome::Kind::ReplyTooLong:
      return tev::Err(Error(HttpClientError::reply_too_long(url)));
    // Shares the error below with a request whose channel ends without an outcome.
    case Outcome::Kind::Cancelled:
      break;
  }
  return tev::Err(Error(Error::Message{tev_sdk_http_fetcher::kTaskNotCompleted}));
}
}  // namespace

tev_async::Task<tev::Result<Bytes, Error>> NativeHttpFetcher::request(HttpRequest request) {
  return send(std::move(request), nullptr);
}

tev_async::Task<tev::Result<Bytes, Error>> NativeHttpFetcher::request_shared_body(HttpRequest request,
                                                                                std::shared_ptr<const Bytes> body) {
  // The transport sends the shared body instead, so the request need not carry its own bytes. With
  // a null `body`, an empty one is sent.
  request.body.clear();
  return send(std::move(request), std::move(body));
}

tev_async::Task<tev::Result<Bytes, Error>> NativeHttpFetcher::send(HttpRequest request,
                                                                 std::shared_ptr<const Bytes> shared_body) {
  // submit() expects checked headers; the first bad one ends the task before anything reaches the
  // transport.
  for (const auto& [name, value] : request.headers) {
    if (!tev_sdk_http_fetcher::is_valid_header_name(name))
      co_return tev::Err(Error(Error::Message{tev_sdk_http_fetcher::kInvalidHeaderName}));
    if (!tev_sdk_http_fetcher::is_valid_header_value(value))
      co_return tev::Err(Error(Error::Message{tev_sdk_http_fetcher::kInvalidHeaderValue}));
  }
  auto channel = tev_async::oneshot<Outcome>();
  // The sender outlives this task when the task is dropped: the exchange then
  // finishes on the transport thread and its outcome is discarded.
  auto sender = std::make_shared<tev_async::OneshotSender<Outcome>>(std::move(channel.first));
  // Copied because submit() takes the request by move, and errors still need the URL afterwards.
  std::string url = request.url;
  transport_->submit(std::move(request), [sender](Outcome o) { sender->send(std::move(o)); },
                     std::move(shared_body));
  std::optional<Outcome> outcome = co_await std::move(channel.second);
  if (!outcome) co_return tev::Err(Error(Error::Message{tev_sdk_http_fetcher::kTaskNotCompleted}));
  co_return to_result(url, std::move(*outcome));
}

}  // namespace tev_sdk_native_fetcher

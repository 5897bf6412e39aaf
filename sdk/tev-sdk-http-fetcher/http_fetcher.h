// HttpFetcher: the one seam through which all traffic with the server leaves.
//
// `request` takes a URL, a method, headers in order and a body, and yields the
// whole reply body, or an Error. The returned task is lazy and may be awaited
// from any thread; dropping it stops the waiting, not an exchange already sent.
#ifndef TEV_SDK_TEV_SDK_HTTP_FETCHER_HTTP_FETCHER_H_
#define TEV_SDK_TEV_SDK_HTTP_FETCHER_HTTP_FETCHER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "foundation/tev-async/task.h"
#include "foundation/tev-base/result.h"
#include "foundation/tev-log/loggable.h"
#include "sdk/tev-sdk-http-fetcher/http_client_error.h"

namespace tev_sdk_http_fetcher {

enum class Method : std::uint8_t { Get, Post, Put, Delete, Patch, Head, Options };
std::string_view method_name(Method method);

using Headers = std::vector<std::pair<std::string, std::string>>;
using Bytes = std::vector<std::uint8_t>;

// The most body bytes a reply may have when its request names no other limit
// (128 MiB): far above the largest replies the server sends on purpose (item
// batches and overview lists, megabytes at most), and above even a whole file
// sealed in a JSON envelope; file downloads come with their own limit.
inline constexpr std::uint64_t kMaxReplyBytes = std::uint64_t{128} << 20;

struct HttpRequest {
  Method method = Method::Get;
  std::string url;
  Headers headers;
  Bytes body;
  // Send on a new connection, never on a kept one (a resend of a read whose
  // kept connection died).
  bool fresh_connection = false;

  // The most reply body bytes the caller accepts. A longer reply fails with
  // HttpClientError::reply_too_long, and no more of it is read.
  std::uint64_t max_reply_bytes = kMaxReplyBytes;

  // The request only reads, whatever its method (the route that built it says
  // so): it may go out on a kept connection. Any other request may change
  // data and goes out once, on a new connection.
  bool reads_only = false;
};

// The fetcher's failure: the HTTP client's error, a host-supplied fetcher's
// failure (never made by the native fetcher), an error status (400..=599), or
// one of the fixed message texts.
class Error {
 public:
  struct HostFetcher {};
  struct Status {
    std::uint16_t code;
  };
  struct Message {
    const char* text;  // lives for the whole process
  };

  Error(HttpClientError e) : value_(std::move(e)) {}  // NOLINT: implicit like a variant
  Error(HostFetcher e) : value_(e) {}                 // NOLINT
  Error(Status e) : value_(e) {}                      // NOLINT
  Error(Message e) : value_(e) {}                     // NOLINT

  const HttpClientError* http_client() const { return std::get_if<HttpClientError>(&value_); }
  bool is_host_fetcher() const { return std::holds_alternative<HostFetcher>(value_); }
  const Status* status() const { return std::get_if<Status>(&value_); }
  const Message* message() const { return std::get_if<Message>(&value_); }

 private:
  std::variant<HttpClientError, HostFetcher, Status, Message> value_;
};

// Variant form: HttpClient(<form>), HostFetcher, Status(<code>), Message(<text>).
tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& e);

// The fixed texts of Error::Message.
inline constexpr const char* kInvalidHeaderName = "invalid HTTP header name";
inline constexpr const char* kInvalidHeaderValue = "invalid HTTP header value";
inline constexpr const char* kTaskNotCompleted = "failed to complete the task for sending http request";
inline constexpr const char* kInvalidStatusCode = "invalid status code";
inline constexpr const char* kBodyReadFailed = "Unexpected error when retrieving response contents";

// Header checks made before anything is sent: a name is an HTTP token; a value
// holds no control character but horizontal tab (so no CR, LF or NUL).
bool is_valid_header_name(std::string_view name);
bool is_valid_header_value(std::string_view value);

class HttpFetcher {
 public:
  virtual ~HttpFetcher() = default;
  virtual tev_async::Task<tev::Result<Bytes, Error>> request(HttpRequest request) = 0;

  // `request` with `body` in place of request.body (null: no body), so that a
  // sender can send one buffer again without copying it. The buffer is never
  // written; a fetcher may hold it past the task. The default copies it into
  // the request.
  virtual tev_async::Task<tev::Result<Bytes, Error>> request_shared_body(HttpRequest request,
                                                                         std::shared_ptr<const Bytes> body);
};

}  // namespace tev_sdk_http_fetcher

#endif  // TEV_SDK_TEV_SDK_HTTP_FETCHER_HTTP_FETCHER_H_

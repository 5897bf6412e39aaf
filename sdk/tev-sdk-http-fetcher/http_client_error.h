// The HTTP client's failure, as the transport reports it: a kind, the URL of
// the request when there is one, and a chain of causes (outermost first).
//
// Its log form follows the redaction rules: the URL is always replaced by
// "<redacted URL>", and the detailed connection form with its causes is shown
// only when TEV_UNREDACT_LOGS lifts "http".
#ifndef TEV_SDK_TEV_SDK_HTTP_FETCHER_HTTP_CLIENT_ERROR_H_
#define TEV_SDK_TEV_SDK_HTTP_FETCHER_HTTP_CLIENT_ERROR_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/tev-log/loggable.h"

namespace tev_sdk_http_fetcher {

// The cause of the error made when a reply's body passes the request's limit.
inline constexpr const char* kReplyTooLong = "the reply is longer than the request allows";

class HttpClientError {
 public:
  enum class Kind : std::uint8_t {
    Builder,   // the request could not be built (unusable URL, scheme not allowed)
    Request,   // sending the request failed (connect, TLS, proxy, timeout, transfer)
    Redirect,  // following a redirect failed
    Status,    // an error status (shown with the code and the reason received)
    Body,      // reading or writing a body failed
    Decode,    // decoding the response body failed
    Upgrade,   // upgrading the connection failed
  };

  HttpClientError(Kind kind, std::optional<std::string> url, std::vector<std::string> causes,
                  bool connect_failure = false)
      : kind_(kind), url_(std::move(url)), causes_(std::move(causes)), connect_(connect_failure) {}

  // A body error: the reply was longer than the request allows, and the
  // transfer stopped there. Its forms end with ": " and kReplyTooLong.
  static HttpClientError reply_too_long(std::optional<std::string> url) {
    HttpClientError e(Kind::Body, std::move(url), {kReplyTooLong});
    e.too_long_ = true;
    return e;
  }

  Kind kind() const { return kind_; }
  const std::optional<std::string>& url() const { return url_; }
  const std::vector<std::string>& causes() const { return causes_; }
  // The error or one of its causes is a failure to establish the connection.
  bool is_connect() const { return connect_; }
  bool is_timeout() const { return timeout_; }
  bool is_reply_too_long() const { return too_long_; }
  void set_timeout(bool timeout) { timeout_ = timeout; }
  // The request went out on a kept-alive connection that died before any
  // byte of the reply came back: the server may never have received it.
  bool is_kept_connection_closed() const { return kept_connection_closed_; }
  void set_kept_connection_closed(bool closed) { kept_connection_closed_ = closed; }
  // For Kind::Status: the code and the reason phrase received.
  void set_status(std::uint16_t code, std::optional<std::string> reason) {
    status_ = code;
    reason_ = std::move(reason);
  }

  // The client's own display text: the kind's text, then " for url (<url>)".
  std::string display() const;

 private:
  Kind kind_;
  std::optional<std::string> url_;
  std::vector<std::string> causes_;
  bool connect_;
  bool timeout_ = false;
  bool kept_connection_closed_ = false;
  bool too_long_ = false;
  std::uint16_t status_ = 0;
  std::optional<std::string> reason_;
};

tev_log::FmtResult log_format(tev_log::Formatter& f, const HttpClientError& e);

}  // namespace tev_sdk_http_fetcher

#endif  // TEV_SDK_TEV_SDK_HTTP_FETCHER_HTTP_CLIENT_ERROR_H_

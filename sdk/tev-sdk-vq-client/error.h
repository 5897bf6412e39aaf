// tev_sdk_vq_client::Error: the one error of the server connection.
//
// Transport failures and HTTP statuses become kinds here, so callers can tell a
// missing resource, a conflict, a refusal, an expired session (401) and rate
// limiting apart without looking at status numbers. Everything else is Internal
// with a text.
#ifndef TEV_SDK_TEV_SDK_VQ_CLIENT_ERROR_H_
#define TEV_SDK_TEV_SDK_VQ_CLIENT_ERROR_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/tev-log/loggable.h"
#include "sdk/tev-sdk-http-fetcher/http_fetcher.h"

namespace tev_sdk_vq_client {

class Error {
 public:
  enum class Kind : std::uint8_t {
    NotFound,
    Conflict,
    Forbidden,
    Unauthorized,
    RequestTimeout,
    RateLimitExceeded,
    ThrottleToken,   // text
    DeviceSpecific,  // fixed text
    RequestLibrary,  // text
    DesktopSessionExpired,
    Internal,  // text
  };

  static Error of(Kind kind) { return Error(kind, {}); }
  static Error throttle_token(std::string text) { return Error(Kind::ThrottleToken, std::move(text)); }
  static Error device_specific(const char* fixed_text) { return Error(Kind::DeviceSpecific, fixed_text); }
  static Error request_library(std::string text) { return Error(Kind::RequestLibrary, std::move(text)); }
  static Error new_internal_error(std::string message) { return Error(Kind::Internal, std::move(message)); }
  // "<context>: <the inner error's log form>"
  template <tev_log::Loggable E>
  static Error to_internal_error(std::string_view context, const E& inner) {
    std::string text(context);
    text += ": ";
    text += tev_log::to_log_string(inner);
    return new_internal_error(std::move(text));
  }
  // The transport's failure, as the server connection sees it.
  static Error from(const tev_sdk_http_fetcher::Error& transport);

  Kind kind() const { return kind_; }
  const std::string& text() const { return text_; }
  // A RequestLibrary error for a reply longer than its request allows: the
  // transport stopped reading it.
  bool is_reply_too_long() const { return reply_too_long_; }
  std::string display() const;

  friend bool operator==(const Error&, const Error&) = default;

 private:
  Error(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}
  Kind kind_;
  std::string text_;
  bool reply_too_long_ = false;
};

// The message form (also the display text).
tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& e);

}  // namespace tev_sdk_vq_client

#endif  // TEV_SDK_TEV_SDK_VQ_CLIENT_ERROR_H_

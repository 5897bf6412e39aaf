// The failure of signing a throttling token, in two kinds with fixed texts:
//   InvalidToken  "service account token's throttle token is invalid. please
//                  create a new service account token: <message>"
//   Internal      "internal error: <message>"
#ifndef TEV_SDK_TEV_SDK_THROTTLE_TOKEN_THROTTLE_TOKEN_ERROR_H_
#define TEV_SDK_TEV_SDK_THROTTLE_TOKEN_THROTTLE_TOKEN_ERROR_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/tev-log/loggable.h"

namespace tev_sdk_throttle_token {

class [[nodiscard]] ThrottleTokenError {
 public:
  enum class Kind : std::uint8_t { InvalidToken, Internal };

  // "error parsing paseto token".
  static ThrottleTokenError invalid_token() { return {Kind::InvalidToken, "error parsing paseto token"}; }
  // "failed to serialize token footer".
  static ThrottleTokenError footer() { return {Kind::Internal, "failed to serialize token footer"}; }
  // "failed to compute token expiration".
  static ThrottleTokenError expiration() { return {Kind::Internal, "failed to compute token expiration"}; }

  Kind kind() const { return kind_; }
  std::string_view message() const { return message_; }
  // The display text (also the log form).
  std::string display() const;
  friend bool operator==(const ThrottleTokenError&, const ThrottleTokenError&) = default;

 private:
  ThrottleTokenError(Kind kind, std::string_view message) : kind_(kind), message_(message) {}
  Kind kind_;
  std::string_view message_;  // one of the fixed texts above
};

tev_log::FmtResult log_format(tev_log::Formatter& f, const ThrottleTokenError& e);

}  // namespace tev_sdk_throttle_token

#endif  // TEV_SDK_TEV_SDK_THROTTLE_TOKEN_THROTTLE_TOKEN_ERROR_H_

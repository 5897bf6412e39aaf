/*
 * Joins the prefix chosen by the error's kind to its message; log_format writes that same string,
 * so a change in display also changes the logs.
 */
#include "sdk/tev-sdk-throttle-token/throttle_token_error.h"

namespace tev_sdk_throttle_token {

std::string ThrottleTokenError::display() const {
  std::string text = kind_ == Kind::InvalidToken
                         ? "service account token's throttle token is invalid. please create a new service account token: "
                         : "internal error: ";
  text += message_;
  return text;
}

tev_log::FmtResult log_format(tev_log::Formatter& f, const ThrottleTokenError& e) { return f.write_str(e.display()); }

}  // namespace tev_sdk_throttle_token

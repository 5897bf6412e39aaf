// The failure of reading a service-account token, in three kinds. Only the
// kind's message reaches a host; the carried Base64 or JSON failure stays
// inside (it may describe parts of the token).
//   InvalidFormat    "service account token had invalid format, please create
//                     another token: <text>"
//   Base64Decoding   "service account token base64 decoding failed, please
//                     create another token"
//   Deserialization  "service account deserialization failed, please create
//                     another token"
#ifndef TEV_SDK_TEV_SDK_SERVICE_ACCOUNT_ERROR_H_
#define TEV_SDK_TEV_SDK_SERVICE_ACCOUNT_ERROR_H_

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/tev-json/json_error.h"
#include "foundation/tev-log/loggable.h"
#include "sdk/tev-sdk-service-account/base64_strict.h"

namespace tev_sdk_service_account {

class [[nodiscard]] Error {
 public:
  enum class Kind : std::uint8_t { InvalidFormat, Base64Decoding, Deserialization };

  static Error invalid_format(std::string text) { return Error(Kind::InvalidFormat, std::move(text), {}, {}); }
  static Error base64_decoding(Base64Error e) { return Error(Kind::Base64Decoding, {}, e, {}); }
  static Error deserialization(tev_json::Error e) { return Error(Kind::Deserialization, {}, {}, std::move(e)); }

  Kind kind() const { return kind_; }
  std::string message() const;
  // The carried failure, for diagnosis in tests.
  const std::string& format_text() const { return format_text_; }
  const std::optional<Base64Error>& base64_error() const { return base64_; }
  const std::optional<tev_json::Error>& json_error() const { return json_; }

 private:
  Error(Kind kind, std::string text, std::optional<Base64Error> b64, std::optional<tev_json::Error> json)
      : kind_(kind), format_text_(std::move(text)), base64_(b64), json_(std::move(json)) {}
  Kind kind_;
  std::string format_text_;
  std::optional<Base64Error> base64_;
  std::optional<tev_json::Error> json_;
};

// The message (the log form too).
tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& e);

}  // namespace tev_sdk_service_account

#endif  // TEV_SDK_TEV_SDK_SERVICE_ACCOUNT_ERROR_H_

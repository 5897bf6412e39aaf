// tev_sdk_core::Error: the one error a host receives.
//
// Fourteen kinds, each with a fixed display text; the host sees
// {"name":<kind>,"message":<display text>}. The payload of a kind is held as
// its log form, rendered when the error is made (the only text the payload
// ever contributes), so that lower layers' error types stay below this one.
#ifndef TEV_SDK_TEV_SDK_CORE_ERROR_H_
#define TEV_SDK_TEV_SDK_CORE_ERROR_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/tev-log/loggable.h"
#include "sdk/tev-sdk-errors/validation_errors.h"

namespace tev_sdk_core {

enum class ErrorKind : std::uint8_t {
  ServiceAccountTokenParsing = 0,
  Auth = 1,
  ItemApi = 2,
  ResolvingSecretReference = 3,
  ParsingSecretReference = 4,
  GeneratingPassword = 5,
  ParsingPrivateKey = 6,
  InvalidConfiguration = 7,
  UpdatingGroupVaultPermissionsError = 8,
  RevokingGroupVaultPermissionsError = 9,
  GettingGroup = 10,
  DesktopSessionExpired = 11,
  RateLimitExceeded = 12,
  Internal = 13,
};
inline constexpr int kErrorKindCount = 14;

std::string_view error_kind_name(ErrorKind kind);

class Error {
 public:
  // A kind with a payload, given as any Loggable value (its log form is kept).
  // Not for ParsingPrivateKey (no payload) or Internal (a fixed text).
  template <tev_log::Loggable P>
  static Error with_payload(ErrorKind kind, const P& payload) {
    return Error(kind, tev_log::to_log_string(payload));
  }
  static Error invalid_configuration(const tev_sdk_errors::ValidationErrors& errors) {
    return with_payload(ErrorKind::InvalidConfiguration, errors);
  }
  static Error parsing_private_key() { return Error(ErrorKind::ParsingPrivateKey, {}); }
  // `message` must live for the whole process (a literal).
  static Error internal(const char* message) { return Error(ErrorKind::Internal, message); }

  ErrorKind kind() const { return kind_; }
  std::string_view name() const { return error_kind_name(kind_); }
  // The payload's log form, or the internal message.
  const std::string& detail() const { return detail_; }

  std::string display() const;
  // {"name":...,"message":...}, compact.
  std::string to_json() const;

 private:
  Error(ErrorKind kind, std::string detail) : kind_(kind), detail_(std::move(detail)) {}
  ErrorKind kind_;
  std::string detail_;
};

// The message form: the display text.
tev_log::FmtResult log_format(tev_log::Formatter& f, const Error& error);

// The text a lower layer keeps when it wraps this error: the display text,
// except that Internal gives only its own message (without the support
// contact that the host sees).
std::string log_text(const Error& error);

}  // namespace tev_sdk_core

#endif  // TEV_SDK_TEV_SDK_CORE_ERROR_H_
